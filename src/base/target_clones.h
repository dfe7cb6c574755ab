#pragma once

// VELMORA_TARGET_CLONES("avx2", "default") before a function builds it once per named
// processor feature set, the best one chosen as the program loads; the results must be the
// same on every one. Not in the sanitizers' builds: the choice runs before their runtime is
// set up and crashes there, so they check the version for any x86-64 instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZED_BUILD 1
#endif
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(VELMORA_SANITIZED_BUILD)
#define VELMORA_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#else
#define VELMORA_TARGET_CLONES(...)
#endif

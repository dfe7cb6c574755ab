#!/usr/bin/env bash
# Sets up, builds and runs every test headless: the normal build, then the whole suite again
# under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, then the threaded test
# programs under ThreadSanitizer (each program whole, in one process), then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

scripts/setup.sh
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300 | tee build/ctest.log

echo "== the suite again under ASan + UBSan + LSan =="
VELMORA_BUILD_DIR=build-asan scripts/setup.sh -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp \
    ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 600 |
    tee build-asan/ctest.log

echo "== the threaded test programs under ThreadSanitizer, each whole in one process =="
VELMORA_BUILD_DIR=build-tsan scripts/setup.sh -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(pwd)/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" --timeout 600 -L threads |
    tee build-tsan/ctest.log

echo "== fuzzing, about a minute per target (clang, ASan + UBSan) =="
VELMORA_FUZZ_SEED=${VELMORA_FUZZ_SEED:-1} scripts/fuzz.sh "${VELMORA_FUZZ_SECONDS:-60}"

# One closing line over the three runs; skipped tests are those that need what the machine lacks
# (a non-root user, a high-DPI run of its own).
total=0 failed=0 skipped=0
for log in build/ctest.log build-asan/ctest.log build-tsan/ctest.log; do
    read -r run bad < <(sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\)/\2 \1/p' "$log")
    total=$((total + run)) failed=$((failed + bad))
    skipped=$((skipped + $(grep -c '\*\*\*Skipped' "$log" || true)))
done
echo "velmora: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"

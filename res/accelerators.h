#pragma once

#include <cstdint>
#include <span>

// The accelerator table (resource 128). Several keys may lead to one command.
namespace velmora::res {

struct Accelerator {
    const char* keys;  // QKeySequence portable text
    int32_t id;
};

std::span<const Accelerator> MainAccelerators();

}  // namespace velmora::res

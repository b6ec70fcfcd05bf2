// Linked only into the tests' own build of zo_keys: ZO_FAIL_ALLOC names the construction that fails.
#include <cstdlib>

#include "shell/out_of_memory.h"

namespace {
const bool kFailureSet = [] {
    zo::SetFailAllocation(std::getenv("ZO_FAIL_ALLOC"));
    return true;
}();
}  // namespace

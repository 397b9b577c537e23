#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertionFailed(const char* condition, const char* what, const char* file, int line) {
    // Straight to stderr: the log's sink may be a test's, and the process is about to stop.
    std::fprintf(stderr, "engine invariant broken at %s:%d: %s (%s)\n", file, line, what,
                 condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail

#pragma once

#include <cstddef>

// Every benchmark binary links a counting replacement of the global operator new: a benchmark
// reads the count before and after its loop to report heap allocations per iteration.
namespace bench {

// Allocations made by this process so far.
size_t AllocationCount();

}  // namespace bench

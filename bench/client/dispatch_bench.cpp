// Event dispatch cost: one DispatchEvent with an int payload to three listeners, in ns, and the
// heap allocations per dispatch once the event pool is warm (the target is zero).
//
// The global operator new below counts every allocation of this benchmark binary; other
// benchmarks in bench/client/ can read the count through `BenchAllocationCount()`.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "client/app/events/EventDispatcher.h"

namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

size_t BenchAllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

// GCC pairs the malloc inside the replaced operator new with the free inside the replaced
// operator delete and warns about a mismatch that is none: both are ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    operator delete(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

struct Counter {
    long sum = 0;
    void OnEvent(const client::BaseEvent& e) {
        if (const int* v = e.EventObj().As<int>()) sum += *v;
    }
};

void BM_DispatchEventThreeListeners(benchmark::State& state) {
    client::EventDispatcher dispatcher;
    Counter listeners[3];
    for (Counter& c : listeners)
        dispatcher.AddEventListener(client::EventType::UPDATE_POWER_CD,
                                    client::EventListener::Bind<&Counter::OnEvent>(&c));
    // Warm-up: the pool gets its spare and the listener list its snapshot buffer.
    dispatcher.DispatchEvent(client::EventType::UPDATE_POWER_CD, 1);

    const size_t before = BenchAllocationCount();
    int payload = 0;
    for (auto _ : state) {
        dispatcher.DispatchEvent(client::EventType::UPDATE_POWER_CD, ++payload);
    }
    const size_t allocations = BenchAllocationCount() - before;
    benchmark::DoNotOptimize(listeners[0].sum);
    state.counters["allocs_per_dispatch"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DispatchEventThreeListeners);

}  // namespace

BENCHMARK_MAIN();

// Event dispatch cost: one DispatchEvent with an int payload to three listeners, in ns, and the
// heap allocations per dispatch once the event pool is warm (the target is zero).
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include "client/app/events/EventDispatcher.h"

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

    const size_t before = bench::AllocationCount();
    int payload = 0;
    for (auto _ : state) {
        dispatcher.DispatchEvent(client::EventType::UPDATE_POWER_CD, ++payload);
    }
    const size_t allocations = bench::AllocationCount() - before;
    benchmark::DoNotOptimize(listeners[0].sum);
    state.counters["allocs_per_dispatch"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DispatchEventThreeListeners);

}  // namespace

/*
 * Checks how listeners are registered and called, how event objects are reused, and how payloads
 * of differing types are carried. Dispatcher tests bind small recording objects to an event type,
 * dispatch, and then compare the shared journal with the expected call order. A value given to a
 * dispatch reaches the listener inside a BaseEvent, which goes back to a pool afterwards. That
 * pool is static and outlives each test's own dispatcher, so tests that count spares first bring
 * it to a known state or note its size.
 */
#include "client/app/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace client {
namespace {

// A listener that records its name in a shared journal and can act during a dispatch.
struct Probe {
    std::string name;
    // Not owned. Probes of one test point at the same vector, which is what makes the order
    // between listeners visible.
    std::vector<std::string>* journal;
    std::function<void()> during;
    // Stays -1 until an int arrives; other payloads leave the last value in place.
    int lastPayload = -1;

    // The name is written before `during` runs, so whatever a nested dispatch records comes after
    // the entry of the listener that started it.
    void OnEvent(const BaseEvent& e) {
        journal->push_back(name);
        if (const int* v = e.EventObj().As<int>()) lastPayload = *v;
        if (during) during();
    }
    // The listener is bound to this object's address, so the probe must stay where it is while
    // events can still reach it.
    EventListener Listener() { return EventListener::Bind<&Probe::OnEvent>(this); }
};

class EventDispatcherTest : public ::testing::Test {
  protected:
    EventDispatcher dispatcher;
    std::vector<std::string> journal;
    Probe a{"a", &journal, {}}, b{"b", &journal, {}}, c{"c", &journal, {}};
    static constexpr EventType kType = EventType::UPDATE_BUILD;
};

TEST_F(EventDispatcherTest, ListenersRunInRegistrationOrderAndReRegistrationMovesToEnd) {
    dispatcher.AddEventListener(kType, a.Listener());
    dispatcher.AddEventListener(kType, b.Listener());
    dispatcher.AddEventListener(kType, c.Listener());
    dispatcher.DispatchEvent(kType, 7);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b.lastPayload, 7);

    journal.clear();
    dispatcher.AddEventListener(kType, a.Listener());  // once per type: a moves to the end
    dispatcher.DispatchEvent(kType);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(EventDispatcherTest, SameMethodOnAnotherObjectIsAnotherListener) {
    dispatcher.AddEventListener(kType, a.Listener());
    dispatcher.AddEventListener(kType, b.Listener());
    // Bound afresh instead of reusing the listener added above: removal has to match on object and
    // method together. Matching on the method alone could take b out as well.
    dispatcher.RemoveEventListener(kType, EventListener::Bind<&Probe::OnEvent>(&a));
    dispatcher.DispatchEvent(kType);
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
}

TEST_F(EventDispatcherTest, ARemovedListenerIsNotCalledAndAnAddedOneWaitsForTheNextDispatch) {
    // a removes itself and b, and adds c: b, removed before its turn, is not called (its object
    // may be gone by then), c waits; d, after them, still runs. The next dispatch runs d and c.
    Probe d{"d", &journal, {}};
    a.during = [&] {
        dispatcher.RemoveEventListener(kType, a.Listener());
        dispatcher.RemoveEventListener(kType, b.Listener());
        dispatcher.AddEventListener(kType, c.Listener());
    };
    dispatcher.AddEventListener(kType, a.Listener());
    dispatcher.AddEventListener(kType, b.Listener());
    dispatcher.AddEventListener(kType, d.Listener());
    dispatcher.DispatchEvent(kType);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "d"}));

    journal.clear();
    dispatcher.DispatchEvent(kType);
    EXPECT_EQ(journal, (std::vector<std::string>{"d", "c"}));
}

TEST_F(EventDispatcherTest, ADispatchFromInsideAListenerOfTheSameTypeRunsItsOwnRound) {
    int depth = 0;
    a.during = [&] {
        // The depth check stops the recursion after one nested round. Outer a records "a" and
        // dispatches; the inner round records "a", "b" to its end; only then does outer b add the
        // last "b".
        if (++depth == 1) dispatcher.DispatchEvent(kType, 2);
    };
    dispatcher.AddEventListener(kType, a.Listener());
    dispatcher.AddEventListener(kType, b.Listener());
    dispatcher.DispatchEvent(kType, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a", "b", "b"}));
}

TEST_F(EventDispatcherTest, LastRemovalLeavesNoListenersAndOtherTypesAreSeparate) {
    dispatcher.AddEventListener(kType, a.Listener());
    dispatcher.AddEventListener(EventType::CHECK_MERGE, b.Listener());
    EXPECT_TRUE(dispatcher.HasEventListener(kType));
    dispatcher.RemoveEventListener(kType, a.Listener());
    dispatcher.RemoveEventListener(kType, a.Listener());  // not registered: nothing changes
    EXPECT_FALSE(dispatcher.HasEventListener(kType));
    EXPECT_TRUE(dispatcher.HasEventListener(EventType::CHECK_MERGE));

    dispatcher.RemoveAllEventListender();
    dispatcher.DispatchEvent(EventType::CHECK_MERGE);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventDispatcherTest, NoPooledEventIsTakenWithoutListenersAndEventsReturnCleared) {
    BaseEvent::Cache(std::make_unique<BaseEvent>());  // at least one spare
    const size_t spare = BaseEvent::PoolCount();
    dispatcher.DispatchEvent(kType, 1);
    EXPECT_EQ(BaseEvent::PoolCount(), spare);

    // The pooled event handed to the listener comes back without its payload.
    auto held = std::make_shared<int>(5);
    // Only compared with null: by the time it is read, the event is back in the pool.
    const BaseEvent* seen = nullptr;
    auto keep = [&](const BaseEvent& e) { seen = &e; };
    dispatcher.AddEventListener(kType, EventListener::Of(keep));
    dispatcher.DispatchEvent(kType, held);
    ASSERT_NE(seen, nullptr);
    // One owner means just `held`; a copy left in the pooled event would make it 2.
    EXPECT_EQ(held.use_count(), 1);  // the spare keeps nothing of the dispatch
    EXPECT_EQ(BaseEvent::PoolCount(), spare);
}

TEST(BaseEventPoolTest, KeepsAtMostFiveHundredSpares) {
    // Spares from earlier tests would upset the counts below, so the pool is emptied and its
    // events are kept here.
    std::vector<std::unique_ptr<BaseEvent>> drained;
    while (BaseEvent::PoolCount() > 0) drained.push_back(BaseEvent::GetCache(EventType::SHOW, {}));
    auto fresh = BaseEvent::GetCache(EventType::HIDE, 3);  // empty pool: a new event
    EXPECT_EQ(fresh->Type(), EventType::HIDE);
    EXPECT_EQ(*fresh->EventObj().As<int>(), 3);

    // Starting from zero, 501 events are offered, and the count must stop at the limit instead of
    // reaching 501.
    for (int i = 0; i < 501; ++i) BaseEvent::Cache(std::make_unique<BaseEvent>());
    EXPECT_EQ(BaseEvent::PoolCount(), BaseEvent::poolMaxSize);

    // First in, first out: the event given back first is handed out first.
    std::vector<std::unique_ptr<BaseEvent>> all;
    while (BaseEvent::PoolCount() > 0) all.push_back(BaseEvent::GetCache(EventType::SHOW, {}));
    // The address is noted before the move, which leaves `fresh` null.
    BaseEvent* x = fresh.get();
    BaseEvent::Cache(std::move(fresh));
    BaseEvent* y = all.back().get();
    BaseEvent::Cache(std::move(all.back()));
    EXPECT_EQ(BaseEvent::GetCache(EventType::SHOW, {}).get(), x);
    EXPECT_EQ(BaseEvent::GetCache(EventType::SHOW, {}).get(), y);
}

TEST(PayloadTest, ReadsBackOnlyTheTypeItHolds) {
    Payload number = 42;
    EXPECT_EQ(*number.As<int>(), 42);
    // The type must match exactly: an int is not read as a bool, though C++ would convert it.
    EXPECT_EQ(number.As<bool>(), nullptr);
    EXPECT_EQ(number.ToText(), "42");

    Payload text = "a long text that does not fit in a short string buffer";
    Payload copy = text;
    EXPECT_EQ(copy.AsText(), "a long text that does not fit in a short string buffer");
    EXPECT_EQ(copy.ToText(), text.ToText());

    struct Big {
        double values[8];
    };
    Payload big = Big{{1, 2, 3, 4, 5, 6, 7, 8}};
    Payload moved = std::move(big);
    EXPECT_EQ(moved.As<Big>()->values[7], 8);
    EXPECT_FALSE(big.HasValue());  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(moved.ToText(), "");

    EXPECT_FALSE(Payload().HasValue());
    // A null pointer counts as no value, not as a held value that is null.
    EXPECT_FALSE(Payload(nullptr).HasValue());
}

}  // namespace
}  // namespace client

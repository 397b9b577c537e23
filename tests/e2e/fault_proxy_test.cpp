// The fault-injecting proxy itself, in front of a scriptable server on loopback: each kind of
// fault does what it says to the server and to the client, and nothing is touched before the
// game has started or on paths left out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "support/FaultProxy.h"
#include "support/StubServer.h"

namespace {

using testsupport::Fault;
using testsupport::FaultPlan;
using testsupport::FaultProxy;
using testsupport::StubAnswer;
using testsupport::StubServer;

// Kept as one constant because the tests compare it byte for byte with what comes back through the
// proxy. Its integer code of 0 also makes it pass IsEnvelope, so a garbage answer cannot be this
// text.
constexpr const char* kAnswer = R"({"code":0,"data":{"land_id":104,"build_id":1001}})";

int PortOf(const std::string& url) {
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// With a fraction of 1, a single kind and no start path, the very first request already gets the
// fault, so a test needs no login or town before it.
FaultPlan Always(Fault kind) {
    FaultPlan plan;
    plan.fraction = 1;
    plan.kinds = {kind};
    plan.startAfterPath.clear();
    return plan;
}

// The defaults stand for a connection that ended without an answer; an HTTP error such as 500
// still counts as arrived.
struct Reply {
    bool arrived = false;
    int status = 0;
    std::string body;
};

// Each call makes its own client, so a connection closed by one fault cannot affect the next
// request. The 30 second read time-out has to outlast the time the delay test holds an answer
// back, or that answer would count as never arrived.
Reply Post(const std::string& url, const std::string& path) {
    httplib::Client client(url);
    client.set_read_timeout(30, 0);
    httplib::Result r = client.Post(path, "sealed:{}", "text/plain");
    if (!r) return {};
    return {true, r->status, r->body};
}

// Parsing with exceptions off turns malformed text into a discarded value, which is not an object,
// so garbage gives false instead of throwing.
bool IsEnvelope(const std::string& body) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    return j.is_object() && j.contains("code") && j["code"].is_number_integer();
}

TEST(FaultProxy, EachKindOfFaultDoesWhatItSaysToTheServerAndTheGame) {
    {
        SCOPED_TRACE("refuse: the server is not asked; a 500 or a refusal in the envelope");
        StubServer stub;
        stub.On("/game/buy/build", StubAnswer::Json(kAnswer));
        FaultProxy proxy(PortOf(stub.Url()), Always(Fault::Refuse));
        // Several requests, because the set of variants checked below must contain both forms of
        // refusal.
        for (int i = 0; i < 6; ++i) {
            const Reply r = Post(proxy.Url(), "/game/buy/build");
            ASSERT_TRUE(r.arrived);
            if (r.status == 200) {
                ASSERT_TRUE(IsEnvelope(r.body)) << r.body;
                EXPECT_NE(nlohmann::json::parse(r.body)["code"], 0);
            } else {
                EXPECT_EQ(r.status, 500);
            }
        }
        EXPECT_EQ(stub.RequestCount(), 0u);
        EXPECT_EQ(proxy.Count(Fault::Refuse), 6);
        std::set<std::string> variants;
        for (const auto& f : proxy.Log()) variants.insert(f.variant);
        EXPECT_EQ(variants, (std::set<std::string>{"http 500", "envelope"})) << "both forms";
    }
    {
        SCOPED_TRACE("drop: the server makes it; the connection closes without an answer");
        StubServer stub;
        stub.On("/game/buy/build", StubAnswer::Json(kAnswer));
        FaultProxy proxy(PortOf(stub.Url()), Always(Fault::Drop));
        // The client gets nothing although the stub answered 200: the purchase was made, and only
        // its answer is lost.
        EXPECT_FALSE(Post(proxy.Url(), "/game/buy/build").arrived);
        EXPECT_EQ(stub.RequestCount(), 1u);
        EXPECT_EQ(proxy.Count(Fault::Drop), 1);
        EXPECT_TRUE(proxy.Log().at(0).upstreamAsked);
        EXPECT_EQ(proxy.Log().at(0).upstreamStatus, 200);
    }
    {
        SCOPED_TRACE("garbage: the server makes it; a 200 that is not an answer");
        StubServer stub;
        stub.On("/game/buy/build", StubAnswer::Json(kAnswer));
        FaultProxy proxy(PortOf(stub.Url()), Always(Fault::Garbage));
        for (int i = 0; i < 6; ++i) {
            const Reply r = Post(proxy.Url(), "/game/buy/build");
            ASSERT_TRUE(r.arrived);
            EXPECT_EQ(r.status, 200);
            EXPECT_FALSE(IsEnvelope(r.body)) << r.body;
        }
        EXPECT_EQ(stub.RequestCount(), 6u);
        EXPECT_EQ(proxy.Count(Fault::Garbage), 6);
    }
    {
        SCOPED_TRACE("delay: the server makes it; the answer waits for the game's clock");
        StubServer stub;
        stub.On("/game/buy/build", StubAnswer::Json(kAnswer));
        FaultPlan plan = Always(Fault::Delay);
        // The cap is far longer than the client's read time-out, so an answer that arrives cannot
        // have been released by the cap.
        plan.delayCap = std::chrono::minutes(5);  // only the clock lets it go here
        FaultProxy proxy(PortOf(stub.Url()), plan);
        // Post blocks until the proxy lets the answer go, so it needs a thread of its own. The
        // future is declared after the proxy and waits for that thread when destroyed, so the
        // proxy outlives the request even if an assertion returns early.
        std::future<Reply> reply =
            std::async(std::launch::async, [&] { return Post(proxy.Url(), "/game/buy/build"); });
        // Polls for at most 20 seconds of real time, then asks once more so that a condition met
        // right at the deadline still counts.
        const auto until = [](const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return done();
        };
        // The clock may move only once the answer is held; the stub's count shows that the server
        // has already done its part while the client waits.
        ASSERT_TRUE(until([&] { return proxy.Held() == 1 && stub.AnsweredCount() == 1; }));
        // The two moves add up to exactly the delay: were it 10 seconds, 9 would not release the
        // answer and 1 more would.
        proxy.GameClockMoved(plan.delayGameSeconds - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A wait of zero only polls; the sleep before it gives an answer released too early time
        // to show up.
        EXPECT_EQ(reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
            << "not yet past its time";
        proxy.GameClockMoved(1);
        const Reply r = reply.get();
        ASSERT_TRUE(r.arrived);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, kAnswer) << "late, and whole";
        EXPECT_EQ(proxy.Count(Fault::Delay), 1);
        EXPECT_EQ(proxy.Held(), 0);
    }
}

TEST(FaultProxy, NothingIsTouchedBeforeTheStartOnPathsLeftOutOrWhenDisabled) {
    StubServer stub;
    stub.On("/user/guest/login", StubAnswer::Json(R"({"code":0,"data":{"token":"t"}})"));
    stub.On("/game/init", StubAnswer::Json(R"({"code":0,"data":{}})"));
    stub.On("/game/buy/build", StubAnswer::Json(kAnswer));
    stub.On("/update/gender", StubAnswer::Json(R"({"code":0,"data":{"success":1}})"));
    FaultPlan plan;
    plan.seed = 7;
    plan.fraction = 1;
    // The town's path is listed too, yet its first request must pass: the request that starts the
    // faults is not itself touched.
    plan.paths = {"/game/buy/build", "/game/init"};
    plan.kinds = {Fault::Refuse};
    FaultProxy proxy(PortOf(stub.Url()), plan);

    // The login and the first town pass untouched; then only the listed paths get faults.
    EXPECT_EQ(Post(proxy.Url(), "/game/buy/build").body, kAnswer) << "before the first town";
    EXPECT_EQ(Post(proxy.Url(), "/user/guest/login").status, 200);
    EXPECT_EQ(Post(proxy.Url(), "/game/init").body, R"({"code":0,"data":{}})");
    EXPECT_EQ(proxy.Total(), 0);
    EXPECT_NE(Post(proxy.Url(), "/game/buy/build").body, kAnswer);
    EXPECT_EQ(Post(proxy.Url(), "/update/gender").body, R"({"code":0,"data":{"success":1}})")
        << "a path left out";
    EXPECT_EQ(proxy.Total(), 1);
    proxy.SetEnabled(false);
    EXPECT_EQ(Post(proxy.Url(), "/game/buy/build").body, kAnswer) << "disabled";
    EXPECT_EQ(proxy.Total(), 1);
    // Counts the untouched requests as well: three purchases, one login, one town and one gender
    // update.
    EXPECT_EQ(proxy.Requests(), 6);
    // The last answer may reach the client a moment before the proxy counts it closed.
    for (int i = 0; i < 2000 && proxy.Open() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(proxy.Open(), 0);
    EXPECT_EQ(proxy.Summary(), "delay 0, drop 0, refuse 1, garbage 0");
}

TEST(FaultProxy, TheSameSeedMakesTheSameFaultsAndTheKindsTakeTurns) {
    // Every run gets a fresh stub and proxy and sends its requests one after another, so the
    // request numbers line up between runs and only the seed can change the result.
    const auto run = [](uint32_t seed) {
        StubServer stub;
        stub.On("/game/merge/build", StubAnswer::Json(kAnswer));
        FaultPlan plan;
        plan.seed = seed;
        plan.fraction = 0.5;
        plan.startAfterPath.clear();
        plan.kinds = {Fault::Refuse, Fault::Garbage};
        FaultProxy proxy(PortOf(stub.Url()), plan);
        for (int i = 0; i < 40; ++i) Post(proxy.Url(), "/game/merge/build");
        std::vector<std::pair<int, Fault>> made;
        for (const auto& f : proxy.Log()) made.emplace_back(f.request, f.fault);
        return made;
    };
    const auto first = run(11);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
    // About 20 of the 40 requests should be faulted, so the bounds are wide; the lower one also
    // keeps the loop below from passing with nothing to compare.
    ASSERT_GT(first.size(), 5u);
    EXPECT_LT(first.size(), 35u) << "about half";
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i].second, first[i - 1].second) << "in turn";
}

}  // namespace

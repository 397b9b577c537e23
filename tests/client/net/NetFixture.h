#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/NativeHost.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/EventDispatcher.h"
#include "client/app/events/GamesManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "engine/net/HttpClient.h"
#include "tests/client/app/ShellFixture.h"
#include "tests/support/StubServer.h"

namespace client::test {

// A native host for protocol tests: a reversible stand-in for the request cipher (every byte
// masked and written as hex, so a body can never be mistaken for its plaintext), fixed ids and
// tokens, and a journal of every call.
class TestHost : public host::NativeHost {
  public:
    struct CallRecord {
        std::string method;
        Args args;
    };

    std::string serverHost;
    std::string tk = "tk-anti-fraud-7";
    bool encryptionWorks = true;
    std::vector<CallRecord> calls;

    std::optional<std::string> Call(std::string_view method, const Args& args) override {
        calls.push_back({std::string(method), args});
        if (method == "encryption") {
            if (!encryptionWorks || args.empty()) return std::nullopt;
            return Seal(args[0]);
        }
        if (method == "getTKString") return tk;
        if (method == "getServerHost") return serverHost;
        if (method == "getDeviceId") return std::string("device-0042");
        if (method == "getGoogleAdId") return std::string("gaid-77");
        if (method == "getAppsFlyerUID") return std::string("af-uid-5");
        if (method == "isDebug") return std::string("false");
        return std::string();
    }

    static constexpr unsigned char kMask = 0x5a;
    static std::string Seal(std::string_view plain) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out = "sealed:";
        for (char c : plain) {
            const auto b = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ kMask);
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        return out;
    }
    static std::optional<std::string> Open(std::string_view body) {
        if (!body.starts_with("sealed:") || body.size() % 2 == 0) return std::nullopt;
        std::string out;
        for (size_t i = 7; i + 1 < body.size(); i += 2) {
            const int b = std::stoi(std::string(body.substr(i, 2)), nullptr, 16);
            out += static_cast<char>(b ^ kMask);
        }
        return out;
    }

    size_t Count(std::string_view method) const {
        size_t n = 0;
        for (const CallRecord& c : calls) n += c.method == method ? 1 : 0;
        return n;
    }
    const CallRecord* Last(std::string_view method) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
};

// Records the events of a few kinds on one dispatcher while it lives.
class EventLog {
  public:
    struct Entry {
        EventType type;
        Payload payload;
    };

    EventLog(EventDispatcher& dispatcher, std::vector<EventType> types)
        : dispatcher_(dispatcher), types_(std::move(types)) {
        for (EventType t : types_)
            dispatcher_.AddEventListener(t, EventListener::Bind<&EventLog::On>(this));
    }
    ~EventLog() {
        for (EventType t : types_)
            dispatcher_.RemoveEventListener(t, EventListener::Bind<&EventLog::On>(this));
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    size_t Count(EventType type) const {
        size_t n = 0;
        for (const Entry& e : entries) n += e.type == type ? 1 : 0;
        return n;
    }
    // The SERVER_RETURN announcements, in order.
    std::vector<net::ServerReturn> Returns() const {
        std::vector<net::ServerReturn> out;
        for (const Entry& e : entries)
            if (const auto* r = e.payload.As<net::ServerReturn>()) out.push_back(*r);
        return out;
    }

    std::vector<Entry> entries;

  private:
    void On(const BaseEvent& e) { entries.push_back({e.Type(), e.EventObj()}); }

    EventDispatcher& dispatcher_;
    std::vector<EventType> types_;
};

// The shell's headless frame loop with the request layer pointed at a stub server on loopback,
// through a test host. The device clock is pinned: a request times out only when a test moves it.
class NetFixture : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        stub_ = std::make_unique<testsupport::StubServer>();
        host_.serverHost = stub_->Url();
        HostCallUtil::Instance().SetHost(&host_);
        engine::HttpClient::Instance().AttachTo(app_->Hooks());
        HttpManager::Instance().GetLinks() = {};
        HttpManager::Instance().Setup();
    }

    void TearDown() override {
        engine::HttpClient::Instance().CancelAll();  // before the frame loop goes
        ShellFixture::TearDown();
    }

    HttpManager& Http() { return HttpManager::Instance(); }
    PrefsManager& Prefs() { return PrefsManager::Instance(); }

    // Runs frames (1/60 s of game time each, the device clock standing still) until `done`, for
    // at most ten seconds of real time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs frames until the queue is empty.
    bool RunUntilIdle() {
        return RunUntil([this] { return Http().QueueSize() == 0; });
    }
    // Frames for a short while of real time, to show that something does not happen.
    void RunFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The plaintext of a recorded POST body.
    std::string Decrypt(const testsupport::StubRequest& request) const {
        return TestHost::Open(request.body).value_or("<not a sealed body>");
    }

    bool PanelShown(ModuleType type) { return Modules().ModuleIsShow(type); }

    TestHost host_;
    std::unique_ptr<testsupport::StubServer> stub_;
};

}  // namespace client::test

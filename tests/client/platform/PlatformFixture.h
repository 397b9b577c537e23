#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bridge/NativeHost.h"
#include "client/app/ShellFixture.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/EventDispatcher.h"
#include "client/app/sound/SoundManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/platform/PlatformServices.h"
#include "host/Settings.h"
#include "host/ads/StandInAdNetwork.h"
#include "protocol/records/PlayerRecords.h"
#include "tests/support/RecordingHost.h"

namespace client::test {

// The shell's scene with the platform bridge wired the way the game wires it: a host (the
// recording one unless a test installs another), the stand-in rewarded network, the ad manager
// reading `user_` and counting TASK_AD_TIME, and the events of the ad manager written down as
// "<EVENT>:<payload>". The first frame starts every service, the ad SDK included.
class PlatformFixture : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        std::vector<std::string> problems;
        settings_ = host::LoadHostSettings({}, &problems);
        settings_.ads.fillRate = 1;
        settings_.ads.loadDelaySeconds = 1;
        settings_.ads.videoSeconds = 8;  // longer than the request's 5-second time-out
        HostCallUtil::Instance().SetBuildSettings(settings_.build);
        AdMananger& ads = AdMananger::Instance();
        ads.Reset();
        ads.RemoveAllEventListender();
        for (EventType t :
             {EventType::AD_DISPLAY_SUCCESS, EventType::AD_DISPLAY_FAIL, EventType::IS_AD_READY,
              EventType::AD_LOAD_SUCCESS, EventType::HIDE_BANNER})
            ads.AddEventListener(t, EventListener::Bind<&PlatformFixture::OnAdEvent>(this));
        ads.SetUserData([this] { return &user_; });
        ads.SetReqTaskAdTime([this] { ++taskAdTimes_; });
        InstallPlatformServices(main_->Services());
        UseHost(&recording_);
    }

    void TearDown() override {
        AdMananger& ads = AdMananger::Instance();
        ads.Reset();
        ads.RemoveAllEventListender();
        ads.SetSdk(nullptr);
        ads.SetUserData(nullptr);
        ads.SetReqTaskAdTime(nullptr);
        HostCallUtil::Instance().SetHost(nullptr);
        HostCallUtil::Instance().RemoveAllEventListender();
        network_.reset();
        ShellFixture::TearDown();
    }

    void UseHost(host::NativeHost* nativeHost) { HostCallUtil::Instance().SetHost(nativeHost); }

    // A stand-in network with these settings, as the ad manager's SDK.
    host::StandInAdNetwork& UseNetwork(host::AdNetworkSettings ads) {
        network_ = std::make_unique<host::StandInAdNetwork>(ads, settings_.build.rewardedAdUnitId);
        AdMananger::Instance().SetSdk(network_.get());
        return *network_;
    }

    void OnAdEvent(const BaseEvent& e) {
        std::string text;
        switch (e.Type()) {
            case EventType::AD_DISPLAY_SUCCESS:
                text = "SUCCESS";
                break;
            case EventType::AD_DISPLAY_FAIL:
                text = "FAIL";
                break;
            case EventType::IS_AD_READY:
                text = "READY";
                break;
            case EventType::AD_LOAD_SUCCESS:
                text = "LOADED";
                break;
            default:
                text = "BANNER";
                break;
        }
        if (const auto* name = e.EventObj().As<AdName>())
            text += ":" + std::string(EnumName(*name));
        else
            text += ":" + e.EventObj().ToText();
        events_.push_back(text);
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

    // Toasts with that text floating now.
    int Toasts(std::string_view text) const {
        int n = 0;
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i) {
            engine::Node* c = UILayer()->Child(i);
            if (c->Name() != "PopItem" || c->IsDestroyed() || !c->ActiveSelf()) continue;
            engine::Node* t = c->Find("Text");
            if (t != nullptr && t->GetComponent<engine::Text>()->text == text) ++n;
        }
        return n;
    }
    bool LoadingShown() { return Modules().ModuleIsShow(ModuleType::LoadingPanel); }
    bool MusicPlaying() const { return SoundManager::Instance().IsPlayingMusic(); }

    // The "attr" of every ad report the host was given, in order.
    std::vector<std::string> AdReportSteps() const {
        std::vector<std::string> out;
        for (const auto& c : recording_.CallsOf("reportEvent")) {
            const std::string& p = c.args[2];
            const size_t a = p.find("&attr=");
            if (a == std::string::npos) continue;
            out.push_back(p.substr(a + 6, p.find('&', a + 6) - (a + 6)));
        }
        return out;
    }

    host::HostSettings settings_;
    host::RecordingHost recording_;
    std::unique_ptr<host::StandInAdNetwork> network_;
    net::UserData user_;
    int taskAdTimes_ = 0;
    std::vector<std::string> events_;
};

}  // namespace client::test

/*
 * Lets the menu tests drive panels by module type and node path, then check what reached the host
 * or the stub server. Press, TextOf and Active find their node through Widget, so the module must
 * be known to the manager and the path is relative to its root. Reports reads the host's recorded
 * calls, which add up until a test clears them.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/modules/AppModule.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/platform/HostCallUtil.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/Settings.h"
#include "tests/client/town/TownFixture.h"

namespace client::test {

// The town against the stub server with the real menu panels (the game's start registered them)
// and the shipped build settings. Buttons are pressed through their Button component.
class MenuFixture : public TownFixture {
  protected:
    void SetUp() override {
        TownFixture::SetUp();
        std::vector<std::string> problems;
        settings_ = host::LoadHostSettings({}, &problems).build;
        // The same settings stay in settings_, so tests compare links and addresses with what the
        // client was given.
        HostCallUtil::Instance().SetBuildSettings(settings_);
    }

    engine::Node* Widget(ModuleType t, std::string_view path) {
        AppModule* m = Modules().GetModule(t);
        return m != nullptr ? m->GetNode()->Find(path) : nullptr;
    }
    // A failed ASSERT leaves this helper but not the calling test, which carries on.
    void Press(ModuleType t, std::string_view path) {
        engine::Node* node = Widget(t, path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_NE(node->GetComponent<engine::Button>(), nullptr) << path;
        node->GetComponent<engine::Button>()->Click();
    }
    std::string TextOf(ModuleType t, std::string_view path) {
        engine::Node* node = Widget(t, path);
        auto* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<none>";
    }
    // Reads the node's own flag, not its parents'. A missing node also gives false.
    bool Active(ModuleType t, std::string_view path) {
        engine::Node* node = Widget(t, path);
        return node != nullptr && node->ActiveSelf();
    }
    bool Shown(ModuleType t) { return Modules().ModuleIsShow(t); }

    // "category/event/way" of every analytics report sent to the host, in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const TestHost::CallRecord& c : host_.calls) {
            if (c.method != "reportEvent" || c.args.size() < 3) continue;
            const std::string& params = c.args[2];
            // For "a=1&way=picture&b=2", way is 4 and the next '&' is at 15, so 15 - 4 - 4 = 7
            // characters, "picture". With no '&' after it, the length becomes huge and substr
            // stops at the end of the string.
            const size_t way = params.find("way=");
            const std::string wayText =
                way == std::string::npos ? ""
                                         : params.substr(way + 4, params.find('&', way) - way - 4);
            out.push_back(c.args[0] + "/" + c.args[1] + "/" + wayText);
        }
        return out;
    }
    // Requests the stub has received on `path`.
    size_t Sent(const std::string& path) {
        size_t n = 0;
        for (const auto& r : stub_->Requests()) n += r.path == path ? 1 : 0;
        return n;
    }
    // The avatar widget as a screen places it.
    engine::Node* ShowAvatar() {
        std::unique_ptr<engine::Node> head = ResourceManager::Instantiate("UI/HUD/HeadComponent");
        EXPECT_NE(head, nullptr);
        return head != nullptr ? UILayer()->AddChild(std::move(head)) : nullptr;
    }
    // Accepts null, so the result of Find can be passed straight in.
    static std::string Picture(engine::Node* node) {
        auto* image = node != nullptr ? node->GetComponent<engine::Image>() : nullptr;
        return image != nullptr ? image->picture : "<none>";
    }

    host::BuildSettings settings_;
};

}  // namespace client::test

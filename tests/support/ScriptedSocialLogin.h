#pragma once

// A social-login SDK that answers as scripted, for the cases a real provider gives rarely: half
// answers, errors, a cancelled sign-in reported without an error, a profile without a picture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/SocialLoginSdk.h"

namespace testsupport {

class ScriptedSocialLogin : public host::SocialLoginSdk {
  public:
    bool initialized = true;
    bool loggedIn = true;
    std::string loginResult;  // the raw sign-in result
    std::string graphAnswer;  // the raw profile answer
    int logins = 0;
    std::vector<std::string> graphPaths;

    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> done, HideHandler) override {
        if (done) done();
    }
    void ActivateApp() override {}
    void LogInWithReadPermissions(const std::vector<std::string>&, TextReply result) override {
        ++logins;
        if (result) result(loginResult);
    }
    bool IsLoggedIn() const override { return loggedIn; }
    void GraphRequest(std::string_view path, std::string_view, TextReply answer) override {
        graphPaths.emplace_back(path);
        if (answer) answer(graphAnswer);
    }
    void ShareLink(std::string_view, std::string_view, std::string_view, std::string_view,
                   std::function<void(bool)> done) override {
        if (done) done(false);
    }
};

}  // namespace testsupport

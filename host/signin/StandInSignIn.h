#pragma once

#include <optional>
#include <string>

#include "bridge/SocialLoginSdk.h"
#include "host/signin/SignInAccounts.h"
#include "host/signin/SignInDialog.h"

namespace host {

class ShareSheet;

// The desktop's stand-in for the social-login provider. Signing in opens the sign-in dialog;
// choosing an account (or creating one) answers as a provider does: the account's id and its
// token, and then, to the profile query, its name and picture address. A cancelled dialog
// answers no result at all. Link shares go through the desktop's share sheet.
class StandInSignIn : public SocialLoginSdk {
  public:
    // `dataDir`: where the accounts live ("" for this run only). `newAccountName`: the name a new
    // account gets. `sheet` must outlive this.
    StandInSignIn(const std::string& dataDir, std::string newAccountName, ShareSheet& sheet);

    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::function<void()> initialized, HideHandler hide) override;
    void ActivateApp() override { ++activations_; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  TextReply result) override;
    bool IsLoggedIn() const override { return signedIn_.has_value(); }
    void GraphRequest(std::string_view path, std::string_view method, TextReply answer) override;
    void ShareLink(std::string_view link, std::string_view title, std::string_view description,
                   std::string_view picture, std::function<void(bool shared)> done) override;

    SignInAccounts& Accounts() { return accounts_; }
    SignInDialog& Dialog() { return dialog_; }
    int Activations() const { return activations_; }
    // The desktop user's login name, or "Player" when it is not known.
    static std::string DesktopUserName();

  private:
    void OnChoice(const SignInDialog::Choice& choice, const TextReply& result);

    SignInAccounts accounts_;
    SignInDialog dialog_;
    std::string newAccountName_;
    ShareSheet& sheet_;
    HideHandler hide_;
    std::optional<SignInAccount> signedIn_;
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace host

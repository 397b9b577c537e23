#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "host/overlay/Overlay.h"
#include "host/signin/SignInAccounts.h"

namespace host {

// The stand-in provider's sign-in screen: an overlay ("UI/Host/SignInDialog") above the game
// listing the accounts on this computer (up to kShownAccounts, newest first), a button that
// creates a new account under the name shown, and a cancel button. The automation driver signs
// in by tapping "SignInOverlay/card/accounts/account0" or "SignInOverlay/card/createBtn".
class SignInDialog {
  public:
    static constexpr std::string_view kTemplate = "UI/Host/SignInDialog";
    static constexpr size_t kShownAccounts = 4;

    struct Chosen {
        std::string id;
    };
    struct Create {};
    struct Cancelled {};
    using Choice = std::variant<Chosen, Create, Cancelled>;
    using Reply = std::function<void(const Choice&)>;

    SignInDialog() = default;
    SignInDialog(const SignInDialog&) = delete;
    SignInDialog& operator=(const SignInDialog&) = delete;

    // Shows the dialog; `reply` gets the player's choice once. Cancelled at once when the
    // template cannot be shown. An open dialog is answered Cancelled first.
    void Open(const std::vector<SignInAccount>& accounts, const std::string& newName, Reply reply);
    bool IsOpen() const { return overlay_.IsShown(); }

  private:
    void Finish(const Choice& choice);

    Overlay overlay_;
    Reply reply_;
};

}  // namespace host

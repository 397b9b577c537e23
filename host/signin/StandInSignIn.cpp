/*
 * Answers the game's social-login calls from the local accounts. Initialize has to come before a
 * login; the login opens the dialog, and the player's choice sets signedIn_, from which profile
 * queries are then answered. Results are JSON text, with an empty string standing for no result.
 */
#include "host/signin/StandInSignIn.h"

#include <pwd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "host/share/ShareSheet.h"

namespace host {

namespace {
constexpr char kFacebookChannel[] = "1";
}

StandInSignIn::StandInSignIn(const std::string& dataDir, std::string newAccountName,
                             ShareSheet& sheet)
    : accounts_(dataDir), newAccountName_(std::move(newAccountName)), sheet_(sheet) {
    if (newAccountName_.empty()) newAccountName_ = DesktopUserName();
}

std::string StandInSignIn::DesktopUserName() {
    std::string name;
    // getpwuid returns null when the user has no entry, and its result may be overwritten by a
    // later call, so the name is copied at once.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr)
        name = pw->pw_name;
    if (name.empty() || name == "root") return "Player";
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void StandInSignIn::Initialize(std::function<void()> initialized, HideHandler hide) {
    // The handler and the flag are set before the callback runs, so the callback may itself start
    // a login.
    hide_ = std::move(hide);
    initialized_ = true;
    if (initialized) initialized();
}

void StandInSignIn::LogInWithReadPermissions(const std::vector<std::string>&, TextReply result) {
    if (!initialized_) {
        if (result) result(R"({"error":"The sign-in service has not started."})");
        return;
    }
    // Comes before Open because Open answers at once when the template cannot be shown; otherwise
    // the handler would get true before false.
    if (hide_) hide_(false);
    dialog_.Open(accounts_.All(), newAccountName_,
                 [this, result = std::move(result)](const SignInDialog::Choice& choice) {
                     if (hide_) hide_(true);
                     OnChoice(choice, result);
                 });
}

// A chosen id that is not in the list ends like a cancelled dialog: signed out, with an empty
// result. A failed creation reports an error instead and leaves signedIn_ as it was.
void StandInSignIn::OnChoice(const SignInDialog::Choice& choice, const TextReply& result) {
    std::optional<SignInAccount> account;
    if (const auto* chosen = std::get_if<SignInDialog::Chosen>(&choice)) {
        if (const SignInAccount* found = accounts_.Find(chosen->id)) account = *found;
    } else if (std::holds_alternative<SignInDialog::Create>(choice)) {
        account = accounts_.Create(newAccountName_);
        if (!account) {
            if (result) result(R"({"error":"The account could not be created."})");
            return;
        }
    }
    if (!account) {
        // Cancelled: a provider gives no result, and nobody is signed in.
        signedIn_.reset();
        if (result) result("");
        return;
    }
    // Set before the answer goes out, since the receiver may query the profile from inside its
    // callback.
    signedIn_ = std::move(account);
    const nlohmann::json answer{{"user_id", signedIn_->id}, {"access_token", signedIn_->token}};
    if (result) result(answer.dump());
}

void StandInSignIn::GraphRequest(std::string_view path, std::string_view method, TextReply answer) {
    // Matching the prefix lets a path such as "me?fields=name" through; the answer has the same
    // fields whatever the query lists.
    if (!signedIn_ || method != "GET" || !path.starts_with("me")) {
        engine::Log::Warn("sign-in: profile query {} {} not answered", method, path);
        if (answer) answer("");
        return;
    }
    nlohmann::json me{{"id", signedIn_->id}, {"name", signedIn_->name}};
    // The address is nested as picture.data.url, and the key is left out when there is none.
    if (!signedIn_->picture.empty()) me["picture"] = {{"data", {{"url", signedIn_->picture}}}};
    if (answer) answer(me.dump());
}

void StandInSignIn::ShareLink(std::string_view link, std::string_view title,
                              std::string_view description, std::string_view,
                              std::function<void(bool)> done) {
    sheet_.Open(link, title, description, kFacebookChannel,
                [done = std::move(done)](std::string_view shared) {
                    // The sheet answers in text, and anything but exactly "true" counts as not
                    // shared.
                    if (done) done(shared == "true");
                });
}

}  // namespace host

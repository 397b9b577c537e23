#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/CredentialStore.h"

namespace host {

// One account of the desktop's stand-in sign-in provider: what a provider answers for a signed-in
// player. The token stays the same for the account across sign-ins (the game server binds the
// town to it).
struct SignInAccount {
    std::string id;       // decimal digits, as a provider's user ids are
    std::string name;     // shown to other players
    std::string token;    // the access token: a secret, never shown or logged
    std::string picture;  // the profile picture address; may be empty
};

// The stand-in provider's accounts, kept in "signin-accounts.db" in the data directory, readable
// by its owner only (the tokens are secrets). Entries that do not read as an account are dropped
// with a log line; an account is never half-written.
class SignInAccounts {
  public:
    static constexpr std::string_view kFile = "signin-accounts.db";
    static constexpr size_t kMaxNameLength = 40;

    // `dataDir` "" keeps the accounts for the run only.
    explicit SignInAccounts(const std::string& dataDir);

    const std::vector<SignInAccount>& All() const { return accounts_; }
    const SignInAccount* Find(std::string_view id) const;
    // A new account named `name` (blanks trimmed, cut to kMaxNameLength, "Player" when empty)
    // with a fresh id and token, stored at once. Nothing when the system's random source fails.
    [[nodiscard]] std::optional<SignInAccount> Create(std::string_view name,
                                                      std::string_view picture = {});
    // Whether every account is on disk.
    [[nodiscard]] bool Saved() const { return saved_; }

  private:
    void Load();
    void Store();

    engine::CredentialStore store_;
    std::vector<SignInAccount> accounts_;
    bool saved_ = true;
};

}  // namespace host

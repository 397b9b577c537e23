/*
 * Keeps the accounts as a list in memory, mirrored as one JSON array under a single key of a
 * credential store. The constructor opens the store and loads the list; creating an account
 * appends to it and writes the whole array again. Ids and tokens are drawn from OpenSSL's random
 * source. Both loading and creating refuse an id that is already in the list, so a lookup has at
 * most one match.
 */
#include "host/signin/SignInAccounts.h"

#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/core/Log.h"

namespace host {

namespace {

constexpr char kKey[] = "accounts";
constexpr size_t kIdDigits = 16;
constexpr size_t kTokenBytes = 32;

engine::CredentialStore OpenStore(const std::string& dataDir) {
    if (dataDir.empty()) return engine::CredentialStore();
    return engine::CredentialStore(
        (std::filesystem::path(dataDir) / SignInAccounts::kFile).string());
}

std::optional<std::string> RandomBytes(size_t n) {
    std::string bytes(n, '\0');
    // RAND_bytes returns 1 on success only; after any other result the buffer must not be used as
    // random data.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(n)) != 1)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> RandomId() {
    std::optional<std::string> bytes = RandomBytes(kIdDigits);
    if (!bytes) return std::nullopt;
    std::string id;
    // One random byte gives one digit. A byte of 200 becomes '3' in first place (1 + 200 % 9) and
    // '0' in any later place (200 % 10).
    for (size_t i = 0; i < kIdDigits; ++i) {
        const auto b = static_cast<unsigned char>((*bytes)[i]);
        // No leading zero, so the id reads the same as a number.
        id.push_back(static_cast<char>(i == 0 ? '1' + b % 9 : '0' + b % 10));
    }
    return id;
}

std::optional<std::string> RandomToken() {
    std::optional<std::string> bytes = RandomBytes(kTokenBytes);
    if (!bytes) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const char c : *bytes) {
        // char may be signed, and a negative value would index outside kHex. Byte 0xA7 gives "a7",
        // so 32 bytes make a token of 64 characters.
        const auto b = static_cast<unsigned char>(c);
        token.push_back(kHex[b >> 4]);
        token.push_back(kHex[b & 15]);
    }
    return token;
}

std::string CleanName(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    std::string out;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) continue;  // no control characters
        out.push_back(c);
    }
    if (out.size() > SignInAccounts::kMaxNameLength) {
        // The limit counts bytes, not characters. With 39 ASCII letters and then a two-byte
        // character, out[40] is that character's second byte, so the cut moves back to 39 and
        // drops the character whole.
        size_t cut = SignInAccounts::kMaxNameLength;
        // Never in the middle of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out.empty() ? std::string("Player") : out;
}

bool IsDigits(const std::string& s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

SignInAccounts::SignInAccounts(const std::string& dataDir) : store_(OpenStore(dataDir)) {
    Load();
}

void SignInAccounts::Load() {
    const std::string text = store_.GetString(kKey);
    if (text.empty()) return;
    // With exceptions turned off, malformed text gives a discarded value, which the array check
    // then refuses.
    const nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
    if (!all.is_array()) {
        engine::Log::Warn("sign-in: the account list does not read; starting without accounts");
        return;
    }
    for (const nlohmann::json& a : all) {
        SignInAccount account;
        // value() throws on anything but an object, so other entries keep their empty fields and
        // are dropped by the check below.
        if (a.is_object()) {
            account.id = a.value("id", std::string());
            account.name = a.value("name", std::string());
            account.token = a.value("token", std::string());
            account.picture = a.value("picture", std::string());
        }
        // Find sees the entries accepted so far, so the first of two entries with the same id is
        // the one kept.
        if (!IsDigits(account.id) || account.token.empty() || Find(account.id) != nullptr) {
            engine::Log::Warn("sign-in: dropped an account entry without a valid id or token");
            continue;
        }
        accounts_.push_back(std::move(account));
    }
}

// The pointer refers into accounts_, and the next Create may move the elements; copy the account
// to keep it longer.
const SignInAccount* SignInAccounts::Find(std::string_view id) const {
    for (const SignInAccount& a : accounts_)
        if (a.id == id) return &a;
    return nullptr;
}

std::optional<SignInAccount> SignInAccounts::Create(std::string_view name,
                                                    std::string_view picture) {
    std::optional<std::string> id = RandomId();
    std::optional<std::string> token = RandomToken();
    // Both values are checked before the list changes, so a failure leaves no partial account
    // behind.
    if (!id || !token) {
        engine::Log::Warn("sign-in: the system's random source failed; no account made");
        return std::nullopt;
    }
    while (Find(*id) != nullptr) {
        id = RandomId();
        if (!id) return std::nullopt;
    }
    SignInAccount account{*id, CleanName(name), *token, std::string(picture)};
    accounts_.push_back(account);
    Store();
    return account;
}

void SignInAccounts::Store() {
    nlohmann::json all = nlohmann::json::array();
    for (const SignInAccount& a : accounts_)
        all.push_back({{"id", a.id}, {"name", a.name}, {"token", a.token}, {"picture", a.picture}});
    store_.SetString(kKey, all.dump());
    // Each save writes the full list, so one that succeeds also covers accounts that an earlier
    // failed save left in memory only.
    saved_ = store_.Save();
    if (!saved_) engine::Log::Warn("sign-in: the accounts could not be written; kept for this run");
}

}  // namespace host

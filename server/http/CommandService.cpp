/*
 * Takes one command from encrypted body to reply text. Handle first does the checks that need no
 * storage: known command, size, decryption and form. Run then opens the transaction, turns the
 * token into a player and calls either the public or the player side of the command. Refusals and
 * standard exceptions also come back as reply text, so callers have a single kind of result to
 * send.
 */
#include "server/http/CommandService.h"

#include <nlohmann/json.hpp>

#include <exception>

#include "server/http/Tokens.h"
#include "server/rules/Economy.h"

namespace server {

namespace {

// With exceptions off, bad text gives a discarded value instead of a throw. Valid JSON of another
// kind is turned down too: `{}` passes, `[1]` does not.
bool IsJsonObject(std::string_view text) {
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                         /*allow_exceptions=*/false);
    return !j.is_discarded() && j.is_object();
}

// The scheme is optional: "Bearer abc" and "abc" both give "abc". An empty result means no login
// to Run.
std::string_view TokenOf(std::string_view header) {
    constexpr std::string_view kBearer = "Bearer ";
    if (header.substr(0, kBearer.size()) == kBearer) header.remove_prefix(kBearer.size());
    while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
    while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
    return header;
}

}  // namespace

// Storage, game data and clock are kept by reference and must outlive the service.
CommandService::CommandService(Storage& storage, const GameData& game, const Clock& clock,
                               host::Cipher cipher, ServiceOptions options)
    : storage_(storage),
      game_(game),
      clock_(clock),
      cipher_(std::move(cipher)),
      options_(std::move(options)),
      table_(AllCommands()),
      newTowns_(options_.newTownsPerMinute) {}

// With a fixed seed the n-th request gets a predictable value, so tests that send the same
// requests in the same order roll the same dice. The atomic counter keeps concurrent requests from
// sharing a number, and unsigned overflow merely wraps.
uint64_t CommandService::NextSeed() {
    const uint64_t n = requests_.fetch_add(1);
    if (options_.seed) return *options_.seed * 0x9e3779b97f4a7c15ULL + n;
    return RandomSeed();
}

std::string CommandService::Handle(net::CmdEnum cmd, std::string_view body,
                                   std::string_view authorization, std::string_view clientAddress) {
    const CommandTable::Entry* entry = table_.Find(cmd);
    const net::CmdInfo* info = net::FindCmd(cmd);
    if (entry == nullptr || info == nullptr) {
        return WriteRefusal(Refuse(ErrorCode::BadArgument, "Unknown command."));
    }
    std::string form;
    // For other methods the body is ignored and the command gets an empty form.
    if (info->method == net::HttpMethod::Post) {
        // Measured on the encrypted body, before any work is spent on decrypting it.
        if (body.size() > options_.maxBodyBytes) {
            return WriteRefusal(Refuse(ErrorCode::TooLarge, "The request is too large."));
        }
        std::optional<std::string> plain = cipher_.Decrypt(body);
        if (!plain) {
            return WriteRefusal(Refuse(ErrorCode::BadBody, "The request could not be read."));
        }
        if (!IsJsonObject(*plain)) {
            return WriteRefusal(Refuse(ErrorCode::NotJson, "The request is not a valid form."));
        }
        form = std::move(*plain);
    }
    try {
        return Run(*entry, form, TokenOf(authorization), clientAddress);
    } catch (const std::exception& e) {
        if (options_.log) {
            options_.log(std::string("command ") + std::string(info->name) +
                         " failed: " + e.what());
        }
        return WriteRefusal(
            Refuse(ErrorCode::ServerError, "The server could not complete the request."));
    }
}

std::string CommandService::Run(const CommandTable::Entry& entry, std::string_view form,
                                std::string_view token, std::string_view clientAddress) {
    // One clock reading serves the session, the settlement and the command, so they agree on the
    // moment.
    const int64_t now = clock_.Now();
    Random rng(NextSeed());
    std::string reply;
    storage_.Transact([&](Session& db) {
        std::optional<int32_t> user;
        if (!token.empty()) {
            // Storage is asked by the token's hash and is not handed the token itself. When no
            // session is found `user` stays empty, which a public command may accept.
            const std::string hash = HashToken(token);
            user = db.FindSession(hash, now);
            // A login lives on while it is used: its expiry slides to a full term from now.
            if (user) db.RenewSession(hash, now + int64_t{options_.tokenDays} * 86400);
        }

        Outcome<std::string> out;
        if (entry.runPublic) {
            PublicContext ctx{
                .db = db,
                .game = game_,
                .now = now,
                .rng = rng,
                .loggedIn = user,
                .tokenDays = options_.tokenDays,
                .clientAddress = clientAddress,
                .newTowns = newTowns_,
            };
            out = entry.runPublic(ctx, form);
        } else {
            // No login and a login whose player cannot be loaded end in the same refusal.
            std::optional<PlayerState> loaded = user ? db.LoadPlayer(*user) : std::nullopt;
            if (!loaded) {
                reply = WriteRefusal(Refuse(ErrorCode::TokenExpired,
                                            "Your login has expired. Please log in again."));
                return false;
            }
            // `loaded` stays as it was read while `me` is changed; SavePlayer receives both.
            PlayerState me = *loaded;
            // Settling comes before the command so that it works on a state brought up to `now`.
            const Settlement settled = Settle(me, game_, now, /*byOwner=*/true);
            CommandContext ctx{db, game_, now, rng, me, settled};
            out = entry.run(ctx, form);
            // A refused command saves nothing, so the settlement made in `me` is dropped along
            // with it.
            if (std::holds_alternative<std::string>(out)) db.SavePlayer(me, &*loaded);
        }
        if (const auto* refusal = std::get_if<Refusal>(&out)) {
            reply = WriteRefusal(*refusal);
            return false;
        }
        reply = std::move(std::get<std::string>(out));
        return true;
    });
    return reply;
}

}  // namespace server

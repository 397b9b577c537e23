#pragma once

// The commands the server answers, by CmdEnum. Each command family registers its handlers here
// with its own form and answer types; the typed wrapper reads the form, checks that it speaks for
// the logged-in player, runs the handler and writes the envelope {code, error, data}, all through
// the shared record declarations.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "protocol/records/CmdEnum.h"
#include "protocol/records/Envelope.h"
#include "protocol/records/RecordText.h"
#include "server/commands/CommandContext.h"
#include "server/rules/Refusal.h"

namespace server {

// A form from a request body; GET commands have none and take the form's defaults. `userId`
// (0: no login yet) must match the form's user_id.
template <class Form>
Outcome<Form> ReadForm(std::string_view body, int32_t userId) {
    // Leniency about fields nobody reads is for the client's answers; a player's form is read
    // strictly, every field.
    static_assert(!net::DeclaresNotRead<Form>(), "a request form declares no field not read");
    Form form{};
    if (body.empty()) return form;
    if (!net::ParseText(body, form)) {
        return Refuse(ErrorCode::WrongField, "A field of the request has the wrong type.");
    }
    if (userId != 0 && form.user_id != userId) {
        return Refuse(ErrorCode::WrongUser, "This request was made for another player.");
    }
    return form;
}

// The success envelope of an answer's data (a plain {code, error} for commands without data).
template <class D>
std::string WriteAnswer(const D& data) {
    if constexpr (std::is_same_v<D, std::monostate>) {
        return net::ToText(net::Data{});
    } else {
        net::Answer<D> answer;
        answer.data = data;
        return net::ToText(answer);
    }
}

std::string WriteRefusal(const Refusal& refusal);

class CommandTable {
  public:
    using Run = std::function<Outcome<std::string>(CommandContext&, std::string_view body)>;
    using RunPublic = std::function<Outcome<std::string>(PublicContext&, std::string_view body)>;

    struct Entry {
        Run run;              // a command of a logged-in player
        RunPublic runPublic;  // a login
    };

    template <class Form, class D>
    void Add(net::CmdEnum cmd, Outcome<D> (*handler)(CommandContext&, const Form&)) {
        entries_[cmd].run = [handler](CommandContext& ctx,
                                      std::string_view body) -> Outcome<std::string> {
            Outcome<Form> form = ReadForm<Form>(body, ctx.me.id);
            if (auto* r = std::get_if<Refusal>(&form)) return *r;
            Outcome<D> result = handler(ctx, std::get<Form>(form));
            if (auto* r = std::get_if<Refusal>(&result)) return *r;
            return WriteAnswer(std::get<D>(result));
        };
    }

    template <class Form, class D>
    void AddPublic(net::CmdEnum cmd, Outcome<D> (*handler)(PublicContext&, const Form&)) {
        entries_[cmd].runPublic = [handler](PublicContext& ctx,
                                            std::string_view body) -> Outcome<std::string> {
            Outcome<Form> form = ReadForm<Form>(body, 0);
            if (auto* r = std::get_if<Refusal>(&form)) return *r;
            Outcome<D> result = handler(ctx, std::get<Form>(form));
            if (auto* r = std::get_if<Refusal>(&result)) return *r;
            return WriteAnswer(std::get<D>(result));
        };
    }

    const Entry* Find(net::CmdEnum cmd) const {
        const auto it = entries_.find(cmd);
        return it == entries_.end() ? nullptr : &it->second;
    }

    size_t Size() const { return entries_.size(); }

  private:
    std::unordered_map<net::CmdEnum, Entry> entries_;
};

// Every command family adds its handlers (one function per family, in commands/).
void AddLoginCommands(CommandTable& table);
void AddTownCommands(CommandTable& table);
void AddEventCommands(CommandTable& table);
void AddSlotCommands(CommandTable& table);
void AddSocialCommands(CommandTable& table);
void AddLandmarkCommands(CommandTable& table);
void AddAccountCommands(CommandTable& table);

// The full table.
CommandTable AllCommands();

}  // namespace server

/*
 * Shows one share request at a time and answers it with the text "true" or "false". Open either
 * refuses at once or stores the reply and wires both buttons to Finish, which closes the overlay
 * and answers.
 */
#include "host/share/ShareSheet.h"

#include <utility>

#include "engine/core/Log.h"

namespace host {

ShareSheet::~ShareSheet() = default;  // a pending reply is dropped with the sheet

std::string_view ShareSheet::ChannelName(std::string_view channel) {
    if (channel == "0") return "Brassmoor";
    if (channel == "1") return "Facebook";
    if (channel == "2") return "Twitter";
    if (channel == "3") return "WhatsApp";
    if (channel == "4") return "Messenger";
    if (channel == "5") return "Share via\u2026";
    return {};
}

void ShareSheet::Open(std::string_view link, std::string_view title, std::string_view text,
                      std::string_view channel, Reply reply) {
    const std::string_view channelName = ChannelName(channel);
    // Show must be tested last: it closes whatever the overlay holds, so without the IsOpen test
    // before it a second request would replace the open sheet.
    if (channelName.empty() || link.empty() || IsOpen() || !overlay_.Show(kTemplate)) {
        if (channelName.empty()) engine::Log::Warn("share: unknown channel {}", channel);
        if (reply) reply("false");
        return;
    }
    reply_ = std::move(reply);
    overlay_.SetText("card/channelText", std::string(channelName));
    overlay_.SetText("card/titleText", std::string(title));
    overlay_.SetText("card/messageText", std::string(text));
    overlay_.SetText("card/linkText", std::string(link));
    overlay_.OnClick("card/shareBtn", [this] { Finish(true); });
    overlay_.OnClick("card/cancelBtn", [this] { Finish(false); });
}

void ShareSheet::Finish(bool shared) {
    overlay_.Close();
    // The overlay is closed and reply_ emptied before the call, so the reply may open a new sheet,
    // and a second click finds nothing to answer.
    if (Reply reply = std::exchange(reply_, nullptr)) reply(shared ? "true" : "false");
}

}  // namespace host

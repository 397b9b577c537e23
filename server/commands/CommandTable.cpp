/*
 * Builds the command table by letting each family register its handlers in turn, and writes a
 * refusal as the text of a bare {code, error} envelope.
 */
#include "server/commands/CommandTable.h"

namespace server {

std::string WriteRefusal(const Refusal& refusal) {
    net::Data envelope;
    envelope.code = static_cast<int32_t>(refusal.code);
    envelope.error = refusal.text;
    return net::ToText(envelope);
}

CommandTable AllCommands() {
    CommandTable table;
    AddLoginCommands(table);
    AddTownCommands(table);
    AddEventCommands(table);
    AddSlotCommands(table);
    AddSocialCommands(table);
    AddLandmarkCommands(table);
    AddAccountCommands(table);
    return table;
}

}  // namespace server

#pragma once

// One request in, one envelope out, without any HTTP: the body is decrypted and read, the login
// token checked, and the command run in one storage transaction. The HTTP front end and the tests
// both go through here.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/cipher/Cipher.h"
#include "protocol/records/CmdEnum.h"
#include "server/Clock.h"
#include "server/commands/CommandTable.h"
#include "server/commands/NewTownLimit.h"
#include "server/rules/GameData.h"
#include "server/storage/Storage.h"

namespace server {

struct ServiceOptions {
    size_t maxBodyBytes = 64 * 1024;
    int32_t tokenDays = 30;
    int newTownsPerMinute = 30;    // per client address
    std::optional<uint64_t> seed;  // fixed dice for tests; the system's entropy otherwise
    // Where failures are reported (never with a token or a body in them).
    std::function<void(std::string_view)> log;
};

class CommandService {
  public:
    CommandService(Storage& storage, const GameData& game, const Clock& clock, host::Cipher cipher,
                   ServiceOptions options);

    // Whether the server answers this command (every one the client sends).
    bool Answers(net::CmdEnum cmd) const { return table_.Find(cmd) != nullptr; }

    // The envelope text answering one request. `authorization` is the header's value;
    // `clientAddress` the address the request came from.
    std::string Handle(net::CmdEnum cmd, std::string_view body, std::string_view authorization,
                       std::string_view clientAddress);

  private:
    std::string Run(const CommandTable::Entry& entry, std::string_view form, std::string_view token,
                    std::string_view clientAddress);
    uint64_t NextSeed();

    Storage& storage_;
    const GameData& game_;
    const Clock& clock_;
    host::Cipher cipher_;
    ServiceOptions options_;
    CommandTable table_;
    NewTownLimit newTowns_;
    std::atomic<uint64_t> requests_{0};
};

}  // namespace server

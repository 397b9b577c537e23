#pragma once

#include <string>
#include <string_view>

namespace host {

// Where a player's files live: preferences, credentials, analytics, device ids, crash reports
// and the embedded server's database.
class DataDirectory {
  public:
    // `chosen` (the --data-dir option) when given, else $XDG_DATA_HOME/brassmoor when that is an
    // absolute path, else $HOME/.local/share/brassmoor; "" when none of them is known.
    static std::string Resolve(std::string_view chosen = {});

    // Creates the folder and its missing parents, the new ones readable by the owner only.
    // False, with the reason in `error`, when it cannot be created or is not a folder.
    static bool Ensure(const std::string& dir, std::string* error = nullptr);
};

}  // namespace host

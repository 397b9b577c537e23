#pragma once

#include <string>
#include <string_view>

namespace host {

// Opens an address (a mailto: link) with the desktop's opener, "xdg-open" by default. The
// opener is started directly with the address as its single argument — never through a shell —
// and is not waited for: it is detached so that it leaves no zombie behind.
class SystemOpener {
  public:
    // `program`: an absolute path, or a name looked up in the absolute folders of $PATH;
    // empty means "xdg-open".
    explicit SystemOpener(std::string_view program = {});

    // The opener's path; "" when there is none on this machine.
    const std::string& Program() const { return program_; }

    // Starts the opener on `address`. False when there is no opener or it could not start.
    bool Open(std::string_view address) const;

  private:
    std::string program_;
};

}  // namespace host

#pragma once

#include <string>
#include <string_view>

namespace engine {

// Opens a web or mail address with the desktop's opener ("xdg-open" by default). Only http://,
// https:// and mailto: addresses without spaces or control characters are opened; anything else
// is refused and logged. The opener is started directly with the address as its single argument
// (fork and exec with an argument vector, never a shell) and is not waited for: it is detached so
// that it leaves no zombie behind.
class UrlOpener {
  public:
    // `program`: an absolute path, or a name looked up in the absolute folders of $PATH; empty
    // means "xdg-open".
    explicit UrlOpener(std::string_view program = {});

    // The opener's path; "" when there is none on this machine.
    const std::string& Program() const { return program_; }

    // Whether `address` is one this opener would hand on.
    [[nodiscard]] static bool IsOpenable(std::string_view address);

    // Starts the opener on `address`. False when the address is refused, there is no opener, or
    // it could not start.
    [[nodiscard]] bool Open(std::string_view address) const;

  private:
    std::string program_;
};

}  // namespace engine

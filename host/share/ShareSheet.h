#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/overlay/Overlay.h"

namespace host {

// The desktop's stand-in for the phone's share sheet: an overlay ("UI/Host/ShareSheet") naming
// the channel and showing the link, with a share and a cancel button. The answer is "true" when
// the player shares and "false" when they cancel — or at once when the request is not valid or
// another sheet is open.
class ShareSheet {
  public:
    using Reply = std::function<void(std::string_view)>;

    ShareSheet() = default;
    ~ShareSheet();
    ShareSheet(const ShareSheet&) = delete;
    ShareSheet& operator=(const ShareSheet&) = delete;

    // `channel`: the channel number as text (0 app, 1 Facebook, 2 Twitter, 3 WhatsApp,
    // 4 Messenger, 5 system).
    void Open(std::string_view link, std::string_view title, std::string_view text,
              std::string_view channel, Reply reply);
    bool IsOpen() const { return overlay_.IsShown(); }

    static constexpr std::string_view kTemplate = "UI/Host/ShareSheet";
    // The channel's name as the sheet shows it; "" for an unknown number.
    static std::string_view ChannelName(std::string_view channel);

  private:
    void Finish(bool shared);

    Overlay overlay_;
    Reply reply_;
};

}  // namespace host

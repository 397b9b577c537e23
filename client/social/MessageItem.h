#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "protocol/records/SocialRecords.h"

namespace client {

// One message of the message box on its row node: the icon of its kind, the text (links tappable,
// markup that does not parse shown as plain text), its age, the unread mark, the visit button
// when another mayor is named, and the delete button.
class MessageItem {
  public:
    explicit MessageItem(engine::Node& node);
    ~MessageItem();
    MessageItem(const MessageItem&) = delete;
    MessageItem& operator=(const MessageItem&) = delete;

    void SetInfo(const net::MessageModel& info);
    // The picture and scale of a message kind's icon.
    static std::string_view IconName(int32_t type);
    static float IconScale(int32_t type);

    void OnCheck();
    void OnDelete();
    void OnLink(const std::string& address);
    const net::MessageModel& Info() const { return info_; }

  private:
    engine::NodeRef node_;
    engine::NodeRef timeText;
    engine::NodeRef msgText;
    engine::NodeRef checkBtn;
    engine::NodeRef deleteBtn;
    engine::NodeRef msgIcon;
    engine::NodeRef headIcon;
    engine::NodeRef newMsgIcon;
    net::MessageModel info_;
};

}  // namespace client

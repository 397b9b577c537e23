#pragma once

#include <cstdint>

#include "engine/core/Node.h"
#include "protocol/records/SocialRecords.h"

namespace client {

// One related mayor in the social list, on its row node: picture, name (at most ten characters
// shown), level, friendship faces and the mark that the town can be cleaned. Tapping the row
// asks for a visit of that town.
class SocialItem {
  public:
    static constexpr int kNameLength = 10;

    explicit SocialItem(engine::Node& node);
    ~SocialItem();
    SocialItem(const SocialItem&) = delete;
    SocialItem& operator=(const SocialItem&) = delete;

    void SetInfo(const net::SocialItemData& info);
    void OnClick();
    const net::SocialItemData& Info() const { return info_; }

  private:
    engine::NodeRef node_;
    engine::NodeRef headIcon;
    engine::NodeRef nickText;
    engine::NodeRef levelText;
    engine::NodeRef emojiGroup;
    engine::NodeRef canHelpTip;
    net::SocialItemData info_;
};

}  // namespace client

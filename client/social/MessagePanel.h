#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "client/app/modules/AppModule.h"
#include "client/social/MessageItem.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;

// The message box: what the server tells the player (other mayors' raids and visits, notices),
// fetched each time it opens (MESSAGE_LIST first), a row per message, the empty-box picture.
class MessagePanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "MessagePanel"; }
    const MessageItem* ItemOn(const engine::Node* node) const;

  protected:
    void OnAwake() override;
    void AddEventListener() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnDeleteMessage(const BaseEvent& e);
    void StopListening();

    engine::NodeRef backBtn;
    engine::NodeRef noMsgImage;
    engine::NodeRef viewport;
    std::map<const engine::Node*, std::unique_ptr<MessageItem>> rows_;
    bool listening_ = false;
};

}  // namespace client

/*
 * Shows the message list kept by HttpManager in a scroll list. Opening requests the list, and
 * OnShow sets the row count; the scroll list then calls the fill function, which binds a
 * MessageItem to the node and hands it the message at that index. Deletions arrive as
 * DELETE_MESSAGE events and set the count again.
 */
#include "client/social/MessagePanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/HttpManager.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollList.h"

namespace client {

namespace {
int MessageCount() {
    return static_cast<int>(HttpManager::Instance().MessageModelList().size());
}
}  // namespace

void MessagePanel::OnAwake() {
    cmdEnum = net::CmdEnum::MESSAGE_LIST;
    engine::Node* root = GetNode();
    backBtn = engine::NodeRef(root->Find("backBtn"));
    noMsgImage = engine::NodeRef(root->Find("noMsgImage"));
    viewport = engine::NodeRef(root->Find("Scroll View/Viewport"));
    if (!backBtn || !noMsgImage || viewport.GetComponent<engine::ScrollList>() == nullptr)
        engine::Log::Error("MessagePanel: the template misses a widget");
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetFill([this](int index, engine::Node& node) {
            const auto& messages = HttpManager::Instance().MessageModelList();
            // The messages live in HttpManager and can shrink between setting the count and
            // filling, so an index past the end leaves the row as it is.
            if (index < 0 || static_cast<size_t>(index) >= messages.size()) return;
            // One MessageItem per node, created on first use and kept. A new one for each fill
            // would bind the same buttons again, and the old one's destructor would then clear the
            // new link handler.
            std::unique_ptr<MessageItem>& row = rows_[&node];
            if (!row) row = std::make_unique<MessageItem>(node);
            row->SetInfo(messages[static_cast<size_t>(index)]);
        });
}

void MessagePanel::AddEventListener() {
    // The base class registers first, so its listeners are in place before the request goes out.
    AppModule::AddEventListener();
    HttpManager::Instance().ReqMessageList();
}

void MessagePanel::OnShow() {
    PanelButtons::Bind(backBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::MessagePanel); });
    const int count = MessageCount();
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetCount(count);
    if (engine::Node* empty = noMsgImage.Get()) empty->SetActive(count == 0);
    // Guards against subscribing twice if OnShow runs again without a hide between; StopListening
    // clears the flag.
    if (!listening_) {
        listening_ = true;
        HttpManager::Instance().AddEventListener(
            EventType::DELETE_MESSAGE, EventListener::Bind<&MessagePanel::OnDeleteMessage>(this));
    }
}

void MessagePanel::OnHide() {
    PanelButtons::Unbind(backBtn.Get(), this);
    StopListening();
}

void MessagePanel::OnDestroy() {
    StopListening();
}

void MessagePanel::StopListening() {
    if (!listening_) return;
    listening_ = false;
    HttpManager::Instance().RemoveEventListener(
        EventType::DELETE_MESSAGE, EventListener::Bind<&MessagePanel::OnDeleteMessage>(this));
}

void MessagePanel::OnDeleteMessage(const BaseEvent&) {
    // The empty-box picture is decided when the box opens.
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetCount(MessageCount());
}

// Gives null for a node that has not been filled yet; the panel keeps ownership of the item.
const MessageItem* MessagePanel::ItemOn(const engine::Node* node) const {
    const auto it = rows_.find(node);
    return it != rows_.end() ? it->second.get() : nullptr;
}

}  // namespace client

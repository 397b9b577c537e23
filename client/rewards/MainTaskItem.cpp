/*
 * Extends the base row with a locked look. SetInfo lets TaskItem take the data first, then derives
 * `isUnlock` and switches the widgets by it.
 */
#include "client/rewards/MainTaskItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

void MainTaskItem::SetInfo(const net::TaskModel& data) {
    if (!taskLocked) {
        taskLocked = engine::NodeRef(GetNode()->Find("taskLocked"));
        processBg = engine::NodeRef(GetNode()->Find("processBg"));
    }
    TaskItem::SetInfo(data);
    isUnlock = model.is_lock != 1;
    Fill();
    if (engine::Node* n = taskLocked.Get()) n->SetActive(!isUnlock);
    // Done after Fill, so that no text it wrote remains on a locked row; an unlocked row keeps its
    // texts.
    if (!isUnlock) {
        if (nameText != nullptr) nameText->text.clear();
        if (processText != nullptr) processText->text.clear();
    }
    for (engine::Component* c :
         {static_cast<engine::Component*>(processImg), static_cast<engine::Component*>(taskIcon)})
        if (c != nullptr && c->GetNode() != nullptr) c->GetNode()->SetActive(isUnlock);
    if (engine::Node* n = processBg.Get()) n->SetActive(isUnlock);
}

}  // namespace client

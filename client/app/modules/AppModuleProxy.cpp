/*
 * Creates a panel on demand and passes calls on to it. Show looks the panel up through the weak
 * node_ reference and runs Create if nothing is there, so a destroyed panel is rebuilt from its
 * template. The sibling index lives here as well as in the panel, which lets it be set before the
 * panel exists and survive its destruction.
 */
#include "client/app/modules/AppModuleProxy.h"

#include "client/app/Main.h"
#include "client/app/modules/AppModule.h"
#include "client/app/resources/AssetPathUtil.h"
#include "client/app/resources/ResourceManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace client {

AppModuleProxy::AppModuleProxy(ModuleType type, PanelFactory classType)
    : moduleType_(type), classType_(classType) {}

bool AppModuleProxy::Create() {
    Main* main = Main::Instance();
    if (main == nullptr || main->UILayer() == nullptr) {
        engine::Log::Error("ModuleManager: no panel root to create {} under",
                           EnumName(moduleType_));
        return false;
    }
    if (classType_ == nullptr) {
        engine::Log::Error("ModuleManager: no panel class registered for {}",
                           EnumName(moduleType_));
        return false;
    }
    path_ = AssetPathUtil::GetUI(EnumName(moduleType_));
    std::unique_ptr<engine::Node> node = ResourceManager::Instantiate(path_);
    if (node == nullptr) return false;  // the resource layer has logged it
    node->SetActive(false);             // created hidden: nothing runs before the first Show
    AppModule* panel = node->GetComponent<AppModule>();
    // A template that already carries a panel component keeps it; the factory is called only when
    // there is none.
    if (panel == nullptr) panel = static_cast<AppModule*>(node->AttachComponent(classType_()));
    // Ownership moves to the UI layer here, so from now on the node is reached through the
    // returned pointer and node_.
    engine::Node* placed = main->UILayer()->AddChild(std::move(node));
    node_ = placed->Ref();
    panel->Create(moduleType_);
    placed->SetSiblingIndex(siblingIndex_);
    panel->SetSiblingIndex(siblingIndex_);
    return true;
}

AppModule* AppModuleProxy::GetAppModule() const {
    engine::Node* node = node_.Get();
    // A node marked destroyed may still be reachable through the reference, so it is treated as
    // absent too.
    if (node == nullptr || node->IsDestroyed()) return nullptr;
    return node->GetComponent<AppModule>();
}

void AppModuleProxy::Show(Payload obj, bool isRequestServer) {
    AppModule* panel = GetAppModule();
    if (panel == nullptr) {
        if (!Create()) return;
        panel = GetAppModule();
    }
    // Given before Show because ShowPanel applies the index stored in the panel, possibly much
    // later if it waits for its command.
    panel->SetSiblingIndex(siblingIndex_);
    panel->Show(std::move(obj), isRequestServer);
}

void AppModuleProxy::Hide() {
    if (AppModule* panel = GetAppModule()) panel->Hide();
}

void AppModuleProxy::Destroy() {
    if (AppModule* panel = GetAppModule()) panel->Destroy();
    // Makes GetAppModule return nullptr at once, so the next Show creates a new panel.
    node_.Reset();
}

void AppModuleProxy::SetSiblingIndex(int32_t value) {
    // Only remembered here; an existing panel takes the new index at its next Show.
    siblingIndex_ = value;
}

}  // namespace client

/*
 * Keeps one handle per panel kind and routes requests to it by ModuleType. Setup must run first:
 * it fills the factory map and places the scene switch's handle at the front of the list. Show
 * then finds or adds a handle, gives it a drawing position and lets it create the panel, while the
 * queries look through the handle at the panel itself.
 */
#include "client/app/modules/ModuleManager.h"

#include <algorithm>

#include "client/app/modules/AppModule.h"
#include "engine/core/Log.h"

namespace client {

ModuleManager& ModuleManager::Instance() {
    static ModuleManager instance;
    return instance;
}

void ModuleManager::Setup() {
    launchClassDic_.clear();
    moduleDictionary_.clear();
    RegisterPanels(*this);
    // The scene-switch panel's handle exists from the start so that it can always take the top.
    const auto it = launchClassDic_.find(ModuleType::SwitchScenePanel);
    // A null factory is accepted here; until RegisterPanel supplies one, showing this panel logs
    // an error and creates nothing.
    moduleDictionary_.push_back(std::make_unique<AppModuleProxy>(
        ModuleType::SwitchScenePanel, it != launchClassDic_.end() ? it->second : nullptr));
}

void ModuleManager::RegisterPanel(ModuleType type, PanelFactory factory) {
    launchClassDic_[type] = factory;
    // A handle made before its class was known (the scene switch's) picks it up.
    if (AppModuleProxy* proxy = ProxyFor(type)) proxy->SetClassType(factory);
}

AppModuleProxy* ModuleManager::ProxyFor(ModuleType type) const {
    for (const auto& proxy : moduleDictionary_)
        if (proxy->GetModuleType() == type) return proxy.get();
    return nullptr;
}

void ModuleManager::Show(ModuleType type, Payload data, bool isRequestServer) {
    AppModuleProxy* proxy = ProxyFor(type);
    if (proxy == nullptr) {
        const auto it = launchClassDic_.find(type);
        if (it == launchClassDic_.end()) {
            engine::Log::Error("ModuleManager: {} ({}) has no panel", EnumName(type),
                               static_cast<int>(type));
            return;
        }
        moduleDictionary_.push_back(std::make_unique<AppModuleProxy>(type, it->second));
        // The handle lives on the heap, so this pointer stays valid when a later Show makes the
        // vector grow.
        proxy = moduleDictionary_.back().get();
    }
    // The panel shown last draws above the earlier ones; the scene switch takes the very top.
    const auto count = static_cast<int32_t>(moduleDictionary_.size());
    // The scene switch's handle counts even before its panel exists. With it and two others, count
    // is 3: an ordinary panel gets 1 and the scene switch 2. Without that first entry, the first
    // ordinary panel would get 1 - 2 = -1.
    proxy->SetSiblingIndex(type == ModuleType::SwitchScenePanel ? count - 1 : count - 2);
    proxy->Show(std::move(data), isRequestServer);
}

void ModuleManager::Hide(ModuleType type) {
    AppModule* panel = GetModule(type);
    // The IsHide test keeps OnHide and HIDE from running again for a panel that is already hidden.
    if (panel != nullptr && !panel->IsHide()) panel->Hide();
}

bool ModuleManager::ModuleIsShow(ModuleType type) const {
    const AppModule* panel = GetModule(type);
    return panel != nullptr && !panel->IsHide();
}

bool ModuleManager::isShowAllScenePanel() const {
    return ModuleIsShow(ModuleType::SlotPanel) || ModuleIsShow(ModuleType::MessagePanel) ||
           ModuleIsShow(ModuleType::UpgradeLandPanel);
}

AppModule* ModuleManager::GetModule(ModuleType type) const {
    const AppModuleProxy* proxy = ProxyFor(type);
    return proxy != nullptr ? proxy->GetAppModule() : nullptr;
}

}  // namespace client

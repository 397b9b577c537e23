#pragma once

#include <map>
#include <memory>
#include <vector>

#include "client/app/events/EventDispatcher.h"
#include "client/app/modules/AppModuleProxy.h"
#include "client/app/modules/ModuleType.h"

namespace client {

class AppModule;

// Shows and hides every panel. Each panel is created from its template the first time it is shown
// and kept for the rest of the run; the panel shown last is drawn above the others. Dispatches SHOW
// and HIDE with the panel's ModuleType.
class ModuleManager : public EventDispatcher {
  public:
    static ModuleManager& Instance();

    // Registers every panel class and creates the scene-switch panel's handle first. Called once
    // at start; calling it again starts from empty maps.
    void Setup();

    // Shows `type` with `data`. With `isRequestServer` the panel becomes visible only when its
    // command has answered with success.
    void Show(ModuleType type, Payload data = {}, bool isRequestServer = false);
    // Hides the panel if it exists and is visible.
    void Hide(ModuleType type);
    // The panel exists and is visible (a panel waiting for its command is not).
    bool ModuleIsShow(ModuleType type) const;
    // One of the full screens that cover the town is visible: slots, messages, the challenge.
    bool isShowAllScenePanel() const;

    // Whether `type` has a panel class (registered), created or not.
    [[nodiscard]] bool HasPanel(ModuleType type) const { return launchClassDic_.contains(type); }
    // The panel of `type`, or nullptr while it has not been created.
    AppModule* GetModule(ModuleType type) const;

    // Registers the class attached to `type`'s template (RegisterPanels does it for every panel).
    template <typename Panel>
    void RegisterPanel(ModuleType type) {
        RegisterPanel(type, [] { return std::unique_ptr<AppModule>(std::make_unique<Panel>()); });
    }
    void RegisterPanel(ModuleType type, PanelFactory factory);

    // The dispatcher that carries SERVER_RETURN (the request layer's). Panels that wait for their
    // command listen on it; until one is set, such a panel cannot open and says so in the log.
    void SetServerReturnDispatcher(EventDispatcher* dispatcher) { serverReturn_ = dispatcher; }
    EventDispatcher* ServerReturnDispatcher() const { return serverReturn_; }

  private:
    AppModuleProxy* ProxyFor(ModuleType type) const;

    std::map<ModuleType, PanelFactory> launchClassDic_;
    // In creation order: the scene-switch panel's handle is always the first entry.
    std::vector<std::unique_ptr<AppModuleProxy>> moduleDictionary_;
    EventDispatcher* serverReturn_ = nullptr;
};

// Registers the class of every panel that exists (PanelRegistry.cpp): the one list a new panel
// is added to.
void RegisterPanels(ModuleManager& manager);

}  // namespace client

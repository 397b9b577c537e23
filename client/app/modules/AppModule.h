#pragma once

#include <cstdint>

#include "client/app/events/Payload.h"
#include "client/app/modules/IAppModule.h"
#include "client/app/modules/ModuleType.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "protocol/records/CmdEnum.h"

namespace client {

class BaseEvent;

// The base of every panel: a script on the root node of the panel's template. The panel manager
// creates it once, then shows and hides it. Subclasses find their widgets in `OnAwake` (and set
// `isDialog`, and `cmdEnum` when they wait for a command), fill themselves and register their
// listeners in `OnShow`, and remove them in `OnHide`. A panel shown with `isRequestServer` stays
// hidden until its own command has succeeded: `AddEventListener` is overridden to send it.
class AppModule : public engine::Behaviour, public IAppModule {
  public:
    // A panel destroyed while it waits for its command (or while shown) leaves the request
    // layer's SERVER_RETURN list; a waiting panel never woke, so OnDestroy does not run for it.
    ~AppModule() override;

    std::string_view TypeName() const override { return "AppModule"; }

    // The creation step, run once by the panel manager right after the template was copied:
    // finds "baseUI", runs `OnAwake`, and leaves the node inactive.
    void Create(ModuleType type);

    void Show(Payload obj, bool isRequestServer) override;
    void Hide() override;
    void Destroy() override;
    void SetSiblingIndex(int32_t value) override;

    ModuleType GetModuleType() const { return moduleType_; }
    bool IsHide() const { return isHide; }
    bool IsDialog() const { return isDialog; }
    const Payload& Data() const { return data; }
    engine::Node* BaseUI() const { return baseUI.Get(); }

  protected:
    virtual void OnAwake() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnUpdate() {}
    virtual void OnClick(engine::Node* button) {}
    // (`OnDestroy`, the last hook, is the engine's: a panel overrides Behaviour::OnDestroy.)
    // Registers for SERVER_RETURN; a panel that waits for a command calls this first, then sends
    // its command.
    virtual void AddEventListener();
    virtual void RemoveEventListener();

    // Makes the panel visible (the path of a panel that does not wait, and of one whose command
    // has succeeded).
    void ShowPanel();

    engine::NodeRef baseUI;  // the panel's "baseUI" child, when it has one
    Payload data;
    bool isDialog = false;
    bool isHide = true;
    net::CmdEnum cmdEnum = net::CmdEnum::NULL_CMD;
    int32_t siblingIndex = 0;

  private:
    void Update(float dt) final;

    void OnServerReturn(const BaseEvent& e);
    void StopScaleAnimation();

    ModuleType moduleType_ = ModuleType::MainPanel;
};

}  // namespace client

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/app/modules/IAppModule.h"
#include "client/app/modules/ModuleType.h"
#include "engine/core/Node.h"

namespace client {

class AppModule;

// Makes a panel of its class.
using PanelFactory = std::unique_ptr<AppModule> (*)();

// The panel manager's handle on one panel kind: it creates the panel from its template on the
// first `Show` and forwards the lifecycle calls to it afterwards.
class AppModuleProxy : public IAppModule {
  public:
    AppModuleProxy(ModuleType type, PanelFactory classType);

    void Show(Payload obj, bool isRequestServer) override;
    void Hide() override;
    void Destroy() override;
    void SetSiblingIndex(int32_t value) override;

    ModuleType GetModuleType() const { return moduleType_; }
    // The class attached when the panel is created; ignored once it exists.
    void SetClassType(PanelFactory classType) { classType_ = classType; }
    const std::string& Path() const { return path_; }
    int32_t SiblingIndex() const { return siblingIndex_; }
    // The panel, or nullptr while it has not been created — or once its node has been destroyed,
    // by the handle or by anything else (the next Show makes it again).
    AppModule* GetAppModule() const;

  private:
    // Copies the template under the panel root and attaches the panel class; false when the
    // template or the class is missing (logged).
    bool Create();

    ModuleType moduleType_;
    PanelFactory classType_;
    std::string path_;
    int32_t siblingIndex_ = 0;
    engine::NodeRef node_;  // the panel's node, owned by the panel root
};

}  // namespace client

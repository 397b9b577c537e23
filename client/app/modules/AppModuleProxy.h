#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/app/modules/IAppModule.h"
#include "client/app/modules/ModuleType.h"

namespace engine {
class Node;
}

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
    // The panel, or nullptr while it has not been created.
    AppModule* GetAppModule() const { return appModule_; }

  private:
    // Copies the template under the panel root and attaches the panel class; false when the
    // template or the class is missing (logged).
    bool Create();

    ModuleType moduleType_;
    PanelFactory classType_;
    std::string path_;
    int32_t siblingIndex_ = 0;
    AppModule* appModule_ = nullptr;  // owned by its node, which the panel root owns
};

}  // namespace client

#pragma once

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

// The base of the panels that show the mayor's portrait by gender: the nodes "baseUI/male" and
// "baseUI/female", one of which is shown. Subclasses call these hooks first from their own.
class CommonAppModule : public AppModule {
  protected:
    void OnAwake() override;
    void OnShow() override;

    engine::NodeRef male;
    engine::NodeRef female;
};

}  // namespace client

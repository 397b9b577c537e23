/*
 * Picks which of two portrait nodes is active, asking again on each show.
 */
#include "client/app/modules/CommonAppModule.h"

#include "client/app/Main.h"
#include "engine/core/Node.h"

namespace client {

void CommonAppModule::OnAwake() {
    male = GetNode()->Find("baseUI/male");
    female = GetNode()->Find("baseUI/female");
}

void CommonAppModule::OnShow() {
    const Main* main = Main::Instance();
    // Without a Main or an isMale callback, the male portrait is the default.
    const bool isMale = main == nullptr || !main->Services().isMale || main->Services().isMale();
    if (male != nullptr) male->SetActive(isMale);
    if (female != nullptr) female->SetActive(!isMale);
}

}  // namespace client

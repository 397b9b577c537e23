/*
 * Finds the two portrait nodes once and, at each show, activates one and deactivates the other.
 */
#include "client/app/modules/CommonAppModule.h"

#include "client/app/Main.h"
#include "engine/core/Node.h"

namespace client {

void CommonAppModule::OnAwake() {
    male = engine::NodeRef(GetNode()->Find("baseUI/male"));
    female = engine::NodeRef(GetNode()->Find("baseUI/female"));
}

void CommonAppModule::OnShow() {
    const Main* main = Main::Instance();
    // Without a Main, or with no isMale function set, the male portrait is the default.
    const bool isMale = main == nullptr || !main->Services().isMale || main->Services().isMale();
    if (engine::Node* m = male.Get()) m->SetActive(isMale);
    if (engine::Node* f = female.Get()) f->SetActive(!isMale);
}

}  // namespace client

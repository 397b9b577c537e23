// Template loaders of the engine's component kinds (keys: docs/templates.md).
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/core/Node.h"
#include "engine/physics/TriggerBody.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Each field is read straight into the new component, so a key missing from the entry leaves that
// member at the default Image gave it. A bad value does not stop the loader: the error stays in
// `f`, the remaining keys are still read and the image is still attached.
void LoadImage(Node& node, ComponentFields& f) {
    auto image = std::make_unique<Image>();
    f.Get("picture", image->picture);
    f.Get("color", image->color);
    f.Get("fillAmount", image->fillAmount);
    f.GetEnum("fillMethod", image->fillMethod,
              {{"none", Image::FillMethod::None},
               {"horizontal", Image::FillMethod::Horizontal},
               {"vertical", Image::FillMethod::Vertical},
               {"radial", Image::FillMethod::Radial}});
    f.Get("grey", image->grey);
    f.Get("drawWhenEmpty", image->drawWhenEmpty);
    f.Get("raycastTarget", image->raycastTarget);
    f.Get("alphaHitThreshold", image->alphaHitThreshold);
    f.Get("preserveAspect", image->preserveAspect);
    // Not a stored setting but a request for one call, so it is held in a local until the image is
    // attached.
    bool nativeSize = false;
    f.Get("nativeSize", nativeSize);
    // Ownership passes to the node here and `image` is null afterwards; further work has to go
    // through the returned pointer. The cast holds because the component handed in is an Image.
    auto* attached = static_cast<Image*>(node.AttachComponent(std::move(image)));
    if (nativeSize) attached->SetNativeSize();
}

// The key "align" sets the horizontal alignment and "valign" the vertical one, each with its own
// names. For example, "align": "middle" matches none of left, center and right, so an error is
// recorded and hAlign keeps its default.
void LoadText(Node& node, ComponentFields& f) {
    auto text = std::make_unique<Text>();
    f.Get("text", text->text);
    f.Get("fontSize", text->fontSize);
    f.Get("bold", text->bold);
    f.Get("color", text->color);
    f.GetEnum("align", text->hAlign,
              {{"left", Text::HAlign::Left},
               {"center", Text::HAlign::Center},
               {"right", Text::HAlign::Right}});
    f.GetEnum("valign", text->vAlign,
              {{"top", Text::VAlign::Top},
               {"middle", Text::VAlign::Middle},
               {"bottom", Text::VAlign::Bottom}});
    f.Get("wrap", text->wrap);
    f.Get("richText", text->richText);
    f.Get("grey", text->grey);
    f.Get("raycastTarget", text->raycastTarget);
    f.Get("outlineColor", text->outlineColor);
    f.Get("outlineWidth", text->outlineWidth);
    node.AttachComponent(std::move(text));
}

void LoadButton(Node& node, ComponentFields& f) {
    auto button = std::make_unique<Button>();
    f.Get("interactable", button->interactable);
    // "none" is a choice of its own and not the same as leaving the key out, which keeps the
    // transition Button starts with.
    f.GetEnum("transition", button->transition,
              {{"scale", Button::Transition::Scale},
               {"tint", Button::Transition::Tint},
               {"none", Button::Transition::None}});
    node.AttachComponent(std::move(button));
}

void LoadToggle(Node& node, ComponentFields& f) {
    auto toggle = std::make_unique<Toggle>();
    bool isOn = false;
    // Goes to a local because switching on is done by a call, not by a field write. False and a
    // missing key act alike: SetIsOn is not called.
    f.Get("isOn", isOn);
    // Must be read before SetIsOn below, which needs the group to find the other toggles.
    f.Get("group", toggle->group);
    f.Get("interactable", toggle->interactable);
    auto* attached = static_cast<Toggle*>(node.AttachComponent(std::move(toggle)));
    // Set once attached: turning one on reaches the other toggles of its group.
    if (isOn) attached->SetIsOn(true, false);
}

void LoadScrollList(Node& node, ComponentFields& f) {
    auto list = std::make_unique<ScrollList>();
    f.GetEnum("direction", list->direction,
              {{"vertical", ScrollList::Direction::Vertical},
               {"horizontal", ScrollList::Direction::Horizontal}});
    // The key is "item" while the member is itemTemplate; a template written with the member's
    // name would leave the member unset and the key unread.
    f.Get("item", list->itemTemplate);
    f.Get("spacing", list->spacing);
    f.Get("padding", list->padding);
    node.AttachComponent(std::move(list));
}

void LoadCanvasGroup(Node& node, ComponentFields& f) {
    auto group = std::make_unique<CanvasGroup>();
    f.Get("alpha", group->alpha);
    f.Get("blocksRaycasts", group->blocksRaycasts);
    f.Get("interactable", group->interactable);
    node.AttachComponent(std::move(group));
}

// Takes no keys, but keeps the second parameter to fit ComponentFactory::Loader. Since nothing is
// read, any key besides "type" shows up in UnreadKeys.
void LoadRectMask(Node& node, ComponentFields&) {
    node.AttachComponent(std::make_unique<RectMask>());
}

void LoadTriggerBody(Node& node, ComponentFields& f) {
    auto body = std::make_unique<TriggerBody>();
    f.Get("tag", body->tag);
    // The check keeps "no size given" apart from a given one: without it, a missing key would
    // overwrite body->size with a default Vec2. With "size": [40, 20] the local becomes (40, 20)
    // and is then assigned.
    if (f.Has("size")) {
        Vec2 size{};
        f.Get("size", size);
        body->size = size;
    }
    f.Get("offset", body->offset);
    node.AttachComponent(std::move(body));
}

void LoadAnimator(Node& node, ComponentFields& f) {
    auto animator = std::make_unique<Animator>();
    // Clips are structured data that no typed getter covers, so the raw value goes to the
    // animator's own parser. A missing key gives nullptr and an animator without clips from the
    // template, which is not an error.
    if (const nlohmann::json* clips = f.Raw("clips")) {
        std::string error;
        // The parser reports through its own string; passing it to Fail is what makes a bad clip
        // fail the template like any other bad key.
        if (!animator->AddClipsFromJson(*clips, &error)) f.Fail("clips", error);
    }
    f.Get("autoPlay", animator->autoPlay);
    f.Get("loop", animator->autoPlayLoop);
    node.AttachComponent(std::move(animator));
}

void LoadParticleBurst(Node& node, ComponentFields& f) {
    auto burst = std::make_unique<ParticleBurst>();
    f.Get("picture", burst->picture);
    f.Get("count", burst->count);
    f.Get("lifetime", burst->lifetime);
    f.Get("speed", burst->speed);
    f.Get("spread", burst->spread);
    f.Get("direction", burst->direction);
    f.Get("gravity", burst->gravity);
    f.Get("startScale", burst->startScale);
    f.Get("endScale", burst->endScale);
    f.Get("particleSize", burst->particleSize);
    f.Get("fadeOut", burst->fadeOut);
    // Get checks the type but not the range, so this comes after it: 0 is accepted, while -1 is
    // stored and then recorded as an error. If an earlier key already failed, that first message
    // is the one kept.
    if (burst->count < 0) f.Fail("count", "expected a count of 0 or more");
    node.AttachComponent(std::move(burst));
}

}  // namespace

// The names are the exact, case-sensitive "type" strings templates use; a loader not listed here
// is not found by ComponentFactory::Load. Works on the factory passed in instead of calling
// Instance(), so it can run while that instance is still being constructed.
void RegisterEngineComponentLoaders(ComponentFactory& factory) {
    factory.Register("Image", LoadImage);
    factory.Register("Text", LoadText);
    factory.Register("Button", LoadButton);
    factory.Register("Toggle", LoadToggle);
    factory.Register("ScrollList", LoadScrollList);
    factory.Register("CanvasGroup", LoadCanvasGroup);
    factory.Register("RectMask", LoadRectMask);
    factory.Register("TriggerBody", LoadTriggerBody);
    factory.Register("Animator", LoadAnimator);
    factory.Register("ParticleBurst", LoadParticleBurst);
}

}  // namespace engine

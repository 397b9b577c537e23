// Template loaders of the engine's component kinds (keys: docs/templates.md).
#include "engine/core/Node.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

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
    bool nativeSize = false;
    f.Get("nativeSize", nativeSize);
    auto* attached = static_cast<Image*>(node.AttachComponent(std::move(image)));
    if (nativeSize) attached->SetNativeSize();
}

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

}  // namespace

void RegisterEngineComponentLoaders(ComponentFactory& factory) {
    factory.Register("Image", LoadImage);
    factory.Register("Text", LoadText);
}

}  // namespace engine

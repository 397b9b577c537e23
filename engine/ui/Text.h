#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct TextLayout;

// UTF-8 text drawn inside the node's rectangle with a DejaVu font. With `richText` the subset
// <color=#rrggbb>…</color>, <size=N>…</size> and <link=ID>…</link> is understood; a tap on a link
// calls `onLinkClicked` with its id.
class Text : public Component {
  public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    Text();
    ~Text() override;

    std::string_view TypeName() const override { return "Text"; }
    std::unique_ptr<Component> Clone() const override;

    std::string text;
    float fontSize = 28;  // UI units
    bool bold = false;
    Color color{};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;  // wrap at the node's width
    bool richText = true;
    bool grey = false;  // drawn desaturated
    bool raycastTarget = false;
    // Outline (or shadow) that keeps text readable on pictures; width 0 draws none.
    Color outlineColor{0, 0, 0, 160};
    float outlineWidth = 0;
    std::function<void(const std::string& linkId)> onLinkClicked;

    // Width the text needs on one line (no wrapping), in UI units.
    float PreferredWidth() const;
    // Height the text needs when wrapped at `width` UI units.
    float PreferredHeight(float width) const;

    // The id of the link drawn at a point of the node's local space; empty when none. Input code
    // calls it for a tap and, when it answers an id, `ClickLinkAt` calls `onLinkClicked`.
    std::string LinkAt(Vec2 local) const;
    // Calls `onLinkClicked` when a link is at the point; true when one was.
    bool ClickLinkAt(Vec2 local);

    // The layout at `scale` layout pixels per UI unit for a box of `box` UI units, remade only
    // when a setting, the box or the scale changes (the renderer draws from it).
    const TextLayout& Layout(float scale, Vec2 box) const;

  private:
    const TextLayout& LayoutWith(float scale, Vec2 box, bool wrapped) const;

    struct LayoutCache;
    mutable std::unique_ptr<LayoutCache> cache_;
};

template <>
struct ComponentKindOf<Text> {
    static constexpr ComponentKind value = ComponentKind::Text;
};

}  // namespace engine

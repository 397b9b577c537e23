#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// UTF-8 text drawn inside the node's rectangle with a DejaVu font. With `richText` the subset
// <color=#rrggbb>…</color>, <size=N>…</size> and <link=ID>…</link> is understood; a tap on a link
// calls `onLinkClicked` with its id.
class Text : public Component {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    std::string_view TypeName() const override { return "Text"; }
    std::unique_ptr<Component> Clone() const override;

    std::string text;
    float fontSize = 28;  // UI units
    bool bold = false;
    Color color{};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;        // wrap at the node's width
    bool richText = true;
    bool grey = false;       // drawn desaturated
    bool raycastTarget = false;
    // Outline (or shadow) that keeps text readable on pictures; width 0 draws none.
    Color outlineColor{0, 0, 0, 160};
    float outlineWidth = 0;
    std::function<void(const std::string& linkId)> onLinkClicked;

    // Width the text needs on one line (no wrapping), in UI units.
    float PreferredWidth() const;
    // Height the text needs when wrapped at `width` UI units.
    float PreferredHeight(float width) const;
};

}  // namespace engine

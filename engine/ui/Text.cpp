/*
 * Turns a text component's settings into a TextLayout for drawing, measuring and link hits. All
 * three go through LayoutWith, which answers from a two-slot cache or lays the text out again in
 * the slot used longest ago. Layout also records its scale, so that LinkAt can test against the
 * layout last drawn. The cache is written from const methods, so concurrent calls on one Text need
 * outside locking.
 */
#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextLayout.h"

namespace engine {

// The last two layouts made (typically one for measuring, one for drawing), each with the
// settings it was made from.
struct Text::LayoutCache {
    struct Slot {
        std::string text;
        TextParams params;  // params.text points into `text`
        float scale = 0;
        uint64_t fontGeneration = 0;
        uint64_t lastUse = 0;
        bool valid = false;
        TextLayout layout;
    };
    Slot slots[2];
    uint64_t uses = 0;
    float lastDrawScale = 1;
};

namespace {

// A setting that affects the layout must be compared here, or a stale layout is returned. Alpha is
// not compared, so a fade alone does not cause a new layout.
bool SameParams(const TextParams& a, const TextParams& b) {
    return a.text == b.text && a.fontSize == b.fontSize && a.bold == b.bold &&
           a.richText == b.richText && a.wrap == b.wrap && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.grey == b.grey &&
           a.outlineWidth == b.outlineWidth && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
           a.box == b.box;
}

}  // namespace

Text::Text() : Component(ComponentKind::Text) {}
Text::~Text() = default;

std::unique_ptr<Component> Text::Clone() const {
    auto c = std::make_unique<Text>();
    c->text = text;
    c->fontSize = fontSize;
    c->bold = bold;
    c->color = color;
    c->hAlign = hAlign;
    c->vAlign = vAlign;
    c->wrap = wrap;
    c->richText = richText;
    c->grey = grey;
    c->raycastTarget = raycastTarget;
    c->outlineColor = outlineColor;
    c->outlineWidth = outlineWidth;
    c->onLinkClicked = onLinkClicked;
    return c;
}

namespace {

// The wrap flag is passed in because PreferredWidth overrides the component's own setting.
TextParams ParamsOf(const Text& t, Vec2 box, bool wrap) {
    TextParams p;
    p.text = t.text;
    p.fontSize = t.fontSize;
    p.bold = t.bold;
    p.richText = t.richText;
    p.wrap = wrap;
    p.color = t.color;
    p.grey = t.grey;
    p.outlineWidth = t.outlineWidth;
    p.hAlign = static_cast<int>(t.hAlign);
    p.vAlign = static_cast<int>(t.vAlign);
    p.box = box;
    return p;
}

}  // namespace

const TextLayout& Text::Layout(float scale, Vec2 box) const {
    const TextLayout& l = LayoutWith(scale, box, wrap);
    cache_->lastDrawScale = scale;
    return l;
}

// The returned reference points into a slot, so later calls with different settings can overwrite
// its contents.
const TextLayout& Text::LayoutWith(float scale, Vec2 box, bool wrapped) const {
    if (!cache_) cache_ = std::make_unique<LayoutCache>();
    const TextParams wanted = ParamsOf(*this, box, wrapped);
    const uint64_t fonts = Fonts::Instance().Generation();
    ++cache_->uses;
    for (auto& slot : cache_->slots) {
        if (slot.valid && slot.scale == scale && slot.fontGeneration == fonts &&
            SameParams(slot.params, wanted)) {
            slot.lastUse = cache_->uses;
            return slot.layout;
        }
    }
    // Slots last used at 5 and 7 give up slot 0. An unused slot has lastUse 0 and so is taken
    // first.
    auto& slot =
        cache_->slots[0].lastUse <= cache_->slots[1].lastUse ? cache_->slots[0] : cache_->slots[1];
    slot.text = text;  // reuses the string's capacity
    slot.params = wanted;
    // The copied params still refer to the component's text; they must refer to the slot's own
    // copy, or editing the text would change the cached key too.
    slot.params.text = slot.text;
    slot.scale = scale;
    slot.fontGeneration = fonts;
    slot.lastUse = cache_->uses;
    slot.valid = true;
    LayoutText(slot.params, scale, slot.layout);  // reuses the slot's buffers
    return slot.layout;
}

float Text::PreferredWidth() const {
    const TextLayout& l = LayoutWith(1, {0, 0}, false);
    return l.contentWidth / l.scale;
}

float Text::PreferredHeight(float width) const {
    const TextLayout& l = LayoutWith(1, {width, 0}, wrap);
    return l.contentHeight / l.scale;
}

std::string Text::LinkAt(Vec2 local) const {
    const Node* node = GetNode();
    if (node == nullptr) return {};
    const Rect r = node->LocalRect();
    const TextLayout& l = LayoutWith(cache_ ? cache_->lastDrawScale : 1.0f, {r.w, r.h}, wrap);
    // Layout pixels run down from the top left, while local y runs up. For a rectangle at (-100,
    // -20) sized 200 by 40 and scale 2, local (-50, 10) becomes (100, 20).
    const Vec2 p{(local.x - r.x) * l.scale, (r.y + r.h - local.y) * l.scale};
    return std::string(l.LinkAt(p));
}

bool Text::ClickLinkAt(Vec2 local) {
    const std::string id = LinkAt(local);
    if (id.empty()) return false;
    // The id is a separate string, so the handler may change this text. A link counts as hit even
    // when no handler is set.
    if (onLinkClicked) onLinkClicked(id);
    return true;
}

}  // namespace engine

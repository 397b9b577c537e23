/*
 * Relates a picture to its node: sizes the node from the picture, fits the picture into the node's
 * rectangle, and looks up the picture's alpha at a local point through that fitted rectangle.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Pictures.h"

namespace engine {

std::unique_ptr<Component> Image::Clone() const {
    auto c = std::make_unique<Image>();
    c->picture = picture;
    c->color = color;
    c->fillAmount = fillAmount;
    c->fillMethod = fillMethod;
    c->grey = grey;
    c->drawWhenEmpty = drawWhenEmpty;
    c->raycastTarget = raycastTarget;
    c->alphaHitThreshold = alphaHitThreshold;
    c->preserveAspect = preserveAspect;
    return c;
}

void Image::SetNativeSize() {
    if (GetNode() == nullptr || picture.empty()) return;
    if (auto size = Pictures::Instance().NativeSize(picture)) GetNode()->SetSize(*size);
}

Rect Image::PictureRect() const {
    if (GetNode() == nullptr) return {};
    const Rect r = GetNode()->LocalRect();
    if (!preserveAspect || picture.empty()) return r;
    const auto native = Pictures::Instance().NativeSize(picture);
    if (!native || native->x <= 0 || native->y <= 0 || r.w <= 0 || r.h <= 0) return r;
    // The smaller ratio lets both sides fit: a 50x50 picture in a 200x100 rectangle gets k = 2, so
    // it covers 100x100 with 50 free at the left and right.
    const float k = std::min(r.w / native->x, r.h / native->y);
    const float w = native->x * k, h = native->y * k;
    return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

float Image::AlphaAt(Vec2 local) const {
    if (GetNode() == nullptr || picture.empty()) return 1.0f;
    const Rect r = PictureRect();
    // The bands that preserveAspect leaves free count as transparent. The size test also guards
    // the divisions below.
    if (r.w <= 0 || r.h <= 0 || !r.Contains(local)) return 0.0f;
    // Pictures count rows from the top; local y grows upwards.
    const Vec2 uv{(local.x - r.x) / r.w, 1.0f - (local.y - r.y) / r.h};
    return Pictures::Instance().AlphaAt(picture, uv).value_or(1.0f);
}

}  // namespace engine

/*
 * Parses hex colours and does the affine arithmetic that needs more than a one-line formula:
 * inverse, bounds and rotation.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Color::Parse(const char* text, Color* out) {
    if (text == nullptr || text[0] != '#') return false;
    const size_t len = std::strlen(text + 1);
    if (len != 6 && len != 8) return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < len / 2; ++i) {
        const int hi = HexDigit(text[1 + 2 * i]);
        const int lo = HexDigit(text[2 + 2 * i]);
        // Returning before the assignment below leaves *out untouched when a later digit is bad.
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    *out = Color{v[0], v[1], v[2], v[3]};
    return true;
}

Affine Affine::Inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the caller gets the identity.
    if (det == 0) return {};
    const float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // Undoing p -> L*p + t gives L⁻¹*q - L⁻¹*t, so the new translation is the old one through the
    // inverted linear part, negated.
    const Vec2 t = r.ApplyVector({tx, ty});
    r.tx = -t.x;
    r.ty = -t.y;
    return r;
}

Rect Affine::Bounds(const Rect& r) const {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one.
    const Vec2 pts[4] = {Apply({r.x, r.y}), Apply({r.x + r.w, r.y}), Apply({r.x, r.y + r.h}),
                         Apply({r.x + r.w, r.y + r.h})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Affine Affine::Rotate(float degrees) {
    const float rad = Radians(degrees);
    const float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace engine

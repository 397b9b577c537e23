#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

// The width of the layout in UI units; its height follows the screen's shape.
inline constexpr float kUiWidth = 720;

// Positions and sizes are in UI units: the layout is kUiWidth units wide, x to the right, y up.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

// A size in whole screen pixels.
struct IntSize {
    int w = 0;
    int h = 0;
    constexpr bool operator==(const IntSize&) const = default;
};

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;
    // "#rrggbb" or "#rrggbbaa"; answers false (and leaves *out alone) on anything else.
    static bool Parse(const char* text, Color* out);
};

// Axis-aligned rectangle: min corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const;
    // The axis-aligned bounds of rectangle `r` after this transform.
    Rect Bounds(const Rect& r) const;
    static constexpr Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine Rotate(float degrees);  // counter-clockwise
};

// Angles are degrees, counter-clockwise, wherever the engine stores or takes one (node rotation,
// tweens, clips, particles, templates); these two are the only conversions, for the trigonometry
// and for a backend that wants radians.
constexpr float Radians(float degrees) {
    return degrees * (std::numbers::pi_v<float> / 180.0f);
}
constexpr float Degrees(float radians) {
    return radians * (180.0f / std::numbers::pi_v<float>);
}

}  // namespace engine

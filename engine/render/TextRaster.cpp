/*
 * Draws a finished layout into memory surfaces, one for the fill and, when there is an outline, a
 * second of the same size. Segments are rendered one by one with the fonts the layout chose and
 * blended at their place relative to the layout's bounds, so both surfaces share one origin.
 */
#include "engine/render/TextRaster.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Fonts.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

// Texts larger than this on a side are cut (no screen shows one).
constexpr int kMaxSide = 8192;

// Straight-alpha "over" of `src` onto `dst` at (ox, oy); both RGBA32. SDL's own blit would darken
// the edges of glyphs drawn onto a transparent surface.
void BlendOver(SDL_Surface* dst, const SDL_Surface* src, int ox, int oy) {
    // Only the overlap of the two surfaces is visited, so glyphs that reach past an edge are cut
    // there.
    const int x0 = std::max(0, ox), y0 = std::max(0, oy);
    const int x1 = std::min(dst->w, ox + src->w), y1 = std::min(dst->h, oy + src->h);
    for (int y = y0; y < y1; ++y) {
        auto* d = static_cast<uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(y) * dst->pitch;
        const auto* s =
            static_cast<const uint8_t*>(src->pixels) + static_cast<ptrdiff_t>(y - oy) * src->pitch;
        for (int x = x0; x < x1; ++x) {
            uint8_t* dp = d + x * 4;
            const uint8_t* sp = s + (x - ox) * 4;
            const int sa = sp[3];
            if (sa == 0) continue;
            const int da = dp[3];
            // An opaque source or an empty target needs no mixing, and copying keeps the source
            // colour exact.
            if (sa == 255 || da == 0) {
                dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2], dp[3] = sp[3];
                continue;
            }
            // White at alpha 128 over black at 128 gives 48896, so the colour is 170 and the alpha
            // 191. It cannot be zero here, as `sa` is above zero.
            const int outA = sa * 255 + da * (255 - sa);  // scaled by 255
            for (int k = 0; k < 3; ++k)
                dp[k] = static_cast<uint8_t>((sp[k] * sa * 255 + dp[k] * da * (255 - sa)) / outA);
            dp[3] = static_cast<uint8_t>(outA / 255);
        }
    }
}

// SDL zeroes the pixels of a new surface, so it starts fully transparent; the pointer is null when
// creation fails.
SurfacePtr Blank(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

}  // namespace

TextSurfaces RasteriseText(const TextLayout& layout) {
    TextSurfaces out;
    const int w = std::min(kMaxSide, static_cast<int>(std::ceil(layout.bounds.w)));
    const int h = std::min(kMaxSide, static_cast<int>(std::ceil(layout.bounds.h)));
    // A layout with missing fonts or without visible text has empty bounds and yields no surfaces.
    if (w <= 0 || h <= 0 || layout.segments.empty()) return out;
    out.fill = Blank(w, h);
    if (layout.outlinePx > 0) out.outline = Blank(w, h);
    // Fill and outline come together or not at all.
    if (!out.fill || (layout.outlinePx > 0 && !out.outline)) return {};

    Fonts& fonts = Fonts::Instance();
    for (const TextLayout::Segment& seg : layout.segments) {
        if (seg.text.empty()) continue;
        // With an outline of 2 and the leftmost segment at 25, the bounds start at 23: the fill
        // lands at 2 and its outline at 0.
        const int x = static_cast<int>(std::lround(seg.x - layout.bounds.x));
        const int y = static_cast<int>(std::lround(seg.y - layout.bounds.y));
        if (out.outline) {
            if (TTF_Font* font = fonts.Get(seg.bold, seg.fontPx, layout.outlinePx)) {
                // An outlined glyph is larger by the outline on every side.
                SurfacePtr glyphs =
                    ToRgba32(TTF_RenderUTF8_Blended(font, seg.text.c_str(), {255, 255, 255, 255}));
                if (glyphs)
                    BlendOver(out.outline.get(), glyphs.get(), x - layout.outlinePx,
                              y - layout.outlinePx);
            }
        }
        if (TTF_Font* font = fonts.Get(seg.bold, seg.fontPx)) {
            const SDL_Color c{seg.color.r, seg.color.g, seg.color.b, seg.color.a};
            SurfacePtr glyphs = ToRgba32(TTF_RenderUTF8_Blended(font, seg.text.c_str(), c));
            if (glyphs) BlendOver(out.fill.get(), glyphs.get(), x, y);
        }
    }
    return out;
}

}  // namespace engine

#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/ParticleBurst.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Pictures.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRaster.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A rendered text that no frame drew for this long is dropped.
constexpr uint64_t kTextIdleFrames = 120;
constexpr uint64_t kSweepEvery = 60;
// How many entries of forgotten texts are kept for texts yet to come.
constexpr size_t kSpareTextEntries = 64;
// A text whose scale keeps changing reuses its texture within this much of its scale; it is made
// again at the exact scale once the scale has stood still for a few frames.
constexpr float kTextScaleSlack = 0.15f;
constexpr uint64_t kTextSettleFrames = 8;
// Picture textures no frame drew since the last one are dropped, least recently drawn first,
// while they all take more than this (the software renderer keeps them in main memory).
constexpr size_t kPictureTextureBudgetBytes = size_t{16} << 20;

// The weights add up to 1, so the result stays within a byte: white remains 255 and pure red
// becomes 76. Alpha is kept.
Color GreyOf(Color c) {
    const auto l = static_cast<uint8_t>(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
    return {l, l, l, c.a};
}

// Clamping comes first, as a value outside 0 to 1 would wrap in the cast. 0.5 gives 127.5, rounded
// to 128.
uint8_t AlphaByte(float a) {
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
}

// A desaturated copy of an RGBA32 surface.
SurfacePtr GreyCopy(const SDL_Surface* src) {
    // The source must already be RGBA32, because the loop addresses the channels by byte position.
    // Rows are stepped by each surface's own pitch, which may be larger than four bytes times the
    // width.
    SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!copy) return nullptr;
    for (int y = 0; y < src->h; ++y) {
        const auto* s =
            static_cast<const uint8_t*>(src->pixels) + static_cast<ptrdiff_t>(y) * src->pitch;
        auto* d = static_cast<uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch;
        for (int x = 0; x < src->w; ++x) {
            const Color g = GreyOf({s[x * 4], s[x * 4 + 1], s[x * 4 + 2], s[x * 4 + 3]});
            d[x * 4] = g.r, d[x * 4 + 1] = g.g, d[x * 4 + 2] = g.b, d[x * 4 + 3] = g.a;
        }
    }
    return copy;
}

}  // namespace

struct SdlRenderer::State {
    // Declaration order is destruction order in reverse: textures go before their renderer, the
    // renderer before its target surface.
    SdlWindow* window = nullptr;
    SurfacePtr target;  // headless only
    SdlRendererPtr renderer;
    // Plain rectangles stretch a white texture. It has a few texels so that the software
    // renderer, which scales the source rectangle when it clips, never rounds it to nothing.
    TexturePtr white;
    // Picture textures by the raster's id and whether greyed.
    struct PictureTexture {
        TexturePtr texture;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        int w = 0, h = 0;
    };
    std::map<std::pair<uint64_t, bool>, PictureTexture> pictures;
    size_t pictureBytes = 0;
    uint64_t picturesGeneration = 0;
    struct TextEntry {
        uint64_t serial = 0;
        TexturePtr fill;
        TexturePtr outline;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
        float scale = 0;       // the scale the textures were made for
        float lastWanted = 0;  // the scale asked for last, and the frame it changed
        uint64_t wantedSince = 0;
    };
    using TextMap = std::unordered_map<const Text*, TextEntry>;
    TextMap texts;
    // Entries of texts no longer drawn, kept (textures dropped) for the next text that appears,
    // so that texts coming and going, like pooled floating labels, allocate no map entries.
    std::vector<TextMap::node_type> spareTexts;
    // Counts drawn frames and dates the text entries. Zero means nothing has been drawn on the
    // current target, which SaveScreenshot relies on.
    uint64_t frame = 0;
    // Remembered by Render so that SaveScreenshot can draw the scene again; it yields null once
    // the node is gone.
    NodeRef lastRoot;
    IntSize output{};
    float ppu = 1;
    std::vector<SDL_Vertex> vertices;  // reused for radial fills
    std::vector<int> indices;
    // Stack of nested clips in pixels. An entry is already cut down to the one below it, so the
    // top alone describes the visible area.
    std::vector<SDL_Rect> clips;

    State() { spareTexts.reserve(kSpareTextEntries); }
    void DropTextures() {
        pictures.clear();
        pictureBytes = 0;
        texts.clear();
        spareTexts.clear();
        white.reset();
    }
    TextEntry& TextEntryFor(const Text* text) {
        if (auto it = texts.find(text); it != texts.end()) return it->second;
        if (spareTexts.empty()) return texts[text];
        TextMap::node_type node = std::move(spareTexts.back());
        spareTexts.pop_back();
        node.key() = text;
        node.mapped() = TextEntry{};
        return texts.insert(std::move(node)).position->second;
    }
    // Drops picture textures this frame did not draw while they all take more than the budget.
    void TrimPictures() {
        while (pictureBytes > kPictureTextureBudgetBytes) {
            auto oldest = pictures.end();
            for (auto it = pictures.begin(); it != pictures.end(); ++it)
                if (it->second.lastFrame < frame &&
                    (oldest == pictures.end() || it->second.lastFrame < oldest->second.lastFrame))
                    oldest = it;
            if (oldest == pictures.end()) return;
            pictureBytes -= oldest->second.bytes;
            pictures.erase(oldest);
        }
    }
    // Forgets the texts no frame drew for a while.
    void SweepTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.lastFrame + kTextIdleFrames >= frame) {
                ++it;
                continue;
            }
            TextMap::node_type node = texts.extract(it++);
            if (spareTexts.size() < kSpareTextEntries) {
                node.mapped() = TextEntry{};  // its textures go now
                spareTexts.push_back(std::move(node));
            }
        }
    }
    bool MakeWhite() {
        SurfacePtr px(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
        if (!px) return false;
        SDL_FillRect(px.get(), nullptr, 0xFFFFFFFFu);
        white.reset(SDL_CreateTextureFromSurface(renderer.get(), px.get()));
        if (white) SDL_SetTextureBlendMode(white.get(), SDL_BLENDMODE_BLEND);
        return white != nullptr;
    }
};

namespace {

// One frame's drawing: walks the tree and issues the draw calls.
class Painter {
  public:
    Painter(SdlRenderer::State& s, SdlRenderer::FrameStats& stats) : s_(s), stats_(stats) {}

    // Draws `n` and its subtree. `screen` maps world UI units to pixels; each node's world
    // matrix comes from its cache, so a still scene costs no trigonometry. Each component is
    // drawn through one switch on its kind.
    void DrawNode(const Node& n, const Affine& screen, float alpha) {
        if (!n.ActiveSelf() || n.IsDestroyed()) return;
        bool clipsChildren = false;
        for (size_t i = 0; i < n.ComponentCount(); ++i) {
            const Component* c = n.ComponentAt(i);
            if (!c->Enabled()) continue;
            if (c->Kind() == ComponentKind::CanvasGroup)
                alpha *= std::clamp(static_cast<const CanvasGroup*>(c)->alpha, 0.0f, 1.0f);
            else if (c->Kind() == ComponentKind::ScrollList || c->Kind() == ComponentKind::RectMask)
                clipsChildren = true;
        }
        if (alpha <= 0.002f) return;
        const Affine m = screen * n.WorldMatrix();
        for (size_t i = 0; i < n.ComponentCount(); ++i) {
            const Component* c = n.ComponentAt(i);
            if (!c->Enabled()) continue;
            switch (c->Kind()) {
                case ComponentKind::Image:
                    DrawImage(*static_cast<const Image*>(c), m, alpha);
                    break;
                case ComponentKind::Text:
                    DrawText(*static_cast<const Text*>(c), m, alpha);
                    break;
                case ComponentKind::ParticleBurst:
                    DrawParticles(*static_cast<const ParticleBurst*>(c), m, alpha);
                    break;
                case ComponentKind::Other:
                case ComponentKind::Behaviour:
                case ComponentKind::CanvasGroup:
                case ComponentKind::ScrollList:
                case ComponentKind::RectMask:
                    break;  // nothing of their own to draw
            }
        }
        // A scroll list shows its items, and a mask its subtree, only inside its own rectangle.
        const bool clipped = clipsChildren && PushClip(n.LocalRect(), m);
        for (size_t i = 0; i < n.ChildCount(); ++i) DrawNode(*n.Child(i), screen, alpha);
        if (clipped) PopClip();
    }

  private:
    SDL_Renderer* R() const { return s_.renderer.get(); }

    // The texture of `picture` drawn at `px` pixels (greyed when asked), made when missing; the
    // picture's raster is released once copied, so that only the texture holds its pixels.
    const SdlRenderer::State::PictureTexture* TextureFor(const std::string& picture, Vec2 px,
                                                         bool grey) {
        Pictures& pics = Pictures::Instance();
        uint64_t id = pics.IdFor(picture, px);
        if (id == 0) return nullptr;
        if (auto it = s_.pictures.find({id, grey}); it != s_.pictures.end()) {
            it->second.lastFrame = s_.frame;
            return &it->second;
        }
        const SDL_Surface* surface = pics.ForDrawing(picture, px, &id);
        if (surface == nullptr) return nullptr;
        SurfacePtr greyed;
        if (grey) greyed = GreyCopy(surface);
        const SDL_Surface* src = grey ? greyed.get() : surface;
        TexturePtr tex;
        if (src != nullptr)
            tex.reset(SDL_CreateTextureFromSurface(R(), const_cast<SDL_Surface*>(src)));
        const int w = surface->w, h = surface->h;
        pics.Release(picture, px);
        if (!tex) {
            Log::WarnOnce(fmt::format("renderer: texture could not be made: {}", SDL_GetError()));
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
        ++stats_.texturesMade;
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        s_.pictureBytes += bytes;
        SdlRenderer::State::PictureTexture entry{std::move(tex), bytes, s_.frame, w, h};
        return &s_.pictures.emplace(std::make_pair(id, grey), std::move(entry)).first->second;
    }

    // Draws `tex` (or its `src` part) over the local rectangle `r` under the screen transform
    // `m`, rotated and mirrored as `m` says.
    void Quad(SDL_Texture* tex, const SDL_Rect* src, const Rect& r, const Affine& m, Color tint,
              uint8_t alpha) {
        const Vec2 ex = m.ApplyVector({1, 0});
        const Vec2 ey = m.ApplyVector({0, 1});
        const float w = r.w * ex.Length(), h = r.h * ey.Length();
        if (!(w > 0.01f) || !(h > 0.01f) || alpha == 0) return;
        const Vec2 c = m.Apply({r.x + r.w / 2, r.y + r.h / 2});
        const float reach = 0.5f * std::sqrt(w * w + h * h);
        if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > static_cast<float>(s_.output.w) ||
            c.y - reach > static_cast<float>(s_.output.h))
            return;
        const float angle = std::atan2(ex.y, ex.x);
        // The picture's top edge must face the local "up"; SDL puts it along the rotated -y.
        const Vec2 sdlUp{std::sin(angle), -std::cos(angle)};
        const bool mirrored = sdlUp.x * ey.x + sdlUp.y * ey.y < 0;
        const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        const float degrees = Degrees(angle);
        const bool straight = std::fabs(degrees) < 0.01f && !mirrored;
        if (straight && tex == s_.white.get()) {
            // A plain rectangle is a fill: far cheaper than stretching a texture in software.
            // Opaque fills need no blending, which the software renderer does per pixel.
            SDL_SetRenderDrawBlendMode(R(),
                                       alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(R(), tint.r, tint.g, tint.b, alpha);
            SDL_RenderFillRectF(R(), &dst);
            ++stats_.drawCalls;
            return;
        }
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, alpha);
        if (straight) {
            SDL_RenderCopyF(R(), tex, src, &dst);
        } else {
            SDL_RenderCopyExF(R(), tex, src, &dst, degrees, nullptr,
                              mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        }
        ++stats_.drawCalls;
    }

    void DrawImage(const Image& image, const Affine& m, float alpha) {
        const float a = alpha * static_cast<float>(image.color.a) / 255.0f;
        if (a <= 0.002f) return;
        Rect r = image.PictureRect();
        if (r.w <= 0 || r.h <= 0) return;
        SDL_Texture* tex = nullptr;
        int tw = 1, th = 1;
        if (image.picture.empty()) {
            if (!image.drawWhenEmpty) return;
            tex = s_.white.get();
        } else {
            const Vec2 px{r.w * m.ApplyVector({1, 0}).Length(),
                          r.h * m.ApplyVector({0, 1}).Length()};
            const SdlRenderer::State::PictureTexture* t = TextureFor(image.picture, px, image.grey);
            if (t == nullptr) return;
            tex = t->texture.get();
            tw = t->w;
            th = t->h;
        }
        if (tex == nullptr) return;
        const Color tint = image.grey ? GreyOf(image.color) : image.color;
        const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
        const bool plain = image.picture.empty();
        switch (image.fillMethod) {
            case Image::FillMethod::None:
                return Quad(tex, nullptr, r, m, tint, AlphaByte(a));
            case Image::FillMethod::Horizontal: {
                // Filled from the left edge.
                const SDL_Rect src{0, 0, static_cast<int>(std::lround(tw * f)), th};
                if (f <= 0 || (!plain && src.w <= 0)) return;
                r.w *= f;
                return Quad(tex, plain ? nullptr : &src, r, m, tint, AlphaByte(a));
            }
            case Image::FillMethod::Vertical: {
                // Filled from the bottom edge.
                const int h = static_cast<int>(std::lround(th * f));
                const SDL_Rect src{0, th - h, tw, h};
                if (f <= 0 || (!plain && h <= 0)) return;
                r.h *= f;
                return Quad(tex, plain ? nullptr : &src, r, m, tint, AlphaByte(a));
            }
            case Image::FillMethod::Radial:
                return Radial(tex, r, m, tint, AlphaByte(a), f);
        }
    }

    // Clockwise from the top, as a fan of triangles from the centre to the rectangle's edge.
    void Radial(SDL_Texture* tex, const Rect& r, const Affine& m, Color tint, uint8_t alpha,
                float fill) {
        if (fill <= 0) return;
        // A full circle is the whole rectangle, which Quad can draw without a fan.
        if (fill >= 1) return Quad(tex, nullptr, r, m, tint, alpha);
        const float hw = r.w / 2, hh = r.h / 2;
        const Vec2 centre{r.x + hw, r.y + hh};
        const float end = fill * 2 * std::numbers::pi_v<float>;
        // Angle from straight up to the top right corner, 45 degrees for a square. The other three
        // follow by symmetry, in clockwise order.
        const float corner = std::atan2(hw, hh);
        const float pi = std::numbers::pi_v<float>;
        const float corners[4] = {corner, pi - corner, pi + corner, 2 * pi - corner};

        auto edgePoint = [&](float angle) {
            // Sine for x and cosine for y make angle 0 point up and growing angles turn clockwise.
            const Vec2 d{std::sin(angle), std::cos(angle)};
            const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
            const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
            const float t = std::min(tx, ty);
            return Vec2{centre.x + d.x * t, centre.y + d.y * t};
        };
        auto vertex = [&](Vec2 local) {
            const Vec2 p = m.Apply(local);
            SDL_Vertex v;
            v.position = {p.x, p.y};
            v.color = {tint.r, tint.g, tint.b, alpha};
            // Local y grows upwards but texture rows grow downwards, hence the 1 minus.
            v.tex_coord = {(local.x - r.x) / r.w, 1.0f - (local.y - r.y) / r.h};
            return v;
        };
        // Clearing keeps the allocated memory, so later radial fills can reuse it.
        s_.vertices.clear();
        s_.indices.clear();
        s_.vertices.push_back(vertex(centre));
        s_.vertices.push_back(vertex(edgePoint(0)));
        // Corners passed by the sweep must become points of their own, or the fan would cut
        // straight across them. A square filled to a half passes two, giving centre, top, two
        // corners and bottom: five vertices and three triangles.
        for (float c : corners)
            if (c < end) s_.vertices.push_back(vertex(edgePoint(c)));
        s_.vertices.push_back(vertex(edgePoint(end)));
        for (int i = 1; i + 1 < static_cast<int>(s_.vertices.size()); ++i) {
            s_.indices.push_back(0);
            s_.indices.push_back(i);
            s_.indices.push_back(i + 1);
        }
        // Tint and alpha travel in the vertices, so the values an earlier Quad left on the texture
        // are set back to neutral.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderGeometry(R(), tex, s_.vertices.data(), static_cast<int>(s_.vertices.size()),
                           s_.indices.data(), static_cast<int>(s_.indices.size()));
        ++stats_.drawCalls;
    }

    void DrawText(const Text& text, const Affine& m, float alpha) {
        if (text.text.empty()) return;
        const float a = alpha * static_cast<float>(text.color.a) / 255.0f;
        if (a <= 0.002f) return;
        const Rect box = text.GetNode()->LocalRect();
        const float scale =
            std::max(m.ApplyVector({1, 0}).Length(), m.ApplyVector({0, 1}).Length());
        if (!(scale > 0)) return;
        auto& entry = s_.TextEntryFor(&text);
        entry.lastFrame = s_.frame;
        if (scale != entry.lastWanted) {
            entry.lastWanted = scale;
            entry.wantedSince = s_.frame;
        }
        // While the scale is moving (a pulse, a pop-in) the texture made for a nearby scale is
        // drawn stretched; once it has settled the text is made again, sharp, at the exact scale.
        const bool moving = s_.frame - entry.wantedSince < kTextSettleFrames;
        const bool near = entry.scale > 0 && std::fabs(scale / entry.scale - 1) < kTextScaleSlack;
        const float layoutScale = moving && near ? entry.scale : scale;
        const TextLayout& layout = text.Layout(layoutScale, {box.w, box.h});
        if (layout.segments.empty()) return;

        if (entry.serial != layout.serial) {
            entry.scale = layoutScale;
            // A layout is made again only when the text, its settings or its scale changed.
            entry.serial = layout.serial;
            TextSurfaces surfaces = RasteriseText(layout);
            entry.fill.reset();
            entry.outline.reset();
            entry.w = entry.h = 0;
            if (surfaces.fill) {
                entry.w = surfaces.fill->w;
                entry.h = surfaces.fill->h;
                entry.fill.reset(SDL_CreateTextureFromSurface(R(), surfaces.fill.get()));
                if (surfaces.outline)
                    entry.outline.reset(SDL_CreateTextureFromSurface(R(), surfaces.outline.get()));
                for (SDL_Texture* t : {entry.fill.get(), entry.outline.get()}) {
                    if (t == nullptr) continue;
                    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                }
            }
            ++stats_.textsRendered;
        }
        if (!entry.fill) return;
        // The texture covers the layout's bounds, measured from the box's top-left corner.
        const float w = static_cast<float>(entry.w) / layout.scale;
        const float h = static_cast<float>(entry.h) / layout.scale;
        const float left = box.x + layout.bounds.x / layout.scale;
        const float top = box.y + box.h - layout.bounds.y / layout.scale;
        const Rect r{left, top - h, w, h};
        if (entry.outline) {
            const Color oc = text.grey ? GreyOf(text.outlineColor) : text.outlineColor;
            Quad(entry.outline.get(), nullptr, r, m, oc,
                 AlphaByte(a * static_cast<float>(oc.a) / 255.0f));
        }
        Quad(entry.fill.get(), nullptr, r, m, Color{255, 255, 255, 255}, AlphaByte(a));
    }

    void DrawParticles(const ParticleBurst& burst, const Affine& m, float alpha) {
        if (burst.picture.empty()) return;
        const Rect r{-burst.particleSize.x / 2, -burst.particleSize.y / 2, burst.particleSize.x,
                     burst.particleSize.y};
        for (const Particle& p : burst.Particles()) {
            const float a = alpha * p.alpha;
            if (a <= 0.002f || p.scale <= 0) continue;
            const Affine pm = m * Affine::Translate(p.position) * Affine::Rotate(p.rotation) *
                              Affine::Scale({p.scale, p.scale});
            const Vec2 px{r.w * pm.ApplyVector({1, 0}).Length(),
                          r.h * pm.ApplyVector({0, 1}).Length()};
            const SdlRenderer::State::PictureTexture* t = TextureFor(burst.picture, px, false);
            if (t == nullptr) return;
            Quad(t->texture.get(), nullptr, r, pm, Color{255, 255, 255, 255}, AlphaByte(a));
        }
    }

    // SDL clips to upright rectangles, so the four transformed corners are reduced to their
    // bounding box; a turned list therefore shows slightly more than its own shape.
    bool PushClip(const Rect& local, const Affine& m) {
        const Vec2 pts[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
                             m.Apply({local.x, local.y + local.h}),
                             m.Apply({local.x + local.w, local.y + local.h})};
        float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
        for (const Vec2& p : pts) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // Rounded outwards so that partly covered pixels stay visible: from 10.3 to 20.2 becomes
        // 10 to 21, a width of 11.
        SDL_Rect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
        clip.w = std::max(0, static_cast<int>(std::ceil(x1)) - clip.x);
        clip.h = std::max(0, static_cast<int>(std::ceil(y1)) - clip.y);
        if (!s_.clips.empty()) {
            SDL_Rect both{};
            // Without overlap an empty rectangle is still pushed. PopClip then stays in balance,
            // and lists nested deeper remain empty too.
            if (!SDL_IntersectRect(&clip, &s_.clips.back(), &both)) both = {clip.x, clip.y, 0, 0};
            clip = both;
        }
        s_.clips.push_back(clip);
        // SDL treats an empty clip as "no clip"; a 1-pixel-off-screen one hides everything.
        const SDL_Rect applied = clip.w > 0 && clip.h > 0 ? clip : SDL_Rect{-2, -2, 1, 1};
        SDL_RenderSetClipRect(R(), &applied);
        return true;
    }

    // Must match one PushClip. It brings back the enclosing clip with the same off-screen
    // substitute for an empty one, or removes clipping at the outermost level.
    void PopClip() {
        s_.clips.pop_back();
        if (s_.clips.empty()) {
            SDL_RenderSetClipRect(R(), nullptr);
        } else {
            const SDL_Rect& c = s_.clips.back();
            const SDL_Rect applied = c.w > 0 && c.h > 0 ? c : SDL_Rect{-2, -2, 1, 1};
            SDL_RenderSetClipRect(R(), &applied);
        }
    }

    SdlRenderer::State& s_;
    SdlRenderer::FrameStats& stats_;
};

}  // namespace

SdlRenderer::SdlRenderer(Key, std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here because State is a complete type only in this file, and destroying it needs that.
SdlRenderer::~SdlRenderer() = default;

// Tries an accelerated renderer, then a software one, and returns null when neither works or the
// white texture cannot be made. The window is not owned and must outlive the result.
std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SdlWindow& window) {
    auto state = std::make_unique<State>();
    state->window = &window;
    // SDL reads this hint while creating a renderer, so it has to be set beforehand.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    state->renderer.reset(SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_ACCELERATED));
    if (!state->renderer) {
        Log::Warn("renderer: no accelerated renderer ({}), drawing in software", SDL_GetError());
        state->renderer.reset(SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!state->renderer || !state->MakeWhite()) {
        Log::Error("renderer: could not be made for the window: {}", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(Key{}, std::move(state));
}

// Draws into a surface in memory, so no window is needed. Sizes below 1 are raised to 1.
std::unique_ptr<SdlRenderer> SdlRenderer::Headless(int width, int height) {
    auto state = std::make_unique<State>();
    state->target.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height),
                                                       32, SDL_PIXELFORMAT_RGBA32));
    if (state->target) state->renderer.reset(SDL_CreateSoftwareRenderer(state->target.get()));
    if (!state->renderer || !state->MakeWhite()) {
        Log::Error("renderer: headless surface could not be made: {}", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(Key{}, std::move(state));
}

// Applies to the headless case; a renderer made for a window follows that window's size. An
// unchanged size returns early and keeps the cached textures.
void SdlRenderer::SetScreen(IntSize pixels, Vec2 uiSize) {
    State& s = *state_;
    if (s.window != nullptr || pixels.w <= 0 || pixels.h <= 0) return;
    if (s.target && s.target->w == pixels.w && s.target->h == pixels.h) return;
    // The new surface and renderer are both made before the old ones are touched, so a failure
    // leaves the renderer usable at its former size.
    SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, pixels.w, pixels.h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!target) {
        Log::Error("renderer: headless surface of {}x{} could not be made", pixels.w, pixels.h);
        return;
    }
    SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    if (!renderer) {
        Log::Error("renderer: headless renderer could not be made: {}", SDL_GetError());
        return;
    }
    // Textures belong to the renderer that made them.
    s.DropTextures();
    // Assigned before target: this destroys the old renderer while the surface it draws to still
    // exists.
    s.renderer = std::move(renderer);
    s.target = std::move(target);
    s.MakeWhite();
    // The new surface holds no picture yet. Counting from zero is fine for the text entries, as
    // they were just dropped.
    s.frame = 0;
}

IntSize SdlRenderer::PixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(state_->renderer.get(), &w, &h);
    return {w, h};
}

float SdlRenderer::PixelsPerUnit() const {
    return static_cast<float>(PixelSize().w) / kUiWidth;
}

// A text counts once even if it has both a fill and an outline. The white texture is left out.
size_t SdlRenderer::CachedTextures() const {
    return state_->pictures.size() + state_->texts.size();
}

void SdlRenderer::DrawFrame(const Node& root) {
    State& s = *state_;
    if (Pictures::Instance().Generation() != s.picturesGeneration) {
        s.pictures.clear();
        s.pictureBytes = 0;
        s.picturesGeneration = Pictures::Instance().Generation();
    }
    stats_ = {};
    s.output = PixelSize();
    s.ppu = static_cast<float>(s.output.w) / kUiWidth;
    SDL_RenderSetClipRect(s.renderer.get(), nullptr);
    SDL_SetRenderDrawBlendMode(s.renderer.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer.get(), clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(s.renderer.get());

    // World UI units (origin at the centre, y up) -> pixels (origin top-left, y down).
    const Affine screen{s.ppu,
                        0,
                        0,
                        -s.ppu,
                        static_cast<float>(s.output.w) / 2,
                        static_cast<float>(s.output.h) / 2};
    s.clips.clear();
    Painter(s, stats_).DrawNode(root, screen, 1.0f);
    SDL_RenderSetClipRect(s.renderer.get(), nullptr);

    s.TrimPictures();
    Pictures::Instance().Trim();
    ++s.frame;
    if (s.frame % kSweepEvery == 0) s.SweepTexts();
}

void SdlRenderer::Render(const Node& root) {
    state_->lastRoot = NodeRef(&root);
    DrawFrame(root);
    SDL_RenderPresent(state_->renderer.get());
}

// When headless, the target surface already holds the last frame and is saved directly. With a
// window the scene is drawn once more, which also advances the frame count and replaces the
// statistics.
bool SdlRenderer::SaveScreenshot(const std::string& path) {
    State& s = *state_;
    if (s.frame == 0) {
        Log::Error("screenshot \"{}\": nothing has been drawn yet", path);
        return false;
    }
    SurfacePtr shot;
    // Null with a window, where shot takes its place once the pixels have been read.
    SDL_Surface* image = s.target.get();
    if (s.window != nullptr) {
        // A shown frame cannot be read back: draw the last scene again and read it first.
        const Node* root = s.lastRoot.Get();
        if (root == nullptr) {
            Log::Error("screenshot \"{}\": the scene is gone", path);
            return false;
        }
        DrawFrame(*root);
        const IntSize size = s.output;
        shot.reset(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGBA32));
        if (!shot || SDL_RenderReadPixels(s.renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                          shot->pixels, shot->pitch) != 0) {
            Log::Error("screenshot \"{}\": the frame could not be read: {}", path, SDL_GetError());
            // The redrawn frame is presented on failure as well, so it is shown just as after a
            // successful read.
            SDL_RenderPresent(s.renderer.get());
            return false;
        }
        SDL_RenderPresent(s.renderer.get());
        image = shot.get();
    } else {
        // Make sure every queued draw has reached the surface.
        SDL_RenderFlush(s.renderer.get());
    }
    if (IMG_SavePNG(image, path.c_str()) != 0) {
        Log::Error("screenshot \"{}\" could not be written: {}", path, IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine

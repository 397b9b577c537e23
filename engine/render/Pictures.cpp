/*
 * Keeps decoded pictures in one cache, keyed by path or given name, and hands out RGBA surfaces
 * that the cache owns. Lookups go through Load, which first empties the cache if Resources has
 * moved on, then reuses an entry or reads and decodes the file; AddFromBytes fills the same cache
 * from memory. ForDrawing adds further SVG rasters on demand, while the size and alpha queries use
 * the native one. Freeing surfaces raises a generation number, so a caller that caches by surface
 * address must compare it before using an old pointer.
 */
#include "engine/render/Pictures.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SdlHandles.h"
#include "engine/resources/Files.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Rasters are made at most this large on a side: beyond that a picture is drawn upscaled.
constexpr float kMaxRasterSide = 4096;
constexpr int kStepsPerDoubling = 4;

// Rounds up to quarter powers of two: for 1.5, 4 * log2 is about 2.34, which gives step 3 and a
// scale of about 1.68. Small scales give negative steps, so reduced drawings get their own smaller
// rasters. The value must be positive and finite.
int StepIndex(float wanted) {
    // The small epsilon keeps exact steps (1, 2, 0.5 ...) on themselves despite rounding.
    return static_cast<int>(std::ceil(kStepsPerDoubling * std::log2(wanted) - 1e-4f));
}

float StepToScale(int step) {
    return std::exp2(static_cast<float>(step) / kStepsPerDoubling);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// While ok is false the other fields are not to be used. Such an entry still stays in the map, so
// a failed path is not read again until the cache is cleared or the name is replaced.
struct Pictures::Entry {
    bool ok = false;
    bool svg = false;
    std::vector<uint8_t> svgData;  // kept to rasterise at other sizes
    Vec2 native{};
    SurfacePtr nativeRaster;
    std::map<int, SurfacePtr> rasters;  // SVG rasters by step index (step 0 is nativeRaster)
};

Pictures& Pictures::Instance() {
    static Pictures instance;
    return instance;
}

Pictures::Pictures() = default;
Pictures::~Pictures() = default;

float Pictures::StepScale(float wanted) {
    // The negated test also catches NaN, which must not reach the cast to int.
    if (!(wanted > 0) || !std::isfinite(wanted)) return 1;
    return StepToScale(StepIndex(wanted));
}

void Pictures::Clear() {
    entries_.clear();
    ++generation_;
}

uint64_t Pictures::Generation() {
    WatchResources();
    return generation_;
}

void Pictures::WatchResources() {
    const uint64_t g = Resources::Instance().Generation();
    if (g == resourcesGeneration_) return;
    resourcesGeneration_ = g;
    // An empty cache has no surfaces to free, so the generation can stay as it is.
    if (!entries_.empty()) Clear();
}

Pictures::Entry* Pictures::Load(std::string_view path) {
    WatchResources();
    if (auto it = entries_.find(path); it != entries_.end()) return it->second.get();
    auto entry = std::make_unique<Entry>();
    Entry* e = entry.get();
    // Stored before the file is looked up, so that a failure is remembered too. The map holds
    // pointers, so e stays valid while other entries are added.
    entries_.emplace(std::string(path), std::move(entry));

    const auto file = Resources::Instance().Resolve(path, {".svg", ".png"});
    if (!file) {
        if (Resources::IsSafePath(path))
            Log::WarnOnce(fmt::format("picture \"{}\" not found", path));
        return e;
    }
    auto bytes = ReadFileBytes(*file);
    if (!bytes || bytes->empty()) {
        Log::WarnOnce(fmt::format("picture \"{}\" could not be read ({})", path, *file));
        return e;
    }
    if (!Decode(*e, std::move(*bytes), EndsWith(*file, ".svg")))
        Log::WarnOnce(fmt::format("picture \"{}\" could not be decoded ({}): {}", path, *file,
                                  IMG_GetError()));
    return e;
}

bool Pictures::Decode(Entry& e, std::vector<uint8_t> bytes, bool svgByName) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    // The stream reads straight from bytes without copying them, so they may be moved into the
    // entry only after it is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return false;
    e.svg = svgByName || IMG_isSVG(rw) != 0;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    // At its own size: an SVG's width and height, a PNG's pixels.
    e.nativeRaster = ToRgba32(e.svg ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    if (!e.nativeRaster || e.nativeRaster->w <= 0 || e.nativeRaster->h <= 0) {
        e.nativeRaster.reset();
        return false;
    }
    e.ok = true;
    e.native = {static_cast<float>(e.nativeRaster->w), static_cast<float>(e.nativeRaster->h)};
    if (e.svg) e.svgData = std::move(bytes);
    return true;
}

bool Pictures::AddFromBytes(std::string_view name, const void* bytes, size_t size) {
    WatchResources();
    auto entry = std::make_unique<Entry>();
    const auto* p = static_cast<const uint8_t*>(bytes);
    // There is no file name to go by, so the content decides whether this is an SVG. A failed
    // decode still replaces the old picture of that name.
    const bool ok = p != nullptr && Decode(*entry, std::vector<uint8_t>(p, p + size), false);
    if (!ok) Log::Warn("picture \"{}\": the bytes given are not a picture", name);
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        entries_.emplace(std::string(name), std::move(entry));
    } else {
        it->second = std::move(entry);
        // Surfaces were freed: renderers must not match textures by their addresses any more.
        ++generation_;
    }
    return ok;
}

std::optional<Vec2> Pictures::NativeSize(std::string_view path) {
    const Entry* e = Load(path);
    if (!e->ok) return std::nullopt;
    return e->native;
}

const SDL_Surface* Pictures::ForDrawing(std::string_view path, Vec2 pixelSize) {
    Entry* e = Load(path);
    if (!e->ok) return nullptr;
    if (!e->svg) return e->nativeRaster.get();
    const float wanted = std::max(pixelSize.x / e->native.x, pixelSize.y / e->native.y);
    if (!(wanted > 0) || !std::isfinite(wanted)) return e->nativeRaster.get();
    int step = StepIndex(wanted);
    // With a longest side of 1000 and a wanted scale of 4.5, step 9 would need about 4757 pixels,
    // so the loop falls back to step 8, which needs 4000.
    const float longest = std::max(e->native.x, e->native.y);
    while (step > 0 && longest * StepToScale(step) > kMaxRasterSide) --step;
    if (step == 0) return e->nativeRaster.get();
    if (auto it = e->rasters.find(step); it != e->rasters.end()) return it->second.get();

    const float k = StepToScale(step);
    const int w = std::max(1, static_cast<int>(std::ceil(e->native.x * k)));
    const int h = std::max(1, static_cast<int>(std::ceil(e->native.y * k)));
    SDL_RWops* rw = SDL_RWFromConstMem(e->svgData.data(), static_cast<int>(e->svgData.size()));
    SurfacePtr raster = ToRgba32(IMG_LoadSizedSVG_RW(rw, w, h));
    SDL_RWclose(rw);
    // Should the sized raster fail (memory), the native one still draws, only blurrier.
    if (!raster) return e->nativeRaster.get();
    return e->rasters.emplace(step, std::move(raster)).first->second.get();
}

std::optional<float> Pictures::AlphaAt(std::string_view path, Vec2 uv) {
    const Entry* e = Load(path);
    if (!e->ok || !std::isfinite(uv.x) || !std::isfinite(uv.y)) return std::nullopt;
    const SDL_Surface* s = e->nativeRaster.get();
    // A coordinate of exactly 1 would land one past the last column, hence the clamp: a width of
    // 100 gives columns 0 to 99.
    const int px = std::clamp(static_cast<int>(uv.x * static_cast<float>(s->w)), 0, s->w - 1);
    const int py = std::clamp(static_cast<int>(uv.y * static_cast<float>(s->h)), 0, s->h - 1);
    // RGBA32 keeps the bytes R, G, B, A in memory order; our own surfaces need no locking.
    const auto* row =
        static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(py) * s->pitch;
    return static_cast<float>(row[px * 4 + 3]) / 255.0f;
}

// Looks without loading, so a path that nobody has asked for yet counts as 0.
size_t Pictures::RasterCount(std::string_view path) const {
    auto it = entries_.find(path);
    if (it == entries_.end() || !it->second->ok) return 0;
    return 1 + it->second->rasters.size();
}

}  // namespace engine

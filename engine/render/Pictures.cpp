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
// SVG rasters not asked for since the last trim are freed, least recently used first, while all
// of them together take more than this.
constexpr size_t kRasterBudgetBytes = size_t{16} << 20;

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

struct Pictures::Raster {
    SurfacePtr surface;
    uint64_t id = 0;
    uint64_t lastUse = 0;
};

struct Pictures::Entry {
    bool ok = false;
    bool svg = false;
    std::vector<uint8_t> svgData;  // kept to rasterise at any size
    Vec2 native{};
    Raster nativeRaster;            // a PNG's or JPEG's only raster (an SVG's is in rasters)
    std::map<int, Raster> rasters;  // SVG rasters by step index, made when asked for
};

namespace {

size_t BytesOf(const SDL_Surface* s) {
    return static_cast<size_t>(s->h) * static_cast<size_t>(s->pitch);
}

}  // namespace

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
    rasterBytes_ = 0;
    ++generation_;
}

void Pictures::Trim() {
    const uint64_t now = useTick_++;
    while (rasterBytes_ > kRasterBudgetBytes) {
        // The least recently used SVG raster not asked for since the last trim.
        std::map<int, Raster>* owner = nullptr;
        std::map<int, Raster>::iterator oldest;
        for (auto& [path, e] : entries_)
            for (auto it = e->rasters.begin(); it != e->rasters.end(); ++it)
                if (it->second.surface && it->second.lastUse < now &&
                    (owner == nullptr || it->second.lastUse < oldest->second.lastUse)) {
                    owner = &e->rasters;
                    oldest = it;
                }
        if (owner == nullptr) return;
        rasterBytes_ -= BytesOf(oldest->second.surface.get());
        oldest->second.surface.reset();
    }
}

size_t Pictures::RasterBytes() const {
    return rasterBytes_;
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
    if (e->nativeRaster.surface) e->nativeRaster.id = nextRasterId_++;
    return e;
}

bool Pictures::Decode(Entry& e, std::vector<uint8_t> bytes, bool svgByName) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return false;
    e.svg = svgByName || IMG_isSVG(rw) != 0;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    // At its own size: an SVG's width and height, a PNG's pixels.
    SurfacePtr raster = ToRgba32(e.svg ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    if (!raster || raster->w <= 0 || raster->h <= 0) return false;
    e.ok = true;
    e.native = {static_cast<float>(raster->w), static_cast<float>(raster->h)};
    // An SVG is rasterised again at the sizes it is drawn; this one only told its size.
    if (e.svg)
        e.svgData = std::move(bytes);
    else
        e.nativeRaster.surface = std::move(raster);
    return true;
}

bool Pictures::AddFromBytes(std::string_view name, const void* bytes, size_t size) {
    WatchResources();
    auto entry = std::make_unique<Entry>();
    const auto* p = static_cast<const uint8_t*>(bytes);
    const bool ok = p != nullptr && Decode(*entry, std::vector<uint8_t>(p, p + size), false);
    if (!ok) Log::Warn("picture \"{}\": the bytes given are not a picture", name);
    if (entry->nativeRaster.surface) entry->nativeRaster.id = nextRasterId_++;
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        entries_.emplace(std::string(name), std::move(entry));
    } else {
        for (const auto& [step, r] : it->second->rasters)
            if (r.surface) rasterBytes_ -= BytesOf(r.surface.get());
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

int Pictures::StepFor(const Entry& e, Vec2 pixelSize) {
    const float wanted = std::max(pixelSize.x / e.native.x, pixelSize.y / e.native.y);
    if (!(wanted > 0) || !std::isfinite(wanted)) return 0;
    int step = StepIndex(wanted);
    const float longest = std::max(e.native.x, e.native.y);
    while (step > 0 && longest * StepToScale(step) > kMaxRasterSide) --step;
    return step;
}

Pictures::Raster& Pictures::Slot(Entry& e, int step) {
    auto it = e.rasters.find(step);
    if (it == e.rasters.end())
        it = e.rasters.emplace(step, Raster{nullptr, nextRasterId_++, 0}).first;
    it->second.lastUse = useTick_;
    return it->second;
}

uint64_t Pictures::IdFor(std::string_view path, Vec2 pixelSize) {
    Entry* e = Load(path);
    if (!e->ok) return 0;
    if (!e->svg) return e->nativeRaster.id;
    return Slot(*e, StepFor(*e, pixelSize)).id;
}

const SDL_Surface* Pictures::ForDrawing(std::string_view path, Vec2 pixelSize, uint64_t* id) {
    Entry* e = Load(path);
    if (!e->ok) return nullptr;
    const Raster* r = &e->nativeRaster;
    if (e->svg) {
        const int step = StepFor(*e, pixelSize);
        r = SvgRaster(*e, step);
        // Should a sized raster fail (memory), the native one still draws, only blurrier.
        if (r == nullptr && step != 0) r = SvgRaster(*e, 0);
        if (r == nullptr) return nullptr;
    }
    if (id != nullptr) *id = r->id;
    return r->surface.get();
}

void Pictures::Release(std::string_view path, Vec2 pixelSize) {
    auto it = entries_.find(path);
    if (it == entries_.end() || !it->second->svg) return;
    Entry& e = *it->second;
    auto slot = e.rasters.find(StepFor(e, pixelSize));
    if (slot == e.rasters.end() || !slot->second.surface) return;
    rasterBytes_ -= BytesOf(slot->second.surface.get());
    slot->second.surface.reset();
}

const Pictures::Raster* Pictures::SvgRaster(Entry& e, int step) {
    Raster& r = Slot(e, step);
    if (r.surface) return &r;
    const float k = StepToScale(step);
    const int w = std::max(1, static_cast<int>(std::ceil(e.native.x * k)));
    const int h = std::max(1, static_cast<int>(std::ceil(e.native.y * k)));
    SDL_RWops* rw = SDL_RWFromConstMem(e.svgData.data(), static_cast<int>(e.svgData.size()));
    if (rw == nullptr) return nullptr;
    // The native size comes out exactly as the first decoding made it.
    r.surface = ToRgba32(step == 0 ? IMG_LoadSVG_RW(rw) : IMG_LoadSizedSVG_RW(rw, w, h));
    SDL_RWclose(rw);
    if (!r.surface) return nullptr;
    rasterBytes_ += BytesOf(r.surface.get());
    return &r;
}

std::optional<float> Pictures::AlphaAt(std::string_view path, Vec2 uv) {
    Entry* e = Load(path);
    if (!e->ok || !std::isfinite(uv.x) || !std::isfinite(uv.y)) return std::nullopt;
    const Raster* r = e->svg ? SvgRaster(*e, 0) : &e->nativeRaster;
    if (r == nullptr) return std::nullopt;
    const SDL_Surface* s = r->surface.get();
    const int px = std::clamp(static_cast<int>(uv.x * static_cast<float>(s->w)), 0, s->w - 1);
    const int py = std::clamp(static_cast<int>(uv.y * static_cast<float>(s->h)), 0, s->h - 1);
    // RGBA32 keeps the bytes R, G, B, A in memory order; our own surfaces need no locking.
    const auto* row =
        static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(py) * s->pitch;
    return static_cast<float>(row[px * 4 + 3]) / 255.0f;
}

size_t Pictures::RasterCount(std::string_view path) const {
    auto it = entries_.find(path);
    if (it == entries_.end() || !it->second->ok) return 0;
    if (!it->second->svg) return 1;
    return static_cast<size_t>(
        std::count_if(it->second->rasters.begin(), it->second->rasters.end(),
                      [](const auto& slot) { return slot.second.surface != nullptr; }));
}

}  // namespace engine

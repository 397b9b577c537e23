#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

// Decoded pictures, by resource path ("Texture/coinImg" finds .svg, then .png). An SVG is
// rasterised at the size it is drawn, rounded up to the next of a few steps per doubling so a
// scale tween reuses rasters; a PNG has one raster at its own size. Surfaces are RGBA32. A PNG's
// lives until the caches are cleared (`Generation()` then changes); an SVG's until `Trim` frees
// it for want of use, and is made again when asked for. Every raster has an id of its own, never
// given to another, so a renderer's textures cannot outlive theirs by mistake. A missing or
// undecodable file is logged once and draws nothing.
class Pictures {
  public:
    static Pictures& Instance();

    // The picture's own size in UI units (an SVG's width and height, a PNG's pixels).
    std::optional<Vec2> NativeSize(std::string_view path);
    // The id of the raster `ForDrawing` would give for this size, without rasterising; 0 when
    // there is no picture. A renderer holding a texture of that id needs no surface.
    uint64_t IdFor(std::string_view path, Vec2 pixelSize);
    // A raster for drawing at about `pixelSize` pixels, and its id in `*id` when given; nullptr
    // when there is no picture. Valid until the next `Trim` or `Release`.
    const SDL_Surface* ForDrawing(std::string_view path, Vec2 pixelSize, uint64_t* id = nullptr);
    // Frees the SVG raster for this size (its id stays): a renderer has copied it into a texture.
    void Release(std::string_view path, Vec2 pixelSize);
    // Alpha (0..1) at `uv` (0..1 from the top-left corner); nullopt when there is no picture.
    std::optional<float> AlphaAt(std::string_view path, Vec2 uv);

    // Makes `bytes` (a PNG, JPEG or SVG file's contents, e.g. a downloaded picture) the picture
    // called `name`, replacing whatever had that name; an Image then shows it by that name. False,
    // with one log line, when the bytes are not a picture (the name then draws nothing). Kept
    // until the caches are cleared.
    bool AddFromBytes(std::string_view name, const void* bytes, size_t size);

    // How many rasters of this picture are cached (its native-size one included).
    size_t RasterCount(std::string_view path) const;
    // The bytes all SVG rasters take now.
    size_t RasterBytes() const;
    // Once a frame is drawn: frees SVG rasters not asked for since the last trim, least recently
    // used first, while they all take more than a budget of a few screens' worth.
    void Trim();
    // Changes whenever cached surfaces are freed (after Resources' caches were cleared, too);
    // renderers drop their textures then.
    uint64_t Generation();
    void Clear();

    // The raster scale used for a wanted scale: the next step of 2^(1/4) at or above it.
    static float StepScale(float wanted);

    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

  private:
    struct Entry;
    Pictures();
    ~Pictures();
    Entry* Load(std::string_view path);
    struct Raster;
    static int StepFor(const Entry& e, Vec2 pixelSize);
    // The SVG's slot for a size step, with its id; made (without a surface) when missing.
    Raster& Slot(Entry& e, int step);
    // The SVG's raster at a size step, made when missing; nullptr when that fails.
    const Raster* SvgRaster(Entry& e, int step);
    // Decodes `bytes` into `e`; false when they are not a picture.
    static bool Decode(Entry& e, std::vector<uint8_t> bytes, bool svgByName);
    void WatchResources();

    std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
    uint64_t generation_ = 1;
    uint64_t resourcesGeneration_ = 0;
    uint64_t nextRasterId_ = 1;
    uint64_t useTick_ = 1;  // counts trims; a raster keeps the count it was last asked for at
    size_t rasterBytes_ = 0;
};

}  // namespace engine

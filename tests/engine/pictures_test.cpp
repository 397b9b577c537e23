/*
 * Checks how Pictures turns a picture path into SDL surfaces at a wanted size, and how Image takes
 * its native size and alpha from the same pictures. Pictures and Resources are process-wide
 * singletons, so the fixture points Resources at the test assets before a test and resets the
 * process state after it. That order matters because the tests compare exact raster counts and log
 * line counts, which an earlier test's cache would upset. Pictures come from asset files, from a
 * PNG written to a temporary folder, or from bytes encoded in memory.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/ProcessState.h"
#include "engine/core/Node.h"
#include "engine/render/Pictures.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "tests/engine/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::Instance().SetRoots({std::string(BRASSMOOR_TEST_DATA) + "/engine/assets"});
    }
    void TearDown() override { ResetProcessState(); }

    // Built before SetUp runs and destroyed after TearDown, so it also catches lines logged during
    // setup.
    test::LogCapture log_;
};

TEST_F(PicturesTest, SvgIsRasterisedPerSizeStepAndCached) {
    Pictures& pics = Pictures::Instance();
    const std::string path = "Texture/test/halves";
    EXPECT_EQ(pics.NativeSize(path), Vec2(100, 50));

    const SDL_Surface* native = pics.ForDrawing(path, {100, 50});
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->w, 100);
    EXPECT_EQ(native->h, 50);

    // The wanted scale is 300 / 100 = 3, which rounds up to 2^1.75, about 3.364, so the raster is
    // some 336 pixels wide. The 305 asked for further down is scale 3.05 and lands on the same
    // step.
    const SDL_Surface* big = pics.ForDrawing(path, {300, 150});
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, native);
    // Rounded up to the next step: never smaller than drawn, at most one step (2^0.25) larger.
    EXPECT_GE(big->w, 300);
    EXPECT_LE(big->w, 300 * 1.19 + 1);
    // The height is rounded to whole pixels on its own, and doubling it doubles that error, hence
    // the tolerance of 2.
    EXPECT_NEAR(big->h * 2, big->w, 2);
    EXPECT_EQ(pics.RasterCount(path), 2u);

    // A scale tween moving a little within the step reuses the raster.
    EXPECT_EQ(pics.ForDrawing(path, {305, 152.5f}), big);
    EXPECT_EQ(pics.ForDrawing(path, {100, 50}), native);
    EXPECT_EQ(pics.RasterCount(path), 2u);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PicturesTest, AReleasedRasterKeepsItsIdAndIsMadeAgainWhenAskedFor) {
    Pictures& pics = Pictures::Instance();
    const std::string path = "Texture/test/halves";
    const uint64_t id = pics.IdFor(path, {300, 150});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(pics.RasterCount(path), 0u);  // the id alone rasterises nothing
    EXPECT_NE(pics.IdFor(path, {100, 50}), id);

    // ForDrawing reports through this argument the id of the raster it returns, which must match
    // what IdFor promised before any raster existed.
    uint64_t drawn = 0;
    const SDL_Surface* first = pics.ForDrawing(path, {300, 150}, &drawn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(drawn, id);
    // Copied out now because the surface behind first must not be read once Release has run.
    const int w = first->w;
    EXPECT_GT(pics.RasterBytes(), 0u);

    pics.Release(path, {300, 150});
    EXPECT_EQ(pics.RasterCount(path), 0u);
    EXPECT_EQ(pics.RasterBytes(), 0u);
    const SDL_Surface* again = pics.ForDrawing(path, {300, 150}, &drawn);
    ASSERT_NE(again, nullptr);
    // Id and width are compared rather than the pointers, since a new surface may or may not land
    // at the old address.
    EXPECT_EQ(drawn, id);
    EXPECT_EQ(again->w, w);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PicturesTest, StepScaleRoundsUpToQuarterDoublings) {
    // Steps are powers of 2^0.25. For 1.5, log2 is about 0.585, or 2.34 quarters; rounded up to 3
    // that gives 2^0.75 = 1.681793. For 0.3 it is about -6.95 quarters, rounded up to -6, giving
    // 2^-1.5 = 0.353553. Exact steps such as 1, 2 and 0.5 stay as they are.
    const struct {
        float wanted, step;
    } cases[] = {{1, 1},           {2, 2}, {0.5f, 0.5f}, {1.01f, 1.189207f}, {1.5f, 1.681793f},
                 {0.3f, 0.353553f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Pictures::StepScale(c.wanted), c.step, 1e-4) << c.wanted;
}

TEST_F(PicturesTest, PictureThatDoesNotDecodeDrawsNothingAndIsLoggedOnce) {
    Pictures& pics = Pictures::Instance();
    EXPECT_EQ(pics.ForDrawing("Texture/test/broken", {10, 10}), nullptr);
    EXPECT_FALSE(pics.NativeSize("Texture/test/broken"));
    EXPECT_FALSE(pics.AlphaAt("Texture/test/broken", {0.5f, 0.5f}));
    // Three different queries failed above, yet they share one log line.
    EXPECT_EQ(log_.Count({"Texture/test/broken", "could not be decoded"}), 1u);

    EXPECT_EQ(pics.ForDrawing("Texture/test/absent", {10, 10}), nullptr);
    EXPECT_EQ(pics.ForDrawing("Texture/test/absent", {10, 10}), nullptr);
    EXPECT_EQ(log_.Count({"Texture/test/absent", "not found"}), 1u);
}

TEST_F(PicturesTest, AlphaLookupFollowsThePictureAndItsAspect) {
    Node node("img");
    node.SetSize({100, 50});
    auto* image = node.AddComponent<Image>();
    image->picture = "Texture/test/halves";  // left half opaque red, right half clear

    // Points are relative to the node's centre: x = -25 in a node 100 wide is a quarter of the way
    // across, in the opaque half.
    EXPECT_FLOAT_EQ(image->AlphaAt({-25, 0}), 1.0f);
    EXPECT_FLOAT_EQ(image->AlphaAt({25, 0}), 0.0f);
    EXPECT_FLOAT_EQ(image->AlphaAt({-49, 24}), 1.0f);
    EXPECT_FLOAT_EQ(image->AlphaAt({-60, 0}), 0.0f);  // outside the node

    // Kept in proportion in a square node, the picture leaves bands above and below.
    node.SetSize({100, 100});
    // The 2:1 picture now covers 100 × 50 units, y from -25 to 25, so the points at y = 40 and -40
    // fall in the bands.
    image->preserveAspect = true;
    EXPECT_FLOAT_EQ(image->AlphaAt({-25, 0}), 1.0f);
    EXPECT_FLOAT_EQ(image->AlphaAt({-25, 40}), 0.0f);
    EXPECT_FLOAT_EQ(image->AlphaAt({-25, -40}), 0.0f);

    // Without a readable picture the whole rectangle counts.
    image->picture = "Texture/test/broken";
    // The same point gave 0 with the readable picture, so the 1 here comes from the fallback.
    EXPECT_FLOAT_EQ(image->AlphaAt({25, 0}), 1.0f);
    image->picture.clear();
    EXPECT_FLOAT_EQ(image->AlphaAt({25, 0}), 1.0f);
}

TEST_F(PicturesTest, NativeSizeOfSvgAndPng) {
    // A PNG's native size is its pixel size.
    const fs::path root = fs::temp_directory_path() / "brassmoor_pictures_png";
    fs::create_directories(root / "Texture");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 12, 7, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (root / "Texture/green.png").c_str()), 0);
    SDL_FreeSurface(s);
    // Both roots are needed: the green PNG was written to the temporary one, while halves comes
    // from the test assets.
    Resources::Instance().SetRoots(
        {root.string(), std::string(BRASSMOOR_TEST_DATA) + "/engine/assets"});

    Node node("img");
    auto* image = node.AddComponent<Image>();
    image->picture = "Texture/green";
    image->SetNativeSize();
    EXPECT_EQ(node.Size(), Vec2(12, 7));
    // A PNG has one raster whatever size it is drawn at.
    const SDL_Surface* a = Pictures::Instance().ForDrawing("Texture/green", {120, 70});
    EXPECT_EQ(a, Pictures::Instance().ForDrawing("Texture/green", {12, 7}));
    EXPECT_EQ(Pictures::Instance().RasterCount("Texture/green"), 1u);

    image->picture = "Texture/test/halves";
    image->SetNativeSize();
    EXPECT_EQ(node.Size(), Vec2(100, 50));
    // A missing picture leaves the size alone.
    image->picture = "Texture/test/absent";
    image->SetNativeSize();
    // This is the size left by the halves picture just before.
    EXPECT_EQ(node.Size(), Vec2(100, 50));
    fs::remove_all(root);
}

// PNG file contents of a w × h picture of one colour.
std::vector<uint8_t> PngBytes(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    // Room for the raw pixels at 4 bytes each plus 1024 for the PNG's own structure: 8 × 4 gives
    // 1152 bytes. The stream writes into this memory directly and cannot grow it.
    std::vector<uint8_t> out(static_cast<size_t>(w * h * 4 + 1024));
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The last argument, 0, keeps the stream open so that its position can still be read; that
    // position is the number of bytes written.
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

TEST_F(PicturesTest, DownloadedBytesBecomeANamedPicture) {
    Pictures& pics = Pictures::Instance();
    const auto small = PngBytes(8, 4);
    ASSERT_TRUE(pics.AddFromBytes("Web/avatar1", small.data(), small.size()));
    EXPECT_EQ(pics.NativeSize("Web/avatar1"), Vec2(8, 4));
    ASSERT_NE(pics.ForDrawing("Web/avatar1", {8, 4}), nullptr);

    // Replacing it frees the old surfaces, which renderers hear through the generation.
    const uint64_t generation = pics.Generation();
    const auto big = PngBytes(16, 16);
    ASSERT_TRUE(pics.AddFromBytes("Web/avatar1", big.data(), big.size()));
    EXPECT_EQ(pics.NativeSize("Web/avatar1"), Vec2(16, 16));
    EXPECT_NE(pics.Generation(), generation);

    const std::string garbage = "<html>not found</html>";
    // A failed replacement also drops the picture held under that name: the 16 × 16 one is gone
    // afterwards, not kept as a fallback.
    EXPECT_FALSE(pics.AddFromBytes("Web/avatar1", garbage.data(), garbage.size()));
    EXPECT_FALSE(pics.NativeSize("Web/avatar1"));
    EXPECT_EQ(pics.ForDrawing("Web/avatar1", {16, 16}), nullptr);
    EXPECT_EQ(log_.Count({"Web/avatar1", "not a picture"}), 1u);
}

}  // namespace
}  // namespace engine

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/ParticleBurst.h"
#include "engine/core/Node.h"
#include "engine/render/Pictures.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr Color kBackground{32, 48, 64, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 200, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

Node* AddRect(Node& parent, const std::string& name, Vec2 position, Vec2 size, Color color) {
    Node* n = parent.CreateChild(name);
    n->SetPosition(position);
    n->SetSize(size);
    auto* image = n->AddComponent<Image>();
    image->drawWhenEmpty = true;
    image->color = color;
    return n;
}

// A PNG read back, with lookups by world UI position (1 pixel per unit on a 720 × 1280 screen).
class Png {
  public:
    explicit Png(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw != nullptr) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Png() { SDL_FreeSurface(surface_); }
    bool ok() const { return surface_ != nullptr; }
    int w() const { return surface_->w; }
    int h() const { return surface_->h; }
    Color At(float worldX, float worldY) const {
        const int x = static_cast<int>(std::floor(static_cast<float>(surface_->w) / 2 + worldX));
        const int y = static_cast<int>(std::floor(static_cast<float>(surface_->h) / 2 - worldY));
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult Near(Color actual, Color expected, int tolerance = 3) {
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Resources::Instance().Roots();
        Resources::Instance().SetRoots({std::string(BRASSMOOR_TEST_DATA) + "/engine/assets"});
        renderer_ = SdlRenderer::Headless(720, 1280);
        ASSERT_NE(renderer_, nullptr);
        root_.SetSize({720, 1280});
        Node* bg = AddRect(root_, "background", {0, 0}, {0, 0}, kBackground);
        bg->SetStretch(true, true);
        png_ = (fs::temp_directory_path() /
                (std::string("brassmoor_render_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                   .string();
    }
    void TearDown() override {
        Resources::Instance().SetRoots(saved_);
        fs::remove(png_);
    }
    std::unique_ptr<Png> Shoot() {
        renderer_->Render(root_);
        EXPECT_TRUE(renderer_->SaveScreenshot(png_));
        auto png = std::make_unique<Png>(png_);
        EXPECT_TRUE(png->ok());
        return png;
    }

    std::vector<std::string> saved_;
    std::unique_ptr<SdlRenderer> renderer_;
    Node root_{"scene"};
    std::string png_;
};

TEST_F(RenderTest, FixtureSceneDrawsWhereItsNodesAre) {
    AddRect(root_, "red", {-200, 300}, {100, 100}, kRed);
    // The later sibling draws on top.
    AddRect(root_, "under", {0, 300}, {100, 100}, kRed);
    AddRect(root_, "over", {25, 300}, {50, 100}, kGreen);
    // Half opacity through a canvas group.
    Node* group = root_.CreateChild("group");
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddRect(*group, "white", {200, 300}, {100, 100}, Color{255, 255, 255, 255});
    // Inactive nodes are not drawn.
    AddRect(root_, "hidden", {200, 500}, {100, 100}, kRed)->SetActive(false);
    // The SVG: left half red, right half transparent; once in colour, once grey.
    Node* svg = root_.CreateChild("svg");
    svg->SetSize({200, 100});
    svg->AddComponent<Image>()->picture = "Texture/test/halves";
    Node* grey = root_.CreateChild("grey");
    grey->SetPosition({0, -150});
    grey->SetSize({200, 100});
    auto* greyImage = grey->AddComponent<Image>();
    greyImage->picture = "Texture/test/halves";
    greyImage->grey = true;
    // Fills: the left half of a bar, the first quarter (clockwise from the top) of a square.
    auto* bar = AddRect(root_, "bar", {-200, -300}, {200, 50}, kGreen)->GetComponent<Image>();
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    auto* dial = AddRect(root_, "dial", {200, -300}, {100, 100}, kBlue)->GetComponent<Image>();
    dial->fillMethod = Image::FillMethod::Radial;
    dial->fillAmount = 0.25f;
    auto* level = AddRect(root_, "level", {0, -450}, {60, 100}, kGreen)->GetComponent<Image>();
    level->fillMethod = Image::FillMethod::Vertical;
    level->fillAmount = 0.3f;
    // A square turned by 45°: a diamond.
    AddRect(root_, "diamond", {-200, -500}, {100, 100}, kBlue)->SetRotation(45);
    // A tinted child inherits its parent's transform.
    Node* parent = root_.CreateChild("parent");
    parent->SetPosition({250, 100});
    parent->SetScale(2.0f);
    AddRect(*parent, "child", {20, 0}, {10, 10}, kRed);
    // White text.
    Node* caption = root_.CreateChild("caption");
    caption->SetPosition({0, 550});
    caption->SetSize({600, 100});
    auto* text = caption->AddComponent<Text>();
    text->text = "Brassmoor";
    text->fontSize = 64;

    auto png = Shoot();
    ASSERT_TRUE(png->ok());
    EXPECT_EQ(png->w(), 720);
    EXPECT_EQ(png->h(), 1280);

    EXPECT_TRUE(Near(png->At(-340, 600), kBackground));
    EXPECT_TRUE(Near(png->At(-200, 300), kRed));
    EXPECT_TRUE(Near(png->At(-240, 340), kRed));
    EXPECT_TRUE(Near(png->At(-140, 300), kBackground));
    EXPECT_TRUE(Near(png->At(-10, 300), kRed));
    EXPECT_TRUE(Near(png->At(30, 300), kGreen));
    EXPECT_TRUE(Near(png->At(200, 300), Color{144, 152, 160, 255}));
    EXPECT_TRUE(Near(png->At(200, 500), kBackground));

    EXPECT_TRUE(Near(png->At(-50, 0), kRed));
    EXPECT_TRUE(Near(png->At(50, 0), kBackground));
    EXPECT_TRUE(Near(png->At(-50, -150), Color{76, 76, 76, 255}));
    EXPECT_TRUE(Near(png->At(50, -150), kBackground));

    EXPECT_TRUE(Near(png->At(-250, -300), kGreen));
    EXPECT_TRUE(Near(png->At(-150, -300), kBackground));
    EXPECT_TRUE(Near(png->At(225, -275), kBlue));        // top right: filled
    EXPECT_TRUE(Near(png->At(175, -275), kBackground));  // top left: not yet
    EXPECT_TRUE(Near(png->At(225, -325), kBackground));  // bottom right: not yet
    EXPECT_TRUE(Near(png->At(0, -490), kGreen));         // the lowest 30 of 100 units
    EXPECT_TRUE(Near(png->At(0, -440), kBackground));

    EXPECT_TRUE(Near(png->At(-140, -500), kBlue));        // past the square's side, in the diamond
    EXPECT_TRUE(Near(png->At(-160, -460), kBackground));  // the square's corner, cut off

    EXPECT_TRUE(Near(png->At(290, 100), kRed));  // (250 + 2 × 20, 100), 20 units wide
    EXPECT_TRUE(Near(png->At(278, 100), kBackground));

    int bright = 0;
    for (int x = -250; x <= 250; x += 2)
        for (int y = 520; y <= 580; y += 2)
            if (png->At(x, y).r > 200 && png->At(x, y).b > 200) ++bright;
    EXPECT_GT(bright, 100);
}

TEST_F(RenderTest, StillFrameUploadsNothingAgain) {
    Node* pic = root_.CreateChild("pic");
    pic->SetSize({64, 64});
    pic->AddComponent<Image>()->picture = "Texture/test/coin";
    auto* text = root_.CreateChild("label")->AddComponent<Text>();
    text->text = "Coins: 12";
    renderer_->Render(root_);
    EXPECT_EQ(renderer_->LastFrame().texturesMade, 1);
    EXPECT_EQ(renderer_->LastFrame().textsRendered, 1);
    for (int i = 0; i < 3; ++i) {
        renderer_->Render(root_);
        EXPECT_EQ(renderer_->LastFrame().texturesMade, 0);
        EXPECT_EQ(renderer_->LastFrame().textsRendered, 0);
        EXPECT_EQ(renderer_->LastFrame().drawCalls, 3);
    }
    // A scale tween from 1 to 1.1 stays within two raster steps.
    int made = 0;
    for (int i = 0; i <= 20; ++i) {
        pic->SetScale(1.0f + 0.005f * static_cast<float>(i));
        renderer_->Render(root_);
        made += renderer_->LastFrame().texturesMade;
    }
    EXPECT_LE(made, 1);
    // Once uploaded, only the texture keeps the picture's pixels.
    EXPECT_EQ(Pictures::Instance().RasterCount("Texture/test/coin"), 0u);
    text->text = "Coins: 13";
    renderer_->Render(root_);
    EXPECT_EQ(renderer_->LastFrame().textsRendered, 1);

    // A pulsing label keeps its texture while it moves, and is made sharp again once it rests.
    Node* label = text->GetNode();
    int rendered = 0;
    for (int i = 0; i < 60; ++i) {
        label->SetScale(1.0f + 0.05f * std::sin(static_cast<float>(i) / 5));
        renderer_->Render(root_);
        rendered += renderer_->LastFrame().textsRendered;
    }
    EXPECT_LE(rendered, 1);
    label->SetScale(1.04f);
    rendered = 0;
    for (int i = 0; i < 20; ++i) {
        renderer_->Render(root_);
        rendered += renderer_->LastFrame().textsRendered;
    }
    EXPECT_EQ(rendered, 1);

    // A text that is no longer drawn gives its texture back after a while.
    const size_t cached = renderer_->CachedTextures();
    label->Destroy();
    Node::FlushDestroyed();
    for (int i = 0; i < 200; ++i) renderer_->Render(root_);
    EXPECT_EQ(renderer_->CachedTextures(), cached - 1);
}

TEST_F(RenderTest, PictureTexturesNotDrawnAreDroppedBeyondABudget) {
    Node* pic = root_.CreateChild("pic");
    pic->AddComponent<Image>()->picture = "Texture/test/coin";
    const size_t before = renderer_->CachedTextures();
    const auto draw = [&](float side) {
        pic->SetSize({side, side});
        renderer_->Render(root_);
        return renderer_->LastFrame().texturesMade;
    };
    // Rasters of 1218, 1448 and 1722 pixels a side (5.9, 8.4 and 11.9 MB). The first two fit the
    // budget together and stay while the other is drawn.
    EXPECT_EQ(draw(1210), 1);
    EXPECT_EQ(draw(1440), 1);
    EXPECT_EQ(draw(1210), 0);
    EXPECT_EQ(renderer_->CachedTextures(), before + 2);
    // The third does not fit with them: those not drawn go, and are made again when drawn.
    EXPECT_EQ(draw(1710), 1);
    EXPECT_EQ(renderer_->CachedTextures(), before + 1);
    EXPECT_EQ(draw(1210), 1);
}

TEST_F(RenderTest, OutlinedTextAndMissingPicturesDrawSafely) {
    test::LogCapture log;
    Node* missing = root_.CreateChild("missing");
    missing->AddComponent<Image>()->picture = "Texture/test/nothingHere";
    Node* label = root_.CreateChild("label");
    label->SetPosition({0, 300});
    label->SetSize({400, 120});
    auto* text = label->AddComponent<Text>();
    text->text = "<color=#ffd000>Gold</color> town";
    text->fontSize = 80;
    text->outlineWidth = 4;
    text->outlineColor = Color{0, 0, 0, 255};
    label->SetRotation(10);

    auto png = Shoot();
    ASSERT_TRUE(png->ok());
    EXPECT_TRUE(Near(png->At(0, 0), kBackground));  // nothing drawn for the missing picture
    EXPECT_EQ(log.Count({"Texture/test/nothingHere"}), 1u);
    int gold = 0, dark = 0;
    for (int x = -200; x <= 200; ++x) {
        for (int y = 250; y <= 350; y += 2) {
            const Color c = png->At(x, y);
            if (c.r > 200 && c.g > 160 && c.b < 80) ++gold;
            if (c.r < 12 && c.g < 12 && c.b < 12) ++dark;
        }
    }
    EXPECT_GT(gold, 50);
    EXPECT_GT(dark, 50);  // the outline
}

TEST_F(RenderTest, ParticlesAndClippedScrollLists) {
    // A burst thrown straight up without spread: every particle on the vertical line above it.
    Node* fx = root_.CreateChild("fx");
    fx->SetPosition({-200, 0});
    auto* burst = fx->AddComponent<ParticleBurst>();
    burst->picture = "Texture/test/halves";
    burst->count = 8;
    burst->spread = 0;
    burst->direction = 90;
    burst->speed = 400;
    burst->gravity = 0;
    burst->startScale = burst->endScale = 1;
    burst->fadeOut = false;
    burst->particleSize = {20, 20};
    burst->Play();
    burst->Step(0.25f);  // 50..100 units up

    // A list 100 units high whose content reaches far below it: only the part inside shows.
    Node* list = root_.CreateChild("list");
    list->SetPosition({200, 0});
    list->SetSize({100, 100});
    list->AddComponent<ScrollList>();
    AddRect(*list, "content", {0, -100}, {100, 300}, kGreen);

    auto png = Shoot();
    ASSERT_TRUE(png->ok());
    int hits = 0;
    for (int y = 40; y <= 110; ++y)
        hits += Near(png->At(-205, static_cast<float>(y)), kRed) ? 1 : 0;
    EXPECT_GT(hits, 10);
    EXPECT_TRUE(Near(png->At(-205, -20), kBackground));
    EXPECT_TRUE(Near(png->At(-160, 75), kBackground));

    EXPECT_TRUE(Near(png->At(200, -40), kGreen));
    EXPECT_TRUE(Near(png->At(200, -80), kBackground));  // below the list: clipped
    EXPECT_TRUE(Near(png->At(200, -200), kBackground));
}

TEST_F(RenderTest, AMaskShowsItsSubtreeOnlyInsideItsRectangleAndMasksNest) {
    // A window 100 units high onto a strip three times as high, moved half-way down.
    Node* window = root_.CreateChild("window");
    window->SetPosition({-200, 0});
    window->SetSize({100, 100});
    window->AddComponent<RectMask>();
    AddRect(*window, "strip", {0, -60}, {100, 300}, kGreen);
    // A nested mask narrower than its parent, its child wider than both.
    Node* inner = window->CreateChild("inner");
    inner->SetSize({40, 100});
    inner->AddComponent<RectMask>();
    AddRect(*inner, "bar", {0, 0}, {300, 20}, kRed);

    auto png = Shoot();
    ASSERT_TRUE(png->ok());
    EXPECT_TRUE(Near(png->At(-240, -40), kGreen));       // inside the window
    EXPECT_TRUE(Near(png->At(-240, -80), kBackground));  // the strip below the window: hidden
    EXPECT_TRUE(Near(png->At(-200, -200), kBackground));
    EXPECT_TRUE(Near(png->At(-200, 0), kRed));         // the bar inside both masks
    EXPECT_TRUE(Near(png->At(-235, 0), kGreen));       // outside the inner mask: the strip
    EXPECT_TRUE(Near(png->At(-120, 0), kBackground));  // outside both
}

TEST_F(RenderTest, HeadlessScreenTakesNewSize) {
    renderer_->SetScreen({360, 640}, {720, 1280});
    AddRect(root_, "red", {0, 0}, {100, 100}, kRed);
    auto png = Shoot();
    ASSERT_TRUE(png->ok());
    EXPECT_EQ(png->w(), 360);
    EXPECT_FLOAT_EQ(renderer_->PixelsPerUnit(), 0.5f);
    // 100 units are 50 pixels now.
    const auto px = [&](int x, int y) {
        return png->At(static_cast<float>(x), static_cast<float>(y));
    };
    EXPECT_TRUE(Near(px(20, 0), kRed));
    EXPECT_TRUE(Near(px(30, 0), kBackground));
    EXPECT_FALSE(renderer_->SaveScreenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace engine

/*
 * Plays clips parsed from JSON on an Animator and bursts from a ParticleBurst, then checks the
 * node and particle state that results. The scene tests build nodes under the fixture's root and
 * move time only through Frames, at 60 frames a second, so each frame count below stands for an
 * exact moment on a clip's or particle's timeline. The parser test needs no scene and feeds broken
 * JSON straight to a bare Animator.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

class AnimTest : public test::SceneFixture {};

// "animation" gives no duration, so it ends with its last key at 0.5 s, while "spin" sets 1 s
// itself. A curve without a target drives the Animator's own node; "glow" names a child. A scale
// value may be one number or an [x, y] pair.
const char* kClips = R"({
  "animation": {
    "curves": [
      { "property": "scale", "keys": [ { "time": 0, "value": 0.5 },
                                       { "time": 0.5, "value": [1.5, 1], "ease": "OutQuad" } ] },
      { "target": "glow", "property": "opacity",
        "keys": [ { "time": 0, "value": 0 }, { "time": 0.25, "value": 1 } ] },
      { "target": "glow", "property": "picture",
        "keys": [ { "time": 0, "value": "Texture/a" }, { "time": 0.3, "value": "Texture/b" } ] }
    ]
  },
  "spin": { "duration": 1,
            "curves": [ { "property": "rotation",
                          "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 360 } ] } ] }
})";

TEST_F(AnimTest, JsonClipsPlayOnceWithACompletionNotice) {
    Node* node = root().CreateChild("burst");
    Node* glow = node->CreateChild("glow");
    glow->AddComponent<Image>();
    auto* anim = node->AddComponent<Animator>();
    std::string error;
    ASSERT_TRUE(anim->AddClipsFromJson(nlohmann::json::parse(kClips), &error)) << error;
    std::vector<std::string> done;
    // The address of done is only the key of this entry. The clip name and track are joined so
    // that one comparison checks both.
    anim->completed.Add({&done}, [&](const std::string& clip, int track) {
        done.push_back(clip + "@" + std::to_string(track));
    });

    ASSERT_TRUE(anim->Play("animation"));
    EXPECT_FLOAT_EQ(node->Scale().x, 0.5f);  // the first frame shows at once
    EXPECT_EQ(glow->GetComponent<Image>()->picture, "Texture/a");
    Frames(15);  // 0.25 s
    EXPECT_NEAR(glow->GetComponent<Image>()->color.a, 255, 1);
    // Halfway through the 0.5 s curve OutQuad gives 0.75, so x is 0.5 + 0.75 * (1.5 - 0.5) = 1.25.
    // The range is exactly 1, which is why no factor appears here.
    EXPECT_NEAR(node->Scale().x, 0.5f + ApplyEase(Ease::OutQuad, 0.5f), 0.01f);
    // 19 frames make about 0.317 s, just past the picture key at 0.3 s. The 11 after them reach
    // 0.5 s, the end of the clip.
    Frames(4);
    EXPECT_EQ(glow->GetComponent<Image>()->picture, "Texture/b");
    Frames(11);
    EXPECT_EQ(done, (std::vector<std::string>{"animation@0"}));
    EXPECT_FLOAT_EQ(node->Scale().x, 1.5f);
    EXPECT_FLOAT_EQ(node->Scale().y, 1.0f);
    EXPECT_FALSE(anim->IsPlaying());
    // Another half second would show a second notice if the clip had restarted.
    Frames(30);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(AnimTest, LoopingTracksRunSideBySideUntilCleared) {
    Node* node = root().CreateChild("n");
    node->CreateChild("glow")->AddComponent<Image>();
    auto* anim = node->AddComponent<Animator>();
    ASSERT_TRUE(anim->AddClipsFromJson(nlohmann::json::parse(kClips), nullptr));
    int loops = 0;
    // Both clips report through the same hook, so the name is tested to leave out the notice from
    // "animation".
    anim->completed.Add({&loops}, [&](const std::string& clip, int) { loops += clip == "spin"; });
    anim->Play("spin", /*loop=*/true, /*track=*/1);
    anim->Play("animation", false, 0);
    // A looping track gives notice at the end of each lap: 2.5 s of a 1 s clip is two notices and
    // half a turn, 180 degrees. Track 0 ran out at 0.5 s and is empty by now.
    Frames(150);  // 2.5 s
    EXPECT_EQ(loops, 2);
    EXPECT_NEAR(node->Rotation(), 180, 2);
    EXPECT_EQ(anim->Current(1), "spin");
    EXPECT_TRUE(anim->Current(0).empty());
    anim->ClearTracks();
    // Clearing the tracks stops the motion but leaves the node at the angle it had reached.
    const float r = node->Rotation();
    Frames(30);
    EXPECT_FLOAT_EQ(node->Rotation(), r);
    EXPECT_FALSE(anim->Play("missing"));
}

TEST(AnimatorJson, MalformedClipsAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* why;
    };
    // The second string need only occur somewhere in the error, so messages can be reworded as
    // long as they still name the offending part.
    const Case cases[] = {
        {R"([1, 2])", "object"},
        {R"({"a": {"curves": 3}})", "curves"},
        {R"({"a": {"curves": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]}})",
         "property"},
        {R"({"a": {"curves": [{"property": "scale", "keys": []}]}})", "keys"},
        {R"({"a": {"curves": [{"property": "position", "keys": [{"time": 0, "value": 1}]}]}})",
         "[x, y]"},
        {R"({"a": {"curves": [{"property": "opacity", "keys": [{"time": -1, "value": 1}]}]}})",
         "time"},
        {R"({"a": {"curves": [{"property": "opacity",
              "keys": [{"time": 0, "value": 1, "ease": "Wobbly"}]}]}})",
         "Wobbly"},
        {R"({"a": {"curves": [{"property": "picture", "keys": [{"time": 0, "value": 3}]}]}})",
         "picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Animator anim;
        std::string error;
        EXPECT_FALSE(anim.AddClipsFromJson(nlohmann::json::parse(c.json), &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // A refused clip must not stay behind half built.
        EXPECT_FALSE(anim.HasClip("a"));
    }
}

TEST_F(AnimTest, ParticleBurstThrowsFallsFadesAndReusesItsPool) {
    Node* node = root().CreateChild("jinbi1");
    auto* burst = node->AddComponent<ParticleBurst>();
    burst->count = 20;
    burst->lifetime = 1;
    burst->speed = 400;
    burst->spread = 60;  // upwards, ±30°
    burst->gravity = 800;
    burst->startScale = 1;
    burst->endScale = 0.2f;
    burst->Seed(7);

    burst->Play();
    ASSERT_EQ(burst->Particles().size(), 20u);
    // At the full launch speed, the widest angle gives 400 * sin 30° * 0.1 = 20 units sideways and
    // roughly 30 upwards after gravity, so x stays below y for any direction in the spread.
    Frames(6);  // 0.1 s
    for (const Particle& p : burst->Particles()) {
        EXPECT_GT(p.position.y, 0);                       // thrown upwards
        EXPECT_LT(std::abs(p.position.x), p.position.y);  // within the spread
        EXPECT_LT(p.scale, 1);
        EXPECT_FLOAT_EQ(p.alpha, 1);
    }
    // Even a particle thrown straight up has 400 - 800 * 0.8 = -240 left as its vertical speed.
    Frames(42);  // 0.8 s
    for (const Particle& p : burst->Particles()) {
        EXPECT_LT(p.velocity.y, 0);  // falling by now
        EXPECT_LT(p.alpha, 1);
    }
    // 68 frames are about 1.13 s, past the lifetime of 1 s.
    Frames(20);
    EXPECT_TRUE(burst->Particles().empty());

    const void* storage = nullptr;
    burst->Play();
    // Taken while particles are alive; the 70 frames then let them all expire, so the next Play
    // refills an emptied pool without a new allocation.
    storage = burst->Particles().data();
    Frames(70);
    burst->Play();
    EXPECT_EQ(burst->Particles().data(), storage);  // the same pool again
}

}  // namespace
}  // namespace engine

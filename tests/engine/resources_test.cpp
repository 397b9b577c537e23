/*
 * Exercises resource lookup, caching, path refusal and the building of node trees from JSON
 * templates. The fixture points the shared Resources object at the generated root and then the
 * asset root, while its LogCapture member records engine log lines from before SetUp until the
 * fixture is destroyed. Tests that need files of their own call ScratchRoot, switch the roots to
 * that directory and then use Write. Caches and reported errors live in shared state, so the order
 * of loads, file changes and ClearCaches within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/app/ProcessState.h"
#include "engine/core/Node.h"
#include "engine/physics/TriggerBody.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(BRASSMOOR_TEST_DATA) + "/engine/assets";
const std::string kGenerated = std::string(BRASSMOOR_TEST_DATA) + "/engine/generated";

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { Resources::Instance().SetRoots({kGenerated, kAssets}); }
    // Runs before the fixture's destructor, so the reset happens while the scratch directory and
    // the log capture still exist.
    void TearDown() override { ResetProcessState(); }

    // A scratch asset root of the test's own, removed afterwards.
    std::string ScratchRoot() {
        // The directory name carries the running test's name, for example
        // brassmoor_res_TemplateFileIsParsedOnce, so tests of this fixture don't share a
        // directory. Clearing it first drops whatever an aborted run left behind; remove_all
        // accepts a path that doesn't exist.
        scratch_ = fs::temp_directory_path() /
                   ("brassmoor_res_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_ / "UI");
        return scratch_.string();
    }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller's next line reads it. An existing file is truncated, so a
        // second Write replaces the content.
        std::ofstream(file, std::ios::binary) << text;
    }
    ~ResourcesTest() override {
        // scratch_ stays empty unless the test called ScratchRoot, and then there is nothing to
        // remove.
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }

    test::LogCapture log_;
    fs::path scratch_;
};

TEST_F(ResourcesTest, RootsAreSearchedInOrderAndLoadsAreCached) {
    // The generated root shadows the source root.
    auto bytes = Resources::Instance().LoadBytes("Config/table");
    // An assertion, not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::vector<uint8_t>{9});
    EXPECT_EQ(Resources::Instance().LoadText("Config/settings"), "{\"hello\": \"world\"}");

    // Served from the cache once loaded, even if the file goes away.
    const std::string root = ScratchRoot();
    Resources::Instance().SetRoots({root});
    Write(scratch_ / "Config/once.bytes", "abc");
    EXPECT_EQ(Resources::Instance().LoadBytes("Config/once")->size(), 3u);
    fs::remove(scratch_ / "Config/once.bytes");
    // The file is already deleted here, so the three bytes of "abc" can come only from the cache.
    EXPECT_EQ(Resources::Instance().LoadBytes("Config/once")->size(), 3u);
    // Dropping the cache sends the next load back to disk, where the file is now missing.
    Resources::Instance().ClearCaches();
    EXPECT_FALSE(Resources::Instance().LoadBytes("Config/once"));
}

TEST_F(ResourcesTest, MissingResourceAnswersNothingAndIsLoggedOnce) {
    EXPECT_FALSE(Resources::Instance().LoadBytes("Config/noSuchTable"));
    EXPECT_FALSE(Resources::Instance().LoadBytes("Config/noSuchTable"));
    // The record of misses already reported must outlive the caches: three failed loads, one of
    // them after this clear, still leave one log line.
    Resources::Instance().ClearCaches();
    EXPECT_FALSE(Resources::Instance().LoadBytes("Config/noSuchTable"));
    EXPECT_EQ(log_.Count({"Config/noSuchTable", "not found"}), 1u);
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootsAreRefused) {
    // A file right beside the root that a ".." would reach.
    const std::string root = ScratchRoot();
    Write(scratch_ / "inside/ok.txt", "fine");
    Write(scratch_.parent_path() / "brassmoor_outside.txt", "secret");
    Resources::Instance().SetRoots({(scratch_ / "inside").string()});

    EXPECT_EQ(Resources::Instance().LoadText("ok"), "fine");
    const std::string absolute = (scratch_.parent_path() / "brassmoor_outside.txt").string();
    // The absolute path goes in through c_str() so that the braces hold a single type, const
    // char*; the loop variable then turns each entry into a std::string. The string behind that
    // pointer is a local that outlives the loop.
    for (const std::string bad : {"../brassmoor_outside.txt", "../brassmoor_outside", "a/../../x",
                                  absolute.c_str(), "a\\..\\x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Resources::IsSafePath(bad));
        EXPECT_FALSE(Resources::Instance().LoadText(bad));
        EXPECT_FALSE(Resources::Instance().Resolve(bad, {".txt"}));
    }
    // Six paths are refused above. The bound is a minimum, so the test doesn't fix how many of the
    // calls for one path write a line.
    EXPECT_GE(log_.Count({"refused"}), 5u);
    EXPECT_TRUE(Resources::IsSafePath("UI/Common/Button"));
    // Two dots inside a name are not a step to the parent. The check therefore has to look at
    // whole path components; a plain search for ".." would refuse this one.
    EXPECT_TRUE(Resources::IsSafePath("Texture/a..b"));
    // This file sits beside the scratch directory, not in it, so the fixture's destructor would
    // leave it behind.
    fs::remove(scratch_.parent_path() / "brassmoor_outside.txt");
}

TEST_F(ResourcesTest, NestedTemplateWithOverrides) {
    auto panel = Resources::Instance().Instantiate("UI/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Name(), "Panel");  // from the file name
    EXPECT_EQ(panel->Size(), Vec2(600, 400));
    ASSERT_EQ(panel->ChildCount(), 3u);

    Node* ok = panel->Find("okBtn");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Position(), Vec2(0, -120));
    EXPECT_EQ(ok->Size(), Vec2(240, 80));  // the template's size, not overridden
    EXPECT_FALSE(ok->ActiveSelf());
    // Components merged by type: the colour is replaced, the picture kept.
    auto* image = ok->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->picture, "Texture/test/halves");
    EXPECT_EQ(image->color, (Color{255, 128, 0, 255}));
    // One component shows that the instance's Image was merged into the template's Image instead
    // of being added as a second one.
    EXPECT_EQ(ok->ComponentCount(), 1u);
    // The instance's children come after the template's own.
    ASSERT_EQ(ok->ChildCount(), 2u);
    EXPECT_EQ(ok->Child(0)->Name(), "label");
    EXPECT_EQ(ok->Child(1)->Name(), "badge");
    // This pointer into the first tree is kept for the last check of the test, so panel has to
    // stay alive until then.
    auto* label = panel->Find("okBtn/label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "OK");
    EXPECT_EQ(label->fontSize, 30);
    EXPECT_EQ(panel->Find("okBtn/label")->Size(), Vec2(240, 80));  // stretched to the button

    // An instance without a name keeps the template's root name and its texts.
    Node* plain = panel->Child(2);
    EXPECT_EQ(plain->Name(), "Button");
    EXPECT_EQ(plain->Find("label")->GetComponent<Text>()->text, "Button");

    auto* title = panel->Find("title")->GetComponent<Text>();
    EXPECT_EQ(title->hAlign, Text::HAlign::Left);
    EXPECT_TRUE(title->bold);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();

    // A template whose root is an instance of another is named after its own file.
    auto wrapped = Resources::Instance().Instantiate("UI/RootInstance");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->Name(), "RootInstance");
    EXPECT_EQ(wrapped->Position(), Vec2(5, 5));
    EXPECT_EQ(wrapped->Find("label")->GetComponent<Text>()->text, "Button");

    // A second instance is a separate tree.
    auto again = Resources::Instance().Instantiate("UI/Panel");
    ASSERT_TRUE(again);
    // Only the second tree's text is changed. If both trees shared the Text component, label would
    // now read "changed" as well.
    again->Find("okBtn/label")->GetComponent<Text>()->text = "changed";
    EXPECT_EQ(label->text, "OK");
}

TEST_F(ResourcesTest, TemplateFileIsParsedOnce) {
    const std::string root = ScratchRoot();
    Resources::Instance().SetRoots({root});
    Write(scratch_ / "UI/Once.json", R"({"children": [{"name": "first"}]})");
    ASSERT_TRUE(Resources::Instance().Instantiate("UI/Once"));
    // The file is rewritten with no ClearCaches in between. Finding "first" in the second instance
    // shows that it was built from the template parsed earlier, not from the new text.
    Write(scratch_ / "UI/Once.json", R"({"children": [{"name": "second"}]})");
    auto node = Resources::Instance().Instantiate("UI/Once");
    ASSERT_TRUE(node);
    EXPECT_NE(node->Find("first"), nullptr);
}

TEST_F(ResourcesTest, MissingOverridePathIsReportedAndTheRestLoads) {
    auto node = Resources::Instance().Instantiate("UI/Bad/MissingOverride");
    ASSERT_TRUE(node);
    EXPECT_NE(node->Find("btn/label"), nullptr);
    EXPECT_TRUE(node->Find("btn/label")->ActiveSelf());
    // Override paths must match exactly: the misspelled one neither affects the similarly named
    // "label" nor creates a node of its own.
    EXPECT_EQ(node->Find("btn/lable"), nullptr);
    EXPECT_EQ(log_.Count({"UI/Bad/MissingOverride", "override path \"lable\" not found"}), 1u);
}

TEST_F(ResourcesTest, BadTemplatesGiveOneLineAndNothing) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"UI/Bad/NotJson", "not valid JSON"},
        {"UI/Bad/UnknownComponent", "unknown component type \"Sparkle\""},
        {"UI/Bad/WrongType", "key \"fontSize\": expected a number"},
        {"UI/Bad/WrongNodeType", "key \"position\""},
        {"UI/Bad/SelfNest", "includes itself"},
        {"UI/Bad/CycleA", "includes itself"},
        {"UI/Bad/NoSuchTemplate", "not found"},
        {"UI/Bad/BadClip", "key \"clips\""},
        {"UI/Bad/BadEnum", "\"spiral\" is not one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Captured lines pile up over the cases, so each case is measured against the count at its
        // start: one more line after the first attempt, and still one more after the second.
        const size_t before = log_.lines().size();
        EXPECT_EQ(Resources::Instance().Instantiate(c.path), nullptr);
        // Must stop the test on a mismatch, since the next lines call back() and would otherwise
        // read a line of another case, or none at all.
        ASSERT_EQ(log_.lines().size(), before + 1);
        EXPECT_NE(log_.lines().back().find(c.path), std::string::npos) << log_.lines().back();
        EXPECT_NE(log_.lines().back().find(c.reason), std::string::npos) << log_.lines().back();
        // Refused for good, without another line.
        EXPECT_EQ(Resources::Instance().Instantiate(c.path), nullptr);
        EXPECT_EQ(log_.lines().size(), before + 1);
    }
    // The other half of the cycle fails as well.
    EXPECT_EQ(Resources::Instance().Instantiate("UI/Bad/CycleB"), nullptr);
}

TEST_F(ResourcesTest, EveryEngineComponentKindLoadsFromATemplate) {
    auto root = Resources::Instance().Instantiate("UI/Widgets");
    ASSERT_TRUE(root);
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();

    auto* button = root->Find("btn")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->transition, Button::Transition::Tint);

    auto* a = root->Find("tabs/a")->GetComponent<Toggle>();
    auto* b = root->Find("tabs/b")->GetComponent<Toggle>();
    // Both toggles are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsOn());
    EXPECT_FALSE(b->IsOn());
    EXPECT_EQ(b->group, "tabs");
    EXPECT_FALSE(b->interactable);

    auto* list = root->Find("list")->GetComponent<ScrollList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->direction, ScrollList::Direction::Horizontal);
    EXPECT_EQ(list->itemTemplate, "row");
    EXPECT_EQ(list->spacing, 4);
    EXPECT_EQ(list->padding, 8);

    auto* group = root->Find("fade")->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);

    auto* body = root->Find("body")->GetComponent<TriggerBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->tag, "coin");
    EXPECT_EQ(body->size, Vec2(20, 30));
    EXPECT_EQ(body->offset, Vec2(1, 2));

    auto* anim = root->Find("anim")->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasClip("pulse"));
    EXPECT_EQ(anim->autoPlay, "pulse");
    EXPECT_FALSE(anim->autoPlayLoop);

    auto* burst = root->Find("burst")->GetComponent<ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->picture, "Texture/test/coin");
    EXPECT_EQ(burst->count, 5);
    EXPECT_FLOAT_EQ(burst->lifetime, 0.5f);
    EXPECT_FLOAT_EQ(burst->direction, 45);
    EXPECT_FLOAT_EQ(burst->endScale, 0.2f);
    EXPECT_EQ(burst->particleSize, Vec2(16, 16));
    EXPECT_FALSE(burst->fadeOut);
}

// A component kind of the game's own, registered beside the engine's.
struct Marker : Component {
    std::string_view TypeName() const override { return "Marker"; }
    // Copies the fields by hand, so a field added to Marker must be added here too or clones will
    // carry its default value.
    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<Marker>();
        c->level = level;
        c->where = where;
        return c;
    }
    int level = 0;
    Vec2 where{};
};

TEST_F(ResourcesTest, GameComponentKindsRegisterTheirOwnLoader) {
    // The loader gets the owning node and the fields of one component entry, fills a Marker and
    // hands its ownership to the node. The type of each target decides what the JSON may hold:
    // level is an int and needs a whole number, while where is a Vec2 and takes an array such as
    // [1, 2]. It never asks for "extra", which is why that key is reported below.
    ComponentFactory::Instance().Register("Marker", [](Node& node, ComponentFields& f) {
        auto m = std::make_unique<Marker>();
        f.Get("level", m->level);
        f.Get("where", m->where);
        node.AttachComponent(std::move(m));
    });
    const std::string root = ScratchRoot();
    Resources::Instance().SetRoots({root});
    Write(scratch_ / "UI/Marked.json",
          R"({"components": [{"type": "Marker", "level": 3, "where": [1, 2], "extra": 1}]})");
    Write(scratch_ / "UI/BadMarker.json", R"({"components": [{"type": "Marker", "level": 2.5}]})");

    auto node = Resources::Instance().Instantiate("UI/Marked");
    ASSERT_TRUE(node);
    auto* m = node->GetComponent<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->level, 3);
    EXPECT_EQ(m->where, Vec2(1, 2));
    EXPECT_EQ(log_.Count({"unknown key \"extra\""}), 1u);  // likely a typo: said, not fatal

    // A level of 2.5 is not cut down to 2. The bad value fails the whole template, unlike the
    // unknown key above, which costs only a log line.
    EXPECT_EQ(Resources::Instance().Instantiate("UI/BadMarker"), nullptr);
    EXPECT_EQ(log_.Count({"UI/BadMarker", "key \"level\": expected a whole number"}), 1u);
}

TEST_F(ResourcesTest, ListTemplatesFindsEveryTemplateOnce) {
    const auto names = Resources::Instance().ListTemplates("UI/Common");
    // Comparing the whole list also proves there are no duplicates. Names come back without root
    // or extension, in the form Instantiate takes.
    EXPECT_EQ(names, std::vector<std::string>{"UI/Common/Button"});
    const auto all = Resources::Instance().ListTemplates();
    EXPECT_NE(std::find(all.begin(), all.end(), "UI/Panel"), all.end());
    // CycleA can't be instantiated but is still listed, so a listed name is no promise that the
    // template loads.
    EXPECT_NE(std::find(all.begin(), all.end(), "UI/Bad/CycleA"), all.end());
}

}  // namespace
}  // namespace engine

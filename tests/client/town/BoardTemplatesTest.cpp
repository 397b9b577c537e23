// The board's templates hold every node the code looks for, in the layout the tutorial assumes,
// and every picture the board names exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/landmark/LandmarkComponentLoaders.h"
#include "client/profile/HudComponentLoaders.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/BuildConfig.h"
#include "protocol/tables/ConfigTables.h"

namespace {

// The main panel nests the HUD and holds the landmarks, whose widgets are components the game
// registers at start.
std::unique_ptr<engine::Node> Make(const char* path) {
    // Both loader sets are registered on every call, not once per suite, so a test that runs alone
    // still gets its widgets. Registration therefore has to tolerate being repeated within one
    // process.
    client::RegisterHudComponentLoaders(engine::ComponentFactory::Instance());
    client::RegisterLandmarkComponentLoaders(engine::ComponentFactory::Instance());
    return engine::Resources::Instance().Instantiate(path);
}

// One template and the nodes it must contain. The path goes to Make unchanged and also labels the
// failures of that template.
struct TemplateCase {
    const char* path;
    std::vector<std::string> nodes;  // paths below the root that the code looks for
};

// Each template is instantiated as a real node tree and searched path by path, so a node renamed
// or moved in the template data fails here by name.
TEST(BoardTemplatesTest, EveryNodeTheCodeLooksForExists) {
    // Paths are relative to the panel's root, with a slash between levels. A nested entry vouches
    // for its parents too: finding bottomBtns/rankBtn/msgRedPoint needs both bottomBtns and
    // rankBtn.
    std::vector<std::string> mainPanel = {"buildGroup",
                                          "lvl_0",
                                          "lvl_1",
                                          "lvl_2",
                                          "bottomBtns/messageBtn/msgRedPoint",
                                          "bottomBtns/rankBtn/msgRedPoint",
                                          "bottomBtns/socialBtn",
                                          "rightBtnGroup/slotBtn",
                                          "rightBtnGroup/taskBtn/Image",
                                          "rightBtnGroup/boxBtn/boxGetImg",
                                          "rightBtnGroup/autoBtn",
                                          "randomEventGroup",
                                          "giftRainEffect",
                                          "giftRainProBar/giftRainBar",
                                          "giftRainProBar/giftrainCDText",
                                          "coinRainProBar/coinRainBar",
                                          "coinRainProBar/coinrainCDText",
                                          "HUD/coinComponent",
                                          "HUD/energyComponent",
                                          "DoubleIncomeComponent/baseRect",
                                          "DoubleIncomeComponent/btnGO",
                                          "DoubleIncomeComponent/selfBtn",
                                          "DoubleIncomeComponent/countdownGroup/cdImg",
                                          "DoubleIncomeComponent/countdownGroup/cdText",
                                          "DoubleIncomeComponent/tipGroup",
                                          "UpgradeGoldLandComponent/baseRect",
                                          "UpgradeGoldLandComponent/btnGO",
                                          "UpgradeGoldLandComponent/selfBtn"};
    // Adds three nodes for each of the four lines, twelve paths in all. For k = 2 they are
    // buildGroup/line2Group, buildGroup/line2BehindImg and buildGroup/line2BeforeImg.
    for (int k = 0; k < 4; ++k) {
        const std::string line = "buildGroup/line" + std::to_string(k);
        for (const char* suffix : {"Group", "BehindImg", "BeforeImg"})
            mainPanel.push_back(line + suffix);
    }
    const TemplateCase cases[] = {
        {"UI/MainPanel", mainPanel},
        {"UI/BuildBaseRect",
         {"notOpenGroup", "lockGroup", "lockGroup/lockText", "goldGroup",
          "goldGroup/incomeRateText"}},
        {"UI/BuildComponent",
         {"baseAnim", "buildImage", "composeGroup", "composeAnim", "buildLevelGroup",
          "buildLevelGroup/levelText", "goldLandBaseTip", "socialEventGroup",
          "socialEventGroup/stealGroup", "socialEventGroup/robGroup",
          "socialEventGroup/socialCDText"}},
        {"UI/BuildCompose", {"leftBuild", "rightBuild"}},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<engine::Node> root = Make(c.path);
        // A template that failed to load ends the test here, because the next line calls Find on
        // the root.
        ASSERT_NE(root, nullptr);
        // A missing node is recorded without stopping, so one run lists all the absent paths of a
        // template.
        for (const std::string& path : c.nodes) EXPECT_NE(root->Find(path), nullptr) << path;
    }
    // Finding a node by path says nothing about what it carries. The cell's ground, its lock
    // button and the lock text also need their Image, Button and Text components.
    auto cell = Make("UI/BuildBaseRect");
    EXPECT_NE(cell->GetComponent<engine::Image>(), nullptr);
    EXPECT_NE(cell->Find("lockGroup")->GetComponent<engine::Button>(), nullptr);
    EXPECT_NE(cell->Find("lockGroup/lockText")->GetComponent<engine::Text>(), nullptr);
}

// Twenty cells in cell order: line 0 at the back, 200 units above the centre, cells 120 units
// apart from the left; each next line in front of (below) the one before.
TEST(BoardTemplatesTest, TheCellsLieInCellOrderWhereTheTutorialPointsAtThem) {
    auto panel = Make("UI/MainPanel");
    ASSERT_NE(panel, nullptr);
    // The group and the cells gathered below are plain pointers into the tree that panel owns, so
    // panel has to stay alive until the end of the test.
    const engine::Node* group = panel->Find("buildGroup");
    ASSERT_NE(group, nullptr);
    std::vector<const engine::Node*> cells;
    size_t rubbish = 0;
    // Only direct children are looked at, and their order in the group becomes the cell order that
    // the rest of the test relies on.
    for (size_t i = 0; i < group->ChildCount(); ++i) {
        if (group->Child(i)->Name() == "BuildBaseRect") cells.push_back(group->Child(i));
        rubbish += group->Child(i)->Name() == "rubbish" ? 1 : 0;
    }
    // The loops below index cells 0 to 19 directly, so any other count has to stop the test.
    ASSERT_EQ(cells.size(), 20u);
    EXPECT_GE(rubbish, 1u);
    for (int i = 0; i < 20; ++i) {
        const engine::Vec2 p = cells[static_cast<size_t>(i)]->WorldPosition();
        EXPECT_FLOAT_EQ(p.x, -240.0f + 120.0f * static_cast<float>(i % 5)) << i;
        if (i < 5) {
            EXPECT_FLOAT_EQ(p.y, 200.0f) << i;
        }
        // Only the back line has a fixed height. A later cell just has to lie below the one five
        // places earlier, in the same column, so the spacing between lines may change freely.
        if (i >= 5) {
            EXPECT_LT(p.y, cells[static_cast<size_t>(i - 5)]->WorldPosition().y) << i;
        }
    }
    // Each line's buildings are drawn after its cells and before the next line's.
    for (int k = 0; k < 4; ++k) {
        const int line =
            panel->Find("buildGroup/line" + std::to_string(k) + "Group")->SiblingIndex();
        EXPECT_GT(line, cells[static_cast<size_t>(5 * k + 4)]->SiblingIndex());
        if (k < 3) {
            EXPECT_LT(line, cells[static_cast<size_t>(5 * k + 5)]->SiblingIndex());
        }
    }
}

// Names are gathered first from fixed patterns, then from the building table, then from the
// templates themselves, and are resolved together at the end. A name gathered twice is merely
// looked up twice.
TEST(BoardTemplatesTest, EveryPictureTheBoardNamesExists) {
    std::vector<std::string> names = {"Texture/goldLandBase", "Texture/coinImg",
                                      "Texture/powerImg"};
    // Each of the three scene levels adds ten names: ground, lock cover, and a behind and a before
    // picture for each of four lines.
    for (int level = 0; level < 3; ++level) {
        names.push_back("Texture/sceneLandBase" + std::to_string(level));
        names.push_back("Texture/sceneLock" + std::to_string(level));
        for (int k = 0; k < 4; ++k) {
            names.push_back("Texture/line" + std::to_string(k) + "BehindImg" +
                            std::to_string(level));
            names.push_back("Texture/line" + std::to_string(k) + "BeforeImg" +
                            std::to_string(level));
        }
    }
    // The minus sign is part of the picture name, so box -2 needs Texture/build/build_level_-2.
    for (int box : {-2, -3, -4})
        names.push_back("Texture/build/build_level_" + std::to_string(box));
    auto bytes = engine::Resources::Instance().LoadBytes("Config/build");
    // The bytes are dereferenced by Load, so a missing table has to end the test first.
    ASSERT_TRUE(bytes.has_value());
    config::ConfigTable<config::BuildConfig> builds;
    builds.Load(*bytes);
    // The exact count guards the loop below: a table that loaded short would otherwise just check
    // fewer pictures and pass.
    ASSERT_EQ(builds.Size(), 30u);
    for (const config::BuildConfig& b : builds)
        names.push_back("Texture/build/build_level_" + std::to_string(b.id));
    // And every picture the board's templates name.
    for (const char* path : {"UI/MainPanel", "UI/BuildBaseRect", "UI/BuildComponent"}) {
        auto root = Make(path);
        // Walks the whole tree with an explicit stack, root included. The raw pointers are good
        // only while root lives, but names holds its own strings, so they outlast each template.
        std::vector<const engine::Node*> todo = {root.get()};
        while (!todo.empty()) {
            const engine::Node* n = todo.back();
            todo.pop_back();
            // A node without an Image, or with an Image that names no picture, adds nothing to
            // resolve.
            if (const auto* img = n->GetComponent<engine::Image>())
                if (!img->picture.empty()) names.push_back(img->picture);
            for (size_t i = 0; i < n->ChildCount(); ++i) todo.push_back(n->Child(i));
        }
    }
    // Either extension satisfies a name, and a failure prints the name and lets the others be
    // checked.
    for (const std::string& name : names)
        EXPECT_TRUE(engine::Resources::Instance().Resolve(name, {".svg", ".png"})) << name;
}

}  // namespace

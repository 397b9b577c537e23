/*
 * Checks how text is measured, wrapped, aligned and given links, both through the component on a
 * node and through the parse and layout functions directly. The component's settings are plain
 * fields: a test sets them, asks for a layout or a preferred size, and the answer must follow what
 * the fields hold at that call. Segments are placed in scaled pixels from the top left of the box,
 * while the box itself is in node units, so checks multiply or divide by the layout's scale. The
 * font faces are shared by the whole process, so the test that replaces them puts the defaults
 * back.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/core/Node.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/LogCapture.h"

namespace engine {
namespace {

Text* MakeText(Node& node, std::string s, float fontSize = 24) {
    auto* t = node.AddComponent<Text>();
    t->text = std::move(s);
    t->fontSize = fontSize;
    return t;
}

// The lines of a layout: the segments' texts joined per distinct y, top to bottom.
std::vector<std::string> Lines(const TextLayout& l) {
    // The map sorts by y, and y grows downwards in a layout, so the top line comes first. Keys are
    // compared exactly: segments of one line must share the very same y or they count as two
    // lines. A line without segments does not appear.
    std::map<float, std::string> byY;
    for (const auto& s : l.segments) byY[s.y] += s.text;
    std::vector<std::string> out;
    for (auto& [y, text] : byY) out.push_back(text);
    return out;
}

TEST(TextTest, WrapsAtWordsWithinTheWidth) {
    Node node("t");
    Text* t = MakeText(node, "one two three four five six");
    // 10000 is far wider than the six words, so this is the height of a single line, the unit for
    // the height check below.
    const float oneLine = t->PreferredHeight(10000);
    // Measured on a node of its own at the same default font size, so the text under test keeps
    // its settings.
    const float wordWidth = [&] {
        Node n2("w");
        return MakeText(n2, "one two")->PreferredWidth();
    }();
    ASSERT_GT(oneLine, 0);
    ASSERT_GT(wordWidth, 0);
    // 27 characters against 7: the text cannot fit on three lines of this width, which makes the
    // wrapping below certain.
    EXPECT_GT(t->PreferredWidth(), wordWidth * 3);

    // "one two" just fits on a line; the words after it go on further lines.
    const float width = wordWidth + 2;
    const TextLayout& l = t->Layout(1, {width, 400});
    const auto lines = Lines(l);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "one two");
    // The width is in node units and s.w in pixels, hence the scale; half a pixel is allowed on
    // top.
    for (const auto& s : l.segments) EXPECT_LE(s.w, width * l.scale + 0.5f) << s.text;
    // Spaces at a break are dropped, every word is kept once.
    std::string joined;
    // One space goes back in at each break, so a space kept at the end of a line would show up as
    // two.
    for (const auto& line : lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, "one two three four five six");
    // Lines of one font size stack without extra spacing: three lines are exactly three times as
    // high as one.
    EXPECT_FLOAT_EQ(t->PreferredHeight(width), oneLine * static_cast<float>(lines.size()));

    // Without wrapping it stays on one line.
    t->wrap = false;
    EXPECT_EQ(Lines(t->Layout(1, {width, 400})).size(), 1u);
}

TEST(TextTest, LongWordsBreakBetweenCharactersAndUtf8StaysWhole) {
    Node node("t");
    Text* t = MakeText(node, "äöüßéèêëçñ€日本語テキスト\nnext");
    const float width = 60;
    const TextLayout& l = t->Layout(1, {width, 400});
    const auto lines = Lines(l);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    // Joined with nothing between: a break inside a word drops no character, and the newline
    // itself is in no segment.
    for (const auto& line : lines) joined += line;
    EXPECT_EQ(joined, "äöüßéèêëçñ€日本語テキストnext");
    for (const auto& s : l.segments) {
        EXPECT_LE(s.w, width * l.scale + 0.5f) << s.text;
        // Every segment is whole UTF-8: no continuation byte at its start.
        ASSERT_FALSE(s.text.empty());
        // The top two bits of a continuation byte are 10. "ä" is C3 A4; cut in half, the next
        // segment would start with A4, and A4 & C0 is 80.
        EXPECT_NE(static_cast<unsigned char>(s.text[0]) & 0xC0, 0x80) << s.text;
    }
    // The newline forces a break, so the last word never shares a line with the characters before
    // it.
    EXPECT_EQ(lines.back(), "next");
}

TEST(TextTest, MalformedUtf8DoesNotBreakLayout) {
    Node node("t");
    // The explicit length carries the text past the NUL before "gh", where a plain C string would
    // end. FF and FE can never start a character, and E2 82 is a three-byte character cut short by
    // the space.
    Text* t = MakeText(node, std::string("ab\xff\xfe cd \xe2\x82 ef\0gh", 17));
    const TextLayout& l = t->Layout(1, {30, 400});
    EXPECT_FALSE(l.segments.empty());
    EXPECT_GT(t->PreferredWidth(), 0);
}

TEST(TextTest, RichTextRuns) {
    std::vector<std::string> links;
    const Color white{};
    auto runs = ParseRichText(
        "a <color=#ff0000>red <size=40>big</size></color> <b>bold</b> <link=\"shop\">tap</link> "
        "x < y </b> <color=nope>z",
        20, false, white, &links);
    // The quotes are not part of the id. Runs refer to a link by its index in this list, so its
    // content is settled first.
    ASSERT_EQ(links, std::vector<std::string>{"shop"});
    std::string plain;
    for (const auto& r : runs) plain += r.text;
    // Unknown or unmatched tags stay as text.
    EXPECT_EQ(plain, "a red big bold tap x < y </b> <color=nope>z");
    // Finds a run by its exact text, which works because a change of style starts a new run: "red
    // " keeps its trailing space, since the size tag comes after it.
    auto runOf = [&](std::string_view text) -> const TextRun& {
        for (const auto& r : runs)
            if (r.text == text) return r;
        // A lambda that returns a value cannot use a fatal assertion, so the failure is recorded
        // and the first run stands in. That needs at least one run.
        ADD_FAILURE() << "no run " << text;
        return runs.front();
    };
    EXPECT_EQ(runOf("red ").color, (Color{255, 0, 0, 255}));
    EXPECT_EQ(runOf("big").size, 40);
    // Nested tags add up: the size tag changes the size and leaves the colour of the tag around
    // it.
    EXPECT_EQ(runOf("big").color, (Color{255, 0, 0, 255}));
    EXPECT_TRUE(runOf("bold").bold);
    // 0 is the index of "shop" in links; text outside a link has -1, as the first run shows below.
    EXPECT_EQ(runOf("tap").link, 0);
    EXPECT_EQ(runs.front().size, 20);
    EXPECT_EQ(runs.front().link, -1);
}

TEST(TextTest, LinkHitTestCallsTheHandler) {
    Node node("t");
    // The same size as the box laid out below, so a segment's place in the layout can be turned
    // into a point on the node.
    node.SetSize({400, 60});
    Text* t = MakeText(node, "read the <link=terms>terms</link> first");
    t->wrap = false;
    std::string clicked;
    t->onLinkClicked = [&](const std::string& id) { clicked = id; };

    const TextLayout& l = t->Layout(1, {400, 60});
    const TextLayout::Segment* link = nullptr;
    for (const auto& s : l.segments)
        if (s.link >= 0) link = &s;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text, "terms");
    // The link's box centre, in the node's local space (origin at the centre, y up).
    const Rect r = node.LocalRect();
    // Layout y counts down from the top edge and local y counts up. The rect runs from -200 to 200
    // and -30 to 30, so at scale 1 a point 30 right and 10 down in the layout is (-170, 20).
    const Vec2 onLink{r.x + (link->x + link->w / 2) / l.scale,
                      r.y + r.h - (link->y + link->h / 2) / l.scale};
    EXPECT_EQ(t->LinkAt(onLink), "terms");
    EXPECT_TRUE(t->ClickLinkAt(onLink));
    EXPECT_EQ(clicked, "terms");

    clicked.clear();
    // One unit in from the left edge lies before the link, where there is plain text or nothing.
    EXPECT_EQ(t->LinkAt({r.x + 1, 0}), "");
    EXPECT_FALSE(t->ClickLinkAt({r.x + 1, 0}));
    EXPECT_FALSE(t->ClickLinkAt({0, r.y + r.h + 50}));
    EXPECT_TRUE(clicked.empty());
}

TEST(TextTest, AlignmentPlacesLinesInTheBox) {
    Node node("t");
    Text* t = MakeText(node, "hi");
    const Vec2 box{300, 100};
    std::set<std::pair<float, float>> seen;
    for (auto h : {Text::HAlign::Left, Text::HAlign::Center, Text::HAlign::Right}) {
        for (auto v : {Text::VAlign::Top, Text::VAlign::Middle, Text::VAlign::Bottom}) {
            t->hAlign = h;
            t->vAlign = v;
            const TextLayout& l = t->Layout(1, box);
            ASSERT_EQ(l.segments.size(), 1u);
            const auto& s = l.segments[0];
            const float hK = h == Text::HAlign::Left ? 0 : h == Text::HAlign::Center ? 0.5f : 1;
            const float vK = v == Text::VAlign::Top ? 0 : v == Text::VAlign::Middle ? 0.5f : 1;
            EXPECT_NEAR(s.x, (box.x - s.w) * hK, 1);
            // The free height is taken from the whole content, not from the segment, because the
            // block of lines is aligned as one.
            EXPECT_NEAR(s.y, (box.y - l.contentHeight) * vK, 1);
            seen.insert({s.x, s.y});
        }
    }
    // Three by three settings must give nine different places; if the text filled the box, the
    // checks above would hold with no alignment at all.
    EXPECT_EQ(seen.size(), 9u);
}

TEST(TextTest, LayoutIsRemadeOnlyWhenSomethingChanges) {
    Node node("t");
    Text* t = MakeText(node, "steady");
    // The serial tells one made layout from another: the same serial means nothing was laid out
    // again.
    const uint64_t first = t->Layout(1.5f, {200, 50}).serial;
    t->PreferredWidth();  // a measurement in between keeps the drawn layout
    EXPECT_EQ(t->Layout(1.5f, {200, 50}).serial, first);
    // A plain assignment with no call to announce it, so Layout has to notice the new text by
    // itself.
    t->text = "changed";
    EXPECT_NE(t->Layout(1.5f, {200, 50}).serial, first);
    const uint64_t second = t->Layout(1.5f, {200, 50}).serial;
    EXPECT_NE(t->Layout(2.0f, {200, 50}).serial, second);
}

// A layout made again into the same object (its buffers reused) matches one made afresh, whatever
// the previous text was: longer, with more lines, links, an outline, or nothing at all.
TEST(TextTest, LayoutIntoAReusedLayoutMatchesAFreshOne) {
    struct Case {
        const char* text;
        float fontSize;
        float outline;
        bool richText;
        Vec2 box;
    };
    const Case cases[] = {
        {"a <color=#ff0000>long</color> text that wraps over <link=shop>several</link> lines "
         "of the box with <size=40>big</size> words",
         24,
         2,
         true,
         {180, 300}},
        {"+1.36K", 30, 0, true, {160, 40}},
        {"", 24, 0, true, {160, 40}},
        {"<b>plain</b>\nsecond line", 20, 1, false, {400, 100}},
        {"<link=a>x</link> <link=b>y</link>", 26, 0, true, {0, 0}},
        {"+7", 0, 0, true, {160, 40}},  // no font size: nothing laid out
        {"one more wrapped line of words to lay out", 22, 0, true, {120, 200}},
    };
    TextLayout reused;
    // In the first round the first case meets an empty layout; in the second it follows the last
    // case, so it too is laid out over leftovers.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            TextParams p;
            p.text = c.text;
            p.fontSize = c.fontSize;
            p.outlineWidth = c.outline;
            p.richText = c.richText;
            p.box = c.box;
            LayoutText(p, 1.5f, reused);
            const TextLayout fresh = LayoutText(p, 1.5f);
            SCOPED_TRACE(c.text);
            // Fatal, because the loop indexes both lists by the fresh one's size. Segments left
            // over from a longer text show here.
            ASSERT_EQ(reused.segments.size(), fresh.segments.size());
            for (size_t i = 0; i < fresh.segments.size(); ++i) {
                const TextLayout::Segment& a = reused.segments[i];
                const TextLayout::Segment& b = fresh.segments[i];
                EXPECT_EQ(a.text, b.text);
                // Floats are compared exactly: both calls get the same input and must come to the
                // same numbers.
                EXPECT_EQ(std::tie(a.x, a.y, a.w, a.h, a.fontPx, a.bold, a.link),
                          std::tie(b.x, b.y, b.w, b.h, b.fontPx, b.bold, b.link));
                EXPECT_EQ(a.color, b.color);
            }
            EXPECT_EQ(reused.links, fresh.links);
            EXPECT_EQ(std::tie(reused.scale, reused.contentWidth, reused.contentHeight,
                               reused.outlinePx, reused.fontMissing),
                      std::tie(fresh.scale, fresh.contentWidth, fresh.contentHeight,
                               fresh.outlinePx, fresh.fontMissing));
            EXPECT_EQ(std::tie(reused.bounds.x, reused.bounds.y, reused.bounds.w, reused.bounds.h),
                      std::tie(fresh.bounds.x, fresh.bounds.y, fresh.bounds.w, fresh.bounds.h));
            // The serial is the one thing that must differ: a layout made again counts as new even
            // when its content is equal.
            EXPECT_NE(reused.serial, fresh.serial);
        }
    }
}

TEST(TextTest, MissingFontDrawsNothingAndIsLoggedOnce) {
    // Listens before the faces change, so the first failed load is caught.
    test::LogCapture log;
    Fonts::Instance().SetFaces("/nonexistent/brassmoor/Regular.ttf",
                               "/nonexistent/brassmoor/Bold.ttf");
    Node node("t");
    Text* t = MakeText(node, "invisible");
    EXPECT_EQ(t->PreferredWidth(), 0);
    EXPECT_TRUE(t->Layout(2, {100, 100}).segments.empty());
    EXPECT_TRUE(t->Layout(2, {100, 100}).fontMissing);
    // A new font size forces another measurement and so another need for the missing font, yet the
    // count below stays at one.
    t->fontSize = 40;
    EXPECT_EQ(t->PreferredHeight(100), 0);
    EXPECT_EQ(log.Count({"/nonexistent/brassmoor/Regular.ttf"}), 1u);
    // The checks above are non-fatal, so this line is reached even when one fails and later tests
    // get their fonts back.
    Fonts::Instance().SetFaces(std::string(Fonts::kDefaultRegular),
                               std::string(Fonts::kDefaultBold));
    // The same component measures properly again, so the failure was not kept.
    EXPECT_GT(t->PreferredWidth(), 0);
}

}  // namespace
}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// What a text is laid out from: the Text component's settings plus the box it sits in.
struct TextParams {
    std::string_view text;
    float fontSize = 28;  // UI units
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    Color color{};
    bool grey = false;
    float outlineWidth = 0;  // UI units
    int hAlign = 1;          // 0 left, 1 centre, 2 right
    int vAlign = 1;          // 0 top, 1 middle, 2 bottom
    Vec2 box{};              // the node's size in UI units
};

// A laid-out text in layout pixels (y down, origin at the box's top-left corner), made at
// `scale` layout pixels per UI unit with whole-pixel font sizes. Each segment is one stretch of
// one style on one line.
struct TextLayout {
    struct Segment {
        std::string text;  // UTF-8
        float x = 0, y = 0, w = 0, h = 0;
        int fontPx = 0;
        bool bold = false;
        Color color{};
        int link = -1;  // index into `links`, or -1
    };
    std::vector<Segment> segments;
    std::vector<std::string> links;
    float scale = 1;          // layout pixels per UI unit
    float contentWidth = 0;   // widest line
    float contentHeight = 0;  // all lines
    Rect bounds{};            // the segments' union, in layout pixels
    int outlinePx = 0;
    uint64_t serial = 0;  // unique per layout made: renderers key their textures on it
    bool fontMissing = false;

    // The link whose glyph box contains the point (layout pixels); empty when none.
    std::string_view LinkAt(Vec2 layoutPoint) const;
};

// One styled stretch of a rich text before layout.
struct TextRun {
    std::string text;
    float size = 0;  // UI units
    bool bold = false;
    Color color{};
    int link = -1;
};

// Splits rich text into runs. Understood: <color=#rrggbb[aa]>, <size=N>, <b>, <link=ID> (ids may
// be quoted) and their closing tags; anything else, an unmatched closing tag included, stays as
// literal text.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, bool bold, Color color,
                                   std::vector<std::string>* links);

// Lays the text out at `scale` layout pixels per UI unit. With `wrap`, lines break at spaces (or
// between CJK characters) to fit the box width; a word longer than the width breaks between
// characters. "\n" always breaks.
TextLayout LayoutText(const TextParams& params, float scale);
// The same, into `out`, whose segments' buffers (and this thread's working lists) are reused: a
// text laid out again after a change allocates nothing once they are large enough.
void LayoutText(const TextParams& params, float scale, TextLayout& out);

// The font size in whole pixels used for `fontSize` UI units at `scale`.
int FontPixels(float fontSize, float scale);

}  // namespace engine

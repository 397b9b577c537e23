/*
 * Turns a plain or tagged string into positioned segments, with one font, colour and link per
 * segment. Text is split into styled runs, the runs into words, spaces and line breaks, and these
 * fill lines greedily before alignment in the box fixes the pixel positions. The parser and the
 * layout share per-thread scratch lists that are refilled in place, so a used count, not the
 * vector's size, marks what is current while a list is being filled. Fonts must be found before
 * the wrapping starts, because it measures the text with them.
 */
#include "engine/render/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Utf8.h"
#include "engine/render/Fonts.h"

namespace engine {

namespace {

// Line breaks are not spaces here; SplitPieces handles them separately. A no-break space (U+00A0)
// is not listed either, so it stays inside its word and holds it together.
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break before or after any of these characters.
bool BreaksAround(uint32_t c) {
    // The ranges take in punctuation as well as letters, so a mark such as U+3002 is a word of its
    // own and may begin a line. The wide space U+3000 falls in the first range too, but its kind
    // stays Space.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The weights add up to 1, so the rounded result fits a byte. Pure red gives 0.299 * 255 = 76.2,
// so 76 in all three channels; alpha is kept.
Color Grey(Color c) {
    const auto l = static_cast<uint8_t>(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
    return {l, l, l, c.a};
}

// Takes off one pair of matching quotes. A lone quote mark or a mismatched pair is returned
// unchanged, which the length check makes sure of when both ends are the same character.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The text is left out on purpose of the comparison: this decides whether two neighbouring pieces
// can share a run.
bool SameStyle(const TextRun& a, const TextRun& b) {
    return a.size == b.size && a.bold == b.bold && a.color == b.color && a.link == b.link;
}

// The element after the first `used` of `v`, made when there is none yet; elements already there
// keep their strings' capacity, so laying out a changed text again allocates nothing.
template <class T>
T& NextReused(std::vector<T>& v, size_t& used) {
    // A reused element still holds its old values, so the caller must set each field it relies on.
    // The reference lasts only until the vector grows, which the next call may cause.
    if (used == v.size()) v.emplace_back();
    return v[used++];
}

// Width in whole pixels. A failed measurement gives 0, the same as empty text, and such a segment
// is later left out of the bounds.
float Measure(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    // SDL_ttf wants a terminated string; the copy's buffer is kept between calls.
    thread_local std::string copy;
    copy.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// The working lists of a layout, kept between layouts so that their capacity is reused.
struct RichTextStacks {
    // The last entry of each list belongs to the innermost open tag; an empty list means the
    // text's own value applies, or no link.
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<int> links;
};

}  // namespace

// Rounds to a whole pixel size from 1 to 512: 30 units at scale 1.51 give 45.3, so 45. Infinite
// and NaN products are caught first because lround has no defined result for them.
int FontPixels(float fontSize, float scale) {
    const float px = fontSize * scale;
    if (!std::isfinite(px)) return 1;
    return std::clamp(static_cast<int>(std::lround(px)), 1, 512);
}

namespace {

// Splits `text` into `runs`, reusing the runs already there (and their strings' buffers).
void ParseRichTextInto(std::string_view text, float baseSize, bool bold, Color color,
                       std::vector<std::string>& links, std::vector<TextRun>& runs,
                       RichTextStacks& stacks) {
    std::vector<Color>& colors = stacks.colors;
    std::vector<float>& sizes = stacks.sizes;
    std::vector<int>& linkStack = stacks.links;
    // Tags left open at the end of the previous text are still on the stacks, so they must be
    // emptied or their style would leak into this one.
    colors.clear();
    sizes.clear();
    linkStack.clear();
    size_t used = 0;
    int boldDepth = 0;

    auto append = [&](std::string_view piece) {
        TextRun style;
        style.size = sizes.empty() ? baseSize : sizes.back();
        // Tags can only add boldness: when the whole text is bold, closing a tag does not make it
        // regular.
        style.bold = bold || boldDepth > 0;
        style.color = colors.empty() ? color : colors.back();
        style.link = linkStack.empty() ? -1 : linkStack.back();
        // Text arriving in several pieces with one style becomes a single run. In "a<x>b" the
        // unknown tag is plain text, and "a" and "<x>b" end up together as one run.
        if (used > 0 && SameStyle(runs[used - 1], style)) {
            runs[used - 1].text += piece;
        } else {
            TextRun& run = NextReused(runs, used);
            run.text.assign(piece);
            run.size = style.size;
            run.bold = style.bold;
            run.color = style.color;
            run.link = style.link;
        }
    };
    // True when `tag` (between < and >) is one we understand; its effect is applied.
    auto applyTag = [&](std::string_view tag) {
        // Each kind of tag has its own stack, so tags may close in any order: in
        // "<b><size=40>x</b>y</size>" the y is regular but still size 40. A closing tag with
        // nothing open is refused and shows as text.
        if (tag == "/color" || tag == "/size" || tag == "/b" || tag == "/link") {
            if (tag == "/color" && !colors.empty()) return colors.pop_back(), true;
            if (tag == "/size" && !sizes.empty()) return sizes.pop_back(), true;
            if (tag == "/b" && boldDepth > 0) return --boldDepth, true;
            if (tag == "/link" && !linkStack.empty()) return linkStack.pop_back(), true;
            return false;
        }
        if (tag == "b") return ++boldDepth, true;
        const size_t eq = tag.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view name = tag.substr(0, eq);
        const std::string_view value = Unquote(tag.substr(eq + 1));
        if (name == "color") {
            Color c;
            // The tag's value, terminated, in a buffer kept between calls.
            thread_local std::string terminated;
            terminated.assign(value);
            if (!Color::Parse(terminated.c_str(), &c)) return false;
            colors.push_back(c);
            return true;
        }
        if (name == "size") {
            float size = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
            // The whole value must be a number, so "20px" is refused. Writing the test as !(size >
            // 0) also refuses NaN, and the upper limit refuses infinity.
            if (ec != std::errc() || end != value.data() + value.size() || !(size > 0) ||
                size > 1000)
                return false;
            sizes.push_back(size);
            return true;
        }
        if (name == "link") {
            links.emplace_back(value);
            // The index counts from the start of the caller's list, so entries that were already
            // there keep their places. Two tags with the same target get two indexes, and their
            // texts stay separate runs.
            linkStack.push_back(static_cast<int>(links.size()) - 1);
            return true;
        }
        return false;
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // A tag must close before the next '<'. In "<<b>" the first '<' therefore becomes text
            // and "<b>" is still read as a tag.
            if (close != std::string_view::npos && close < nextOpen &&
                applyTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        // The search starts one past i, so a refused '<' goes into the text itself and the loop
        // always moves forward.
        const size_t next = text.find('<', i + 1);
        const size_t end = next == std::string_view::npos ? text.size() : next;
        append(text.substr(i, end - i));
        i = end;
    }
    runs.resize(used);
}

}  // namespace

// Without a `links` list the targets are dropped, yet the runs still carry their link indexes.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, bool bold, Color color,
                                   std::vector<std::string>* links) {
    std::vector<TextRun> runs;
    std::vector<std::string> localLinks;
    RichTextStacks stacks;
    ParseRichTextInto(text, baseSize, bold, color, links != nullptr ? *links : localLinks, runs,
                      stacks);
    return runs;
}

// Takes a point in the same pixel coordinates as the segments and returns the first hit, edges
// included. The view points into this layout's own strings, so it must not be kept past the next
// change to them.
std::string_view TextLayout::LinkAt(Vec2 p) const {
    for (const Segment& s : segments) {
        if (s.link < 0 || s.link >= static_cast<int>(links.size())) continue;
        if (p.x >= s.x && p.x <= s.x + s.w && p.y >= s.y && p.y <= s.y + s.h) return links[s.link];
    }
    return {};
}

namespace {

// A stretch of one run that wraps as a unit: a word, spaces or a line break.
struct Piece {
    enum Kind { Word, Space, Newline } kind;
    int run;
    size_t begin, end;  // bytes of the run's text
    bool standalone;    // a CJK character: a word on its own
};

// Cuts the runs into pieces that never cross a run. Neighbouring characters join only when their
// bytes touch, so a skipped '\r' splits "a\rb" into two word pieces, which LayoutText still treats
// as one word. Each '\n' stays separate, so blank lines survive.
void SplitPieces(const std::vector<TextRun>& runs, std::vector<Piece>& pieces) {
    pieces.clear();
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::string& s = runs[r].text;
        size_t i = 0;
        while (i < s.size()) {
            const Utf8Char cp = DecodeUtf8(s, i);
            Piece::Kind kind = Piece::Word;
            if (cp.codePoint == '\n')
                kind = Piece::Newline;
            else if (IsSpace(cp.codePoint))
                kind = Piece::Space;
            const bool standalone = BreaksAround(cp.codePoint);
            if (cp.codePoint == '\r' || cp.codePoint == 0) {
                // Never drawn, and a NUL would cut the text short in the font library.
            } else if (!pieces.empty() && pieces.back().run == r && pieces.back().kind == kind &&
                       kind != Piece::Newline && !standalone && !pieces.back().standalone &&
                       pieces.back().end == i) {
                pieces.back().end = i + cp.bytes;
            } else {
                pieces.push_back({kind, r, i, i + cp.bytes, standalone});
            }
            i += cp.bytes;
        }
    }
}

// The text of one run on one line, its spaces included; it becomes one segment.
struct LinePart {
    int run = 0;
    std::string text;
};

// Everything a layout works with besides its result, kept per thread between layouts.
struct LayoutScratch {
    std::vector<TextRun> runs;
    RichTextStacks stacks;
    // Same length and order as `runs`, as is `runPx`; both are indexed by a run's number.
    std::vector<TTF_Font*> runFonts;
    std::vector<int> runPx;
    std::vector<Piece> pieces;
    std::vector<size_t> pendingSpaces;
    std::vector<LinePart> parts;     // every line's parts, one line after another
    std::vector<size_t> lineStarts;  // the index in `parts` where each line begins
};

}  // namespace

TextLayout LayoutText(const TextParams& params, float scale) {
    TextLayout out;
    LayoutText(params, scale, out);
    return out;
}

// Refills `out` completely, whatever an earlier layout left in it. An unusable font size or a
// missing font ends early with no segments, but the serial is new even then.
void LayoutText(const TextParams& p, float requestedScale, TextLayout& out) {
    // Atomic because the scratch data is per thread while this counter is shared, and two layouts
    // must not get the same number.
    static std::atomic<uint64_t> serials{0};
    // The segments keep their strings' buffers; everything else starts afresh.
    size_t segmentsUsed = 0;
    out.links.clear();
    out.scale = 1;
    out.contentWidth = out.contentHeight = 0;
    out.bounds = {};
    out.outlinePx = 0;
    out.fontMissing = false;
    out.serial = ++serials;
    // Cuts off leftover segments on every way out, the early returns included. Until it runs,
    // `out.segments` may hold stale entries past `segmentsUsed`, so the loops below stop at that
    // count.
    struct TrimSegments {
        TextLayout& out;
        const size_t& used;
        ~TrimSegments() { out.segments.resize(used); }
    } trim{out, segmentsUsed};
    if (!(requestedScale > 0) || !std::isfinite(requestedScale)) requestedScale = 1;
    if (!(p.fontSize > 0) || !std::isfinite(p.fontSize)) return;

    const int basePx = FontPixels(p.fontSize, requestedScale);
    // The scale is worked out again from the rounded font size so that box, outline and tagged
    // sizes match the glyphs. With font size 30 and a requested 1.51, the font is 45 px and the
    // scale becomes 1.5.
    const float scale = static_cast<float>(basePx) / p.fontSize;
    out.scale = scale;
    Color base = p.color;
    base.a = 255;  // the text's own alpha is applied when it is drawn

    thread_local LayoutScratch scratch;
    std::vector<TextRun>& runs = scratch.runs;
    if (p.richText) {
        ParseRichTextInto(p.text, p.fontSize, p.bold, base, out.links, runs, scratch.stacks);
    } else {
        size_t used = 0;
        if (!p.text.empty()) {
            TextRun& run = NextReused(runs, used);
            run.text.assign(p.text);
            run.size = p.fontSize;
            run.bold = p.bold;
            run.color = base;
            run.link = -1;
        }
        runs.resize(used);
    }
    // Done after parsing, so colours set by tags turn grey too.
    if (p.grey)
        for (TextRun& r : runs) r.color = Grey(r.color);
    // A thin outline never rounds away: a width of 0.2 at scale 1.5 is 0.3 pixels, which becomes
    // 1.
    out.outlinePx =
        p.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(p.outlineWidth * scale))) : 0;

    Fonts& fonts = Fonts::Instance();
    TTF_Font* baseFont = fonts.Get(p.bold, basePx);
    std::vector<TTF_Font*>& runFonts = scratch.runFonts;
    std::vector<int>& runPx = scratch.runPx;
    runFonts.clear();
    runPx.clear();
    for (const TextRun& r : runs) {
        runPx.push_back(FontPixels(r.size, scale));
        runFonts.push_back(fonts.Get(r.bold, runPx.back()));
        // One missing run font gives up the whole layout; clearing `baseFont` lets a single test
        // below cover both cases.
        if (runFonts.back() == nullptr) baseFont = nullptr;
    }
    if (baseFont == nullptr) {
        out.fontMissing = true;
        return;
    }

    // With no limit the width tests below never fail, and only '\n' starts a new line.
    const float maxWidth =
        p.wrap && p.box.x > 0 ? p.box.x * scale : std::numeric_limits<float>::infinity();
    std::vector<Piece>& pieces = scratch.pieces;
    SplitPieces(runs, pieces);
    auto pieceText = [&](const Piece& pc) {
        return std::string_view(runs[pc.run].text).substr(pc.begin, pc.end - pc.begin);
    };
    auto pieceWidth = [&](const Piece& pc) { return Measure(runFonts[pc.run], pieceText(pc)); };

    // Greedy line filling: a word goes on the current line when it fits, else starts the next.
    std::vector<LinePart>& parts = scratch.parts;
    std::vector<size_t>& lineStarts = scratch.lineStarts;
    size_t partsUsed = 0;
    lineStarts.assign(1, 0);
    float x = 0;
    std::vector<size_t>& pendingSpaces = scratch.pendingSpaces;
    pendingSpaces.clear();
    auto lineEmpty = [&]() { return partsUsed == lineStarts.back(); };
    // Joins text to the previous part only when that part is on the same line and from the same
    // run; lineEmpty keeps it from reaching back into the line before.
    auto put = [&](int run, std::string_view s) {
        if (!lineEmpty() && parts[partsUsed - 1].run == run) {
            parts[partsUsed - 1].text += s;
        } else {
            LinePart& part = NextReused(parts, partsUsed);
            part.run = run;
            part.text.assign(s);
        }
    };
    auto newLine = [&]() {
        lineStarts.push_back(partsUsed);
        x = 0;
    };
    size_t i = 0;
    while (i < pieces.size()) {
        const Piece& pc = pieces[i];
        if (pc.kind == Piece::Newline) {
            newLine();
            pendingSpaces.clear();
            ++i;
            continue;
        }
        if (pc.kind == Piece::Space) {
            // Spaces wait until the next word shows where it goes. Those before a line break or at
            // the end of the text are never placed, so they do not shift centred or right-aligned
            // lines.
            pendingSpaces.push_back(i++);
            continue;
        }
        // A word: word pieces up to the next space, line break or standalone character.
        size_t end = i + 1;
        // Pieces from different runs count as one word: "un<b>do</b>" does not break at the tag.
        if (!pc.standalone)
            while (end < pieces.size() && pieces[end].kind == Piece::Word &&
                   !pieces[end].standalone)
                ++end;
        float wordWidth = 0;
        for (size_t k = i; k < end; ++k) wordWidth += pieceWidth(pieces[k]);
        float spaceWidth = 0;
        for (size_t k : pendingSpaces) spaceWidth += pieceWidth(pieces[k]);

        const bool lineHasContent = !lineEmpty();
        // With a limit of 100, x at 60, a space of 5 and a word of 40, the sum is 105: the word
        // starts a new line and the space is dropped. On a line still empty the spaces are placed
        // instead, which keeps an indent.
        if (lineHasContent && x + spaceWidth + wordWidth > maxWidth) {
            newLine();
        } else {
            for (size_t k : pendingSpaces) put(pieces[k].run, pieceText(pieces[k]));
            x += spaceWidth;
        }
        pendingSpaces.clear();

        if (x + wordWidth <= maxWidth) {
            for (size_t k = i; k < end; ++k) put(pieces[k].run, pieceText(pieces[k]));
            x += wordWidth;
        } else {
            // Wider than a whole line: break between characters.
            for (size_t k = i; k < end; ++k) {
                const std::string_view s = pieceText(pieces[k]);
                size_t c = 0;
                while (c < s.size()) {
                    const size_t len = DecodeUtf8(s, c).bytes;
                    const float w = Measure(runFonts[pieces[k].run], s.substr(c, len));
                    // An empty line takes the character even when it is too wide, so a very narrow
                    // box gives one character per line rather than empty lines.
                    if (x + w > maxWidth && !lineEmpty()) newLine();
                    put(pieces[k].run, s.substr(c, len));
                    x += w;
                    c += len;
                }
            }
        }
        i = end;
    }
    // A text with nothing on its only line has no lines at all.
    const size_t lineCount = lineStarts.size() == 1 && partsUsed == 0 ? 0 : lineStarts.size();

    // Place the lines: baselines line up across sizes; alignment inside the box.
    const float boxW = p.box.x * scale, boxH = p.box.y * scale;
    const float alignK[3] = {0.0f, 0.5f, 1.0f};
    const float hK = alignK[std::clamp(p.hAlign, 0, 2)];
    const float vK = alignK[std::clamp(p.vAlign, 0, 2)];
    float y = 0;
    for (size_t line = 0; line < lineCount; ++line) {
        const size_t begin = lineStarts[line];
        const size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : partsUsed;
        int ascent = TTF_FontAscent(baseFont);
        // A blank line has no parts to take a height from, so the base font's line skip stands in.
        int lineHeight = begin == end ? TTF_FontLineSkip(baseFont) : 0;
        for (size_t k = begin; k < end; ++k) {
            ascent = std::max(ascent, TTF_FontAscent(runFonts[parts[k].run]));
            lineHeight = std::max(lineHeight, TTF_FontLineSkip(runFonts[parts[k].run]));
        }
        const size_t first = segmentsUsed;
        float lx = 0;
        for (size_t k = begin; k < end; ++k) {
            const LinePart& part = parts[k];
            TTF_Font* font = runFonts[part.run];
            TextLayout::Segment& seg = NextReused(out.segments, segmentsUsed);
            seg.text.assign(part.text);
            // Measured again on the joined text, because the widths added up during wrapping can
            // differ from it through kerning.
            seg.w = Measure(font, part.text);
            seg.h = static_cast<float>(TTF_FontHeight(font));
            seg.x = lx;
            // A smaller font moves down by the difference in ascent: with 40 for the line and 25
            // for the part, it starts 15 pixels lower and shares the baseline.
            seg.y = y + static_cast<float>(ascent - TTF_FontAscent(font));
            seg.fontPx = runPx[part.run];
            seg.bold = runs[part.run].bold;
            seg.color = runs[part.run].color;
            seg.link = runs[part.run].link;
            lx += seg.w;
        }
        // The free width is shared out by alignment: a box of 200 and a line of 120 leave 80, so
        // centring moves it by 40. A line wider than the box gives a negative shift and, when
        // centred, sticks out on both sides. Rounding keeps positions on whole pixels.
        const float dx = std::round((boxW - lx) * hK);
        for (size_t k = first; k < segmentsUsed; ++k) out.segments[k].x += dx;
        out.contentWidth = std::max(out.contentWidth, lx);
        y += static_cast<float>(lineHeight);
    }
    out.contentHeight = y;
    const float dy = std::round((boxH - y) * vK);
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t k = 0; k < segmentsUsed; ++k) {
        TextLayout::Segment& s = out.segments[k];
        s.y += dy;
        if (s.w <= 0) continue;
        // The first visible segment sets the limits; starting from the zeros above would stretch
        // the bounds to the origin.
        if (!any) {
            minX = s.x, minY = s.y, maxX = s.x + s.w, maxY = s.y + s.h;
            any = true;
        }
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x + s.w);
        maxY = std::max(maxY, s.y + s.h);
    }
    if (any) {
        const auto o = static_cast<float>(out.outlinePx);
        // The outline adds its width on each side, hence twice in the sizes; `contentWidth` and
        // `contentHeight` leave it out.
        out.bounds = {minX - o, minY - o, maxX - minX + 2 * o, maxY - minY + 2 * o};
    }
}

}  // namespace engine

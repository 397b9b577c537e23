// The shipped pictures, sound clips and common templates: every picture decodes the way the game
// draws it, every clip is a WAV the mixer plays, every name the game asks for has its file, and
// the music sits below the effects.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/app/sound/SoundName.h"
#include "client/app/util/Constant.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/ConfigTables.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = BRASSMOOR_ASSETS_SOURCE;

// Read in binary mode so that no byte is translated, which the WAV size checks depend on. A file
// that cannot be opened gives an empty string, which both DeclaredSize and ParseWav reject.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesWithExtension(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    // The recursive iterator would throw on a missing directory; an empty list lets the calling
    // test report it instead.
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the order of failures the same between
    // runs.
    std::sort(out.begin(), out.end());
    return out;
}

// --- Pictures ------------------------------------------------------------------------------

// The value of attribute `name` in a tag's text, or nothing.
std::optional<double> Attribute(const std::string& tag, const std::string& name) {
    // The leading space makes the whole attribute name match: looking for width does not stop at
    // stroke-width.
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(tag.c_str() + at + key.size(), &end);
    // The number must be present and run right up to the closing quote, so "64" gives 64 while
    // "64px", "100%" and an empty value give nothing.
    if (end == tag.c_str() + at + key.size() || *end != '"') return std::nullopt;
    return v;
}

// The native size an SVG declares on its root element, in UI units.
std::optional<std::pair<int, int>> DeclaredSize(const std::string& svg) {
    // If the tag is absent, `open` is npos and the second search also finds nothing, so the check
    // below covers both before substr is called.
    const size_t open = svg.find("<svg");
    const size_t close = svg.find('>', open);
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    const std::string tag = svg.substr(open, close - open);
    const auto w = Attribute(tag, "width");
    const auto h = Attribute(tag, "height");
    if (!w || !h) return std::nullopt;
    // Fractions are cut off, so a declared 64.5 is compared with the decoded picture as 64.
    return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

// Owns one SDL surface and frees it on leaving the scope, including when a fatal assertion returns
// early. Copying is deleted because two owners would free the same surface twice. A null surface
// is accepted, since SDL_FreeSurface ignores null.
struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Pixels with any opacity, counted on an RGBA copy of the surface.
int VisiblePixels(SDL_Surface* surface) {
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on every platform, which is
    // why the opacity is the fourth byte of each pixel. If the conversion fails the count is 0,
    // which the caller reports as a blank picture.
    Surface rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (rgba.s == nullptr) return 0;
    int count = 0;
    for (int y = 0; y < rgba.s->h; ++y) {
        // Rows are stepped by pitch, because SDL may pad a row beyond its width times four bytes.
        const auto* row = static_cast<const uint8_t*>(rgba.s->pixels) + y * rgba.s->pitch;
        for (int x = 0; x < rgba.s->w; ++x) count += row[x * 4 + 3] != 0;
    }
    return count;
}

TEST(ShippedPictures, EverySvgDecodesAtItsDeclaredSizeAndDrawsSomething) {
    const auto files = FilesWithExtension(kAssets / "Texture", ".svg");
    // Without this check an empty or misplaced Texture folder would pass, as the loop would have
    // nothing to test.
    ASSERT_GT(files.size(), 100u) << "the art is missing from " << kAssets / "Texture";
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string text = ReadFile(file);
        // The rasteriser ignores these; a picture that needs them would draw wrong.
        for (const char* unsupported :
             {"<text", "<filter", "<mask", "<pattern", "<style", "<image", "<clipPath"})
            EXPECT_EQ(text.find(unsupported), std::string::npos) << unsupported;
        const auto size = DeclaredSize(text);
        // Fatal, because the size is dereferenced below; the traced file name shows which picture
        // ended the run.
        ASSERT_TRUE(size) << "no width/height on the svg element";
        Surface surface(IMG_Load(file.string().c_str()));
        ASSERT_NE(surface.s, nullptr) << IMG_GetError();
        EXPECT_EQ(surface.s->w, size->first);
        EXPECT_EQ(surface.s->h, size->second);
        EXPECT_GT(VisiblePixels(surface.s), 0) << "the picture is blank";
    }
}

// Every picture the game names in its code, tables and rules.
std::vector<std::string> NamedPictures() {
    using client::Constant;
    // Names are relative to Texture and carry no extension; the test below adds ".svg". A picture
    // newly named in the game has to be added here to be covered.
    std::vector<std::string> names = {
        std::string(Constant::COIN_ICON),
        std::string(Constant::POWER_ICON),
        std::string(Constant::DEFAULT_MALE_PLAYER_ICON),
        std::string(Constant::DEFAULT_FEMALE_PLAYER_ICON),
        "goldLandBase",
        "shieldEmptyIcon",
        "messageSystemIcon",
        "cleanToolIcon",
        "visitPanelHealIcon",
        "visitPanelRubbish",
        "stealTargetIcon",
        "robTargetIcon",
        "slotPanelAutoBtn",
        "slotPanelAutoBtning",
    };
    for (int scene = 0; scene < 3; ++scene) {
        names.push_back("sceneLandBase" + std::to_string(scene));
        names.push_back("sceneLock" + std::to_string(scene));
        for (int line = 0; line < 4; ++line) {
            const std::string prefix = "line" + std::to_string(line);
            names.push_back(prefix + "BehindImg" + std::to_string(scene));
            names.push_back(prefix + "BeforeImg" + std::to_string(scene));
        }
    }
    for (int rank = 1; rank <= 3; ++rank)
        names.push_back(std::string(Constant::RANK_ICON) + std::to_string(rank));
    // Reel symbols: up to 6 drawn per skin, the others with a single picture.
    for (int symbol = 1; symbol <= 6; ++symbol)
        for (int skin = 0; skin < 3; ++skin)
            names.push_back("slotItem" + std::to_string(symbol) + "_" + std::to_string(skin));
    // These symbols have no skin suffix: "slotItem7" stands alone, while symbol 6 has
    // "slotItem6_0" to "slotItem6_2".
    for (int symbol = 7; symbol <= 11; ++symbol)
        names.push_back("slotItem" + std::to_string(symbol));
    // The task kinds the server sends as `mission`.
    for (const char* kind : {"Merge", "DelectBuildings", "Watch", "Plane", "BuyBuilding",
                             "CompleteAllDailyTasks", "PlaySlots", "ActiveAcademy", "BuildingLevel",
                             "UseEnergy", "LoginDays", "UnlockLand", "GiftRain"})
        names.push_back(std::string(Constant::TASK_ICON) + kind);
    // Build boxes on the board are drawn by their ids.
    for (int box : {-2, -3, -4})
        names.push_back(std::string(Constant::BUILD_ICON) + std::to_string(box));
    return names;
}

TEST(ShippedPictures, EveryNamedPictureAndEveryBuildingOfTheTableHasItsFile) {
    std::vector<std::string> names = NamedPictures();
    config::ConfigTables tables;
    const auto problems = tables.LoadDirectory(fs::path(BRASSMOOR_ASSETS_GENERATED) / "Config");
    ASSERT_TRUE(problems.empty()) << problems.front();
    // An empty table would add no building names, and their pictures would go unchecked.
    ASSERT_FALSE(tables.build.Empty());
    for (const auto& b : tables.build)
        names.push_back(std::string(client::Constant::BUILD_ICON) + std::to_string(b.id));
    // Not fatal, so one run lists all the missing pictures.
    for (const auto& name : names)
        EXPECT_TRUE(fs::exists(kAssets / "Texture" / (name + ".svg"))) << name;
}

// --- Sound clips ------------------------------------------------------------------------------

uint32_t U32(const std::string& b, size_t at) {
    // Puts a little-endian value together byte by byte: 44 AC 00 00 in hex becomes 0xAC44, or
    // 44100. Each char is made unsigned first, as a signed one above 0x7F would spread its sign
    // over the higher bits, and the top byte is widened before the shift so it cannot reach an
    // int's sign bit. The caller must make sure four bytes exist at `at`.
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

// The parts of a WAV the tests look at. ParseWav writes into it as it goes, so after an error it
// may hold a mix of new and earlier values.
struct Wav {
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks; an error text when the file is not a well-formed WAV.
std::string ParseWav(const std::string& b, Wav& out) {
    // The length is tested first, which makes the reads at offsets 4 and 8 valid.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "not a RIFF/WAVE file";
    // The RIFF size leaves out its own eight-byte header: a file of 1044 bytes must declare 1036.
    if (U32(b, 4) != b.size() - 8) return "RIFF size does not match the file";
    bool haveFmt = false, haveData = false;
    // Runs only while a full chunk header remains, so the id and size can be read without a
    // further check.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        // Subtracting is possible because the loop condition guarantees at least eight bytes after
        // `at`. Past this check, the whole chunk body lies inside the string.
        if (size > b.size() - at - 8) return "chunk '" + id + "' runs past the end";
        if (id == "fmt ") {
            // The fields read below take up the first 16 bytes of the chunk; a longer fmt chunk is
            // accepted and its extra bytes are ignored.
            if (size < 16) return "fmt chunk too short";
            out.format = U16(b, at + 8);
            out.channels = U16(b, at + 10);
            out.rate = U32(b, at + 12);
            out.byteRate = U32(b, at + 16);
            out.blockAlign = U16(b, at + 20);
            out.bits = U16(b, at + 22);
            haveFmt = true;
        } else if (id == "data") {
            // The format must come first, so a data chunk is not taken over before its layout is
            // known.
            if (!haveFmt) return "data before fmt";
            // Two bytes per sample, whatever `bits` says, since the caller checks the width
            // afterwards. An odd last byte is dropped, and the copy below uses the rounded-down
            // count so it stays within the vector.
            out.samples.resize(size / 2);
            std::memcpy(out.samples.data(), b.data() + at + 8, out.samples.size() * 2);
            haveData = true;
        }
        // RIFF pads chunks to an even length, and the pad byte is not counted in the size: a chunk
        // of 5 bytes moves on by 8 + 5 + 1 = 14. Unknown chunks are stepped over the same way.
        at += 8 + size + (size & 1);
    }
    if (!haveFmt || !haveData) return "fmt or data chunk missing";
    return {};
}

double Peak(const Wav& w) {
    int peak = 0;
    // Widened to int because the absolute value of -32768 does not fit in 16 bits. Scaling then
    // gives about 0.5 for a peak of 16384, and 0 when there are no samples.
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / 32767.0;
}

TEST(ShippedSounds, EveryClipIsSixteenBitMonoPcmAndEveryNamedClipExists) {
    std::map<std::string, Wav> clips;
    for (const auto& file : FilesWithExtension(kAssets / "Sound", ".wav")) {
        SCOPED_TRACE(file.string());
        Wav w;
        const std::string error = ParseWav(ReadFile(file), w);
        // Fatal, because the fields of a file that failed to parse mean nothing.
        ASSERT_EQ(error, "");
        EXPECT_EQ(w.format, 1) << "PCM";
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        // One channel of 16 bits makes two bytes per frame, so the byte rate below is twice the
        // sample rate: 88200 at 44100.
        EXPECT_EQ(w.blockAlign, 2);
        EXPECT_EQ(w.byteRate, w.rate * 2);
        // A twentieth of a second: at 22050 the integer division gives 1102, so a clip needs at
        // least 1103 samples.
        EXPECT_GT(w.samples.size(), w.rate / 20) << "shorter than 50 ms";
        EXPECT_GT(Peak(w), 0.0) << "silent";
        // Stored under the file name without extension, which is the form the names in SoundName
        // take. The move comes last because it empties `w`.
        clips.emplace(file.stem().string(), std::move(w));
    }
    for (std::string_view name : client::SoundName::kAll)
        EXPECT_TRUE(clips.contains(std::string(name))) << name;

    // Effects sit above the music: every effect peaks louder than either music loop.
    const std::string music[] = {std::string(client::SoundName::BG_MUSIC),
                                 std::string(client::SoundName::LAB_BGM)};
    // Both loops are measured before any effect is judged, since effects are held against the
    // louder of the two.
    double loudestMusic = 0;
    for (const auto& m : music) {
        ASSERT_TRUE(clips.contains(m));
        loudestMusic = std::max(loudestMusic, Peak(clips.at(m)));
        // The clips are mono, so the number of samples divided by the rate is the length in
        // seconds.
        const double seconds = static_cast<double>(clips.at(m).samples.size()) / clips.at(m).rate;
        EXPECT_GE(seconds, 15.0) << m << " is too short to loop without tiring";
    }
    for (const auto& [name, w] : clips) {
        if (name == music[0] || name == music[1]) continue;
        // With the louder loop peaking at 0.4, each effect has to peak above 0.6.
        EXPECT_GT(Peak(w), loudestMusic * 1.5) << name << " would drown in the music";
        EXPECT_LT(static_cast<double>(w.samples.size()) / w.rate, 5.0) << name << " is long";
    }
}

TEST(ShippedSounds, TheWavReaderRefusesBrokenFiles) {
    Wav w;
    EXPECT_NE(ParseWav("RIFF", w), "");
    std::string good = ReadFile(kAssets / "Sound" / "labClick.wav");
    // The untouched file must parse first, so that the refusals below can only come from the
    // damage done to it.
    ASSERT_EQ(ParseWav(good, w), "");
    // Half the file still begins with a proper header, but its declared RIFF size no longer
    // matches the length.
    std::string truncated = good.substr(0, good.size() / 2);
    EXPECT_NE(ParseWav(truncated, w), "");
    std::string wrongKind = good;
    // The trailing space keeps the tag at four characters, so the length and the declared size
    // still agree and only the kind is wrong.
    wrongKind.replace(8, 4, "AVI ");
    EXPECT_NE(ParseWav(wrongKind, w), "");
}

// --- Common templates ----------------------------------------------------------------------

void ExpectPicturesExist(const engine::Node& node) {
    // An Image without a picture is allowed and skipped; one that names a picture must resolve to
    // an SVG or a PNG.
    if (const auto* image = node.GetComponent<engine::Image>(); image && !image->picture.empty()) {
        EXPECT_TRUE(engine::Resources::Instance().Resolve(image->picture, {".svg", ".png"}))
            << node.Name() << ": " << image->picture;
    }
    // Descends through the whole tree, and since the check above is not fatal, one call reports
    // all the missing pictures of a template.
    for (size_t i = 0; i < node.ChildCount(); ++i) ExpectPicturesExist(*node.Child(i));
}

TEST(CommonTemplates, DialogFrameHasTitleCloseButtonAndContent) {
    // Instantiate hands over ownership of the tree, so the nodes found below are borrowed from
    // `frame` and valid only while it lives.
    auto frame = engine::Resources::Instance().Instantiate("UI/Common/DialogFrame");
    ASSERT_NE(frame, nullptr);
    ExpectPicturesExist(*frame);
    const engine::Node* title = frame->Find("title");
    ASSERT_NE(title, nullptr);
    const auto* text = title->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->outlineWidth, 0) << "the title sits on a picture";
    const engine::Node* close = frame->Find("closeBtn");
    ASSERT_NE(close, nullptr);
    EXPECT_NE(close->GetComponent<engine::Button>(), nullptr);
    const engine::Node* content = frame->Find("content");
    ASSERT_NE(content, nullptr);
    // The content area lies inside the frame, below the title.
    EXPECT_LT(content->Size().x, frame->Size().x);
    EXPECT_LT(content->Size().y, frame->Size().y);
}

TEST(CommonTemplates, ButtonsCarryAnOutlinedLabelInEachColour) {
    // Pairs each button template with its background picture, so a template that shows another
    // colour's picture fails.
    const std::map<std::string, std::string> pictures = {
        {"UI/Common/Button", "Texture/ui/button_primary"},
        {"UI/Common/ButtonSecondary", "Texture/ui/button_secondary"},
        {"UI/Common/ButtonDanger", "Texture/ui/button_danger"},
    };
    for (const auto& [path, picture] : pictures) {
        SCOPED_TRACE(path);
        auto button = engine::Resources::Instance().Instantiate(path);
        ASSERT_NE(button, nullptr);
        ExpectPicturesExist(*button);
        EXPECT_NE(button->GetComponent<engine::Button>(), nullptr);
        const auto* image = button->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->picture, picture);
        // Panels write the label as the button's first child text.
        ASSERT_GT(button->ChildCount(), 0u);
        // The label is reached by position, so adding a node in front of it in a template would
        // make panels write to the wrong child.
        const engine::Node* label = button->Child(0);
        EXPECT_EQ(label->Name(), "label");
        const auto* text = label->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->outlineWidth, 0);
    }
}

}  // namespace

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The text faces (regular and bold DejaVu Sans by default), opened once per pixel size and
// outline width. A face file that cannot be read is logged once; its fonts are then nullptr and
// text in it draws nothing.
class Fonts {
  public:
    static Fonts& Instance();

    static constexpr std::string_view kDefaultRegular =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr std::string_view kDefaultBold =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Replaces the face files (closing every open font).
    void SetFaces(std::string regularPath, std::string boldPath);

    // The font of that face, size (clamped to 1..512 px) and outline; nullptr when the face is
    // missing.
    TTF_Font* Get(bool bold, int pixelSize, int outlinePx = 0);
    // Changes when the faces change, so cached layouts are made again.
    uint64_t Generation() const { return generation_; }

    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

  private:
    struct Face {
        std::string path;
        std::vector<uint8_t> data;  // the whole file: fonts of every size read from memory
        bool tried = false;
    };
    Fonts();
    ~Fonts();
    bool LoadFace(Face& face);
    void CloseAll();

    Face faces_[2];
    std::map<std::tuple<bool, int, int>, TTF_Font*> open_;
    uint64_t generation_ = 1;
    bool ttfReady_ = false;
};

}  // namespace engine

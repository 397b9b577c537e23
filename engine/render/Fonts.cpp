/*
 * Opens SDL_ttf fonts on demand and keeps them by weight, size and outline until the faces change
 * or the program ends. Get starts the library on first use, has LoadFace read the file once, and
 * opens each font over those shared bytes.
 */
#include "engine/render/Fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Files.h"

namespace engine {

Fonts& Fonts::Instance() {
    static Fonts instance;
    return instance;
}

Fonts::Fonts() {
    faces_[0].path = kDefaultRegular;
    faces_[1].path = kDefaultBold;
}

Fonts::~Fonts() {
    CloseAll();
    if (ttfReady_) TTF_Quit();
}

// Must run before the face data is replaced or freed and before TTF_Quit, since open fonts still
// read from that data. Pointers handed out by Get are dead afterwards.
void Fonts::CloseAll() {
    for (auto& [key, font] : open_)
        if (font != nullptr) TTF_CloseFont(font);
    open_.clear();
}

void Fonts::SetFaces(std::string regularPath, std::string boldPath) {
    CloseAll();
    faces_[0] = Face{std::move(regularPath), {}, false};
    faces_[1] = Face{std::move(boldPath), {}, false};
    ++generation_;
}

bool Fonts::LoadFace(Face& face) {
    if (!face.data.empty()) return true;
    // A failed read is not repeated until SetFaces installs a fresh Face.
    if (face.tried) return false;
    face.tried = true;
    auto data = ReadFileBytes(face.path);
    if (!data || data->empty()) {
        Log::WarnOnce(
            fmt::format("font \"{}\" could not be read: its text draws nothing", face.path));
        return false;
    }
    face.data = std::move(*data);
    return true;
}

TTF_Font* Fonts::Get(bool bold, int pixelSize, int outlinePx) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    outlinePx = std::clamp(outlinePx, 0, 64);
    // The key uses the clamped values, so sizes 600 and 512 share one font.
    const auto key = std::make_tuple(bold, pixelSize, outlinePx);
    if (auto it = open_.find(key); it != open_.end()) return it->second;

    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            Log::WarnOnce(fmt::format("text: SDL_ttf could not start: {}", TTF_GetError()));
            return nullptr;
        }
        ttfReady_ = true;
    }
    Face& face = faces_[bold ? 1 : 0];
    TTF_Font* font = nullptr;
    if (LoadFace(face)) {
        // The font reads its glyphs from our copy of the file, which outlives it.
        SDL_RWops* rw = SDL_RWFromConstMem(face.data.data(), static_cast<int>(face.data.size()));
        font = TTF_OpenFontRW(rw, 1, pixelSize);
        if (font == nullptr) {
            Log::WarnOnce(
                fmt::format("font \"{}\" could not be opened: {}", face.path, TTF_GetError()));
        } else if (outlinePx > 0) {
            TTF_SetFontOutline(font, outlinePx);
        }
    }
    // A null result is stored too, so a broken face is not reopened on every call.
    open_.emplace(key, font);
    return font;
}

}  // namespace engine

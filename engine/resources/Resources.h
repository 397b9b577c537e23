#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

// Loads assets by path relative to the asset roots (`Config/build`, `UI/MainPanel`,
// `Texture/coinImg`, `Sound/BGM`): the extension is found by the loader. Results are cached; a
// missing resource answers nothing and is logged once. Paths never leave the roots: an absolute
// path or one with a ".." part is refused. Used from the main thread only.
class Resources {
  public:
    static Resources& Instance();

    // Asset roots, searched in order. By default: the generated assets of the build, then the
    // source tree's assets/.
    void SetRoots(std::vector<std::string> roots);
    static std::vector<std::string> DefaultRoots();
    const std::vector<std::string>& Roots() const { return roots_; }

    // The file's full path under the first root that has it ("Config/build" finds
    // "Config/build.bytes" or "Config/build"); nullopt when absent. `extensions` lists what to try.
    std::optional<std::string> Resolve(std::string_view path,
                                       std::initializer_list<std::string_view> extensions) const;

    // Raw bytes (configuration tables): "<path>", "<path>.bytes" or "<path>.bin".
    std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
    // Text (JSON, ...): "<path>", "<path>.json" or "<path>.txt".
    std::optional<std::string> LoadText(std::string_view path);

    // A new node tree from the template "<path>.json" (e.g. "UI/AlertPanel"), nested templates
    // resolved; nullptr (and one log line) when it is missing or invalid. Each template file is
    // parsed once; later calls only build nodes.
    std::unique_ptr<Node> Instantiate(std::string_view templatePath);

    // Every template below `folder` ("UI"), as paths without extension ("UI/Common/Button"),
    // sorted, each listed once even when several roots have it.
    std::vector<std::string> ListTemplates(std::string_view folder = "UI") const;

    // True for a non-empty relative path that stays inside the roots: no leading "/", no ".."
    // part, no backslash or NUL character.
    static bool IsSafePath(std::string_view path);

    // Forgets every cached load. Other caches keyed by resource path (pictures) watch
    // `Generation()` and drop theirs when it changes.
    void ClearCaches();
    uint64_t Generation() const { return generation_; }

  private:
    std::vector<std::string> roots_;
    uint64_t generation_ = 1;
    struct Caches;
    std::unique_ptr<Caches> caches_;
    Resources();
    ~Resources();
};

}  // namespace engine

/*
 * Finds asset files under an ordered list of root folders and hands out their contents, caching
 * what was loaded. A request goes from the cache to Resolve, which checks the path and tries each
 * root in turn, then to the file readers; the result, failure included, is stored under the
 * requested path. Template instances come from a library kept in the same cache object, so
 * changing the roots or clearing the caches drops it together with the file contents.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/Files.h"
#include "engine/resources/Templates.h"

namespace engine {

namespace fs = std::filesystem;

// Binary mode keeps every byte as it is on disk. An empty file gives an empty vector, not nullopt,
// so callers can tell it from one that could not be opened.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& fsPath) {
    std::ifstream in(fsPath, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::string> ReadFileText(const std::string& fsPath) {
    std::ifstream in(fsPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// Entries are keyed by the path as requested, not by the file found, so "ui/menu" and
// "ui/menu.json" are held separately even when both lead to one file. std::less<> allows lookups
// by string_view without building a string.
struct Resources::Caches {
    // A failed load is cached too, so a missing file is looked for (and logged) once.
    std::map<std::string, std::optional<std::vector<uint8_t>>, std::less<>> bytes;
    std::map<std::string, std::optional<std::string>, std::less<>> texts;
    TemplateLibrary templates;
};

Resources& Resources::Instance() {
    static Resources instance;
    return instance;
}

Resources::Resources() : roots_(DefaultRoots()), caches_(std::make_unique<Caches>()) {}

// Order matters, since Resolve takes the first match: a generated asset hides a source asset of
// the same path. With neither macro defined the list is empty and nothing resolves until SetRoots
// is called.
std::vector<std::string> Resources::DefaultRoots() {
    std::vector<std::string> roots;
#ifdef BRASSMOOR_ASSETS_GENERATED
    roots.emplace_back(BRASSMOOR_ASSETS_GENERATED);
#endif
#ifdef BRASSMOOR_ASSETS_SOURCE
    roots.emplace_back(BRASSMOOR_ASSETS_SOURCE);
#endif
    return roots;
}

// Defined here because destroying the cache pointer needs the complete Caches type, which exists
// only in this source file.
Resources::~Resources() = default;

void Resources::SetRoots(std::vector<std::string> roots) {
    // The roots change before the caches are cleared, as entries found under the old roots,
    // remembered misses included, may no longer hold.
    roots_ = std::move(roots);
    ClearCaches();
}

void Resources::ClearCaches() {
    caches_ = std::make_unique<Caches>();
    // Changes with each clear, so a holder of older data can tell that it predates the current
    // caches.
    ++generation_;
}

// Accepts non-empty relative paths with forward slashes and no ".." segment. Whole segments are
// compared: "ui/../x" splits into "ui", ".." and is refused, while "a..b" passes as an ordinary
// name.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos) return false;
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // `<=` lets a trailing slash end normally: for "ui/" start becomes 3, the size, substr yields
    // an empty segment and the loop breaks.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (path.substr(start, end - start) == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> Resources::Resolve(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
    if (!IsSafePath(path)) {
        Log::WarnOnce(
            fmt::format("resource path \"{}\" refused: it must stay inside the asset "
                        "folders",
                        path));
        return std::nullopt;
    }
    // The error_code overloads make an inaccessible path count as no match instead of throwing.
    std::error_code ec;
    // Roots are the outer loop, so a match with an added extension in the first root beats an
    // exact name in the second. For "ui/menu" with .json and .txt, the first root is tried as
    // ui/menu, ui/menu.json, ui/menu.txt before the next root is looked at.
    for (const std::string& root : roots_) {
        const fs::path base = fs::path(root) / fs::path(path);
        if (fs::is_regular_file(base, ec)) return base.string();
        for (std::string_view ext : extensions) {
            fs::path candidate = base;
            // Appends to the name and does not replace an extension: "a.b" becomes "a.b.json".
            candidate += std::string(ext);
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
    auto it = caches_->bytes.find(path);
    // Returns a copy, so the caller may change it without touching the cache.
    if (it != caches_->bytes.end()) return it->second;
    std::optional<std::vector<uint8_t>> data;
    if (auto file = Resolve(path, {".bytes", ".bin"})) {
        data = ReadFileBytes(*file);
        if (!data)
            Log::WarnOnce(fmt::format("resource \"{}\" could not be read ({})", path, *file));
    } else if (IsSafePath(path)) {
        Log::WarnOnce(fmt::format("resource \"{}\" not found", path));
    }
    return caches_->bytes.emplace(std::string(path), std::move(data)).first->second;
}

// Works like LoadBytes, with its own cache and extensions, so a path loaded both ways is read and
// stored twice.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto it = caches_->texts.find(path);
    if (it != caches_->texts.end()) return it->second;
    std::optional<std::string> text;
    if (auto file = Resolve(path, {".json", ".txt"})) {
        text = ReadFileText(*file);
        if (!text)
            Log::WarnOnce(fmt::format("resource \"{}\" could not be read ({})", path, *file));
    } else if (IsSafePath(path)) {
        Log::WarnOnce(fmt::format("resource \"{}\" not found", path));
    }
    return caches_->texts.emplace(std::string(path), std::move(text)).first->second;
}

std::unique_ptr<Node> Resources::Instantiate(std::string_view templatePath) {
    return caches_->templates.Instantiate(templatePath, *this);
}

std::vector<std::string> Resources::ListTemplates(std::string_view folder) const {
    // The set merges a template present under several roots into one name and gives the result in
    // sorted order.
    std::set<std::string> found;
    if (!IsSafePath(folder)) return {};
    for (const std::string& root : roots_) {
        std::error_code ec;
        const fs::path base = fs::path(root) / fs::path(folder);
        if (!fs::is_directory(base, ec)) continue;
        // An error while walking ends the listing of this root; names already found are kept and
        // the next root is still visited.
        for (auto it = fs::recursive_directory_iterator(base, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // Relative to the root, not to `folder`, so the name can be passed back as a resource
            // path: <root>/ui/menu.json becomes "ui/menu" once the extension is dropped.
            fs::path rel = fs::relative(it->path(), root, ec);
            if (ec) continue;
            rel.replace_extension();
            // generic_string writes forward slashes on every platform, which IsSafePath requires.
            found.insert(rel.generic_string());
        }
    }
    return {found.begin(), found.end()};
}

}  // namespace engine

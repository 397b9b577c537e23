// Feeds arbitrary bytes to the template reader (as a template file that also nests a fixture
// template and itself) and to the rich-text layout. Neither may crash or hang; a template either
// builds a tree or answers nothing.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/TextLayout.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("brassmoor_fuzz_" + std::to_string(getpid()));
        fs::create_directories(r / "UI");
        std::ofstream(r / "UI/Leaf.json") << R"({"components": [{"type": "Text", "text": "x"}],
            "children": [{"name": "label", "components": [{"type": "Image"}]}]})";
        engine::Resources::Instance().SetRoots({r.string()});
        engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
        std::atexit([] { fs::remove_all(Root()); });
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(Root() / "UI/Fuzz.json", std::ios::binary) << bytes; }
    engine::Resources::Instance().ClearCaches();
    auto node = engine::Resources::Instance().Instantiate("UI/Fuzz");
    if (node) node->Clone();

    engine::TextParams p;
    p.text = bytes;
    p.fontSize = 20;
    p.box = {120, 60};
    const engine::TextLayout layout = engine::LayoutText(p, 1.5f);
    for (const auto& s : layout.segments)
        if (s.w < 0 || s.h < 0) __builtin_trap();
    return 0;
}

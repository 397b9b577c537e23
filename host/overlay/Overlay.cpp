/*
 * Puts a UI template on top of the running App's scene and lets the host fill in its texts and
 * buttons by path. Show hands the node to the scene root and keeps only a reference in node_,
 * through which the other methods reach it. SetText and OnClick therefore work only after a
 * successful Show, and must be called again for each new one.
 */
#include "host/overlay/Overlay.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace host {

Overlay::~Overlay() {
    Close();
}

bool Overlay::Show(std::string_view templatePath) {
    // Closing comes first, so a Show that fails leaves no overlay up.
    Close();
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        engine::Log::Warn("overlay {}: no running app", templatePath);
        return false;
    }
    std::unique_ptr<engine::Node> node = engine::Resources::Instance().Instantiate(templatePath);
    if (!node) return false;  // the resource loader has logged why
    node_ = app->Root().AddChild(std::move(node))->Ref();
    return true;
}

void Overlay::Close() {
    if (engine::Node* n = node_.Get()) n->Destroy();
    // Dropped at once, so IsShown is false straight away although the node lasts until the end of
    // the frame.
    node_.Reset();
}

engine::Node* Overlay::Find(std::string_view path) const {
    engine::Node* root = node_.Get();
    return root != nullptr ? root->Find(path) : nullptr;
}

bool Overlay::SetText(std::string_view path, std::string text) const {
    engine::Node* n = Find(path);
    engine::Text* t = n != nullptr ? n->GetComponent<engine::Text>() : nullptr;
    if (t == nullptr) {
        engine::Log::WarnOnce(fmt::format("overlay: no text at {}", path));
        return false;
    }
    t->text = std::move(text);
    return true;
}

bool Overlay::OnClick(std::string_view path, std::function<void()> fn) {
    engine::Node* n = Find(path);
    engine::Button* b = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
    if (b == nullptr) {
        engine::Log::WarnOnce(fmt::format("overlay: no button at {}", path));
        return false;
    }
    b->onClick.Add({this, 0}, std::move(fn));
    return true;
}

}  // namespace host

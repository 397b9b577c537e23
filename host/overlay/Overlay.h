#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"

namespace host {

// A template shown above the whole game (the host's ads and share sheet stand in for screens
// that the phone's system draws over the game). It is placed as the last child of the running
// App's scene root, so it draws on top and takes every tap, and is named after its template's
// root so that the automation driver finds it at the top level ("RewardedVideoOverlay/closeBtn").
class Overlay {
  public:
    Overlay() = default;
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Instantiates the template; false (logged) without a running App or when the template is
    // missing. An overlay already shown is closed first.
    bool Show(std::string_view templatePath);
    // Removes it (at the end of the frame); nothing when not shown.
    void Close();
    bool IsShown() const { return static_cast<bool>(node_); }
    engine::Node* Root() const { return node_.Get(); }

    // A node below the root by path; nullptr when absent or not shown.
    engine::Node* Find(std::string_view path) const;
    // Sets the Text component at `path`; false (logged once) when there is none.
    bool SetText(std::string_view path, std::string text) const;
    // Runs `fn` when the Button at `path` is clicked; false (logged once) when there is none.
    bool OnClick(std::string_view path, std::function<void()> fn);

  private:
    engine::NodeRef node_;
};

}  // namespace host

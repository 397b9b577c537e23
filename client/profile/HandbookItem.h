#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace config {
struct BuildConfig;
struct LandmarkConfig;
}  // namespace config

namespace client {

// One entry of the handbook on its node: the picture `iconImg`, `levelText`, the unveil button
// `adBtn` and the reached mark `state`. A reached entry (state 2) or one unveiled by a video
// (state 1) shows in colour; one not seen yet (state 0) is a dark silhouette with the unveil
// button. States are kept in the preferences by building or landmark id.
class HandbookItem {
  public:
    static constexpr engine::Color BUILD_BLACK{0, 0, 0, 153};  // black at opacity 0.6
    static constexpr engine::Color kFullColour{255, 255, 255, 255};

    explicit HandbookItem(engine::Node& node);
    ~HandbookItem();
    HandbookItem(const HandbookItem&) = delete;
    HandbookItem& operator=(const HandbookItem&) = delete;

    // A building row: reached when the town's highest level is at least the row's level.
    void SetInfo(const config::BuildConfig* build, int32_t maxLevel);
    // A landmark row: reached when the town holds it. nullptr hides the entry.
    void SetInfo(const config::LandmarkConfig* landmark, bool held);

    // The rewarded video of "PreviewHandbook" was watched: the entry that asked unveils.
    void OnAdDisplaySuccess(std::string_view adName);

    engine::Node* Node() const { return node_.Get(); }
    int32_t BuildId() const { return buildId; }
    bool IsPreviewBuildId() const { return isPreviewBuildId; }

  private:
    void Show(int32_t id, std::string_view level, bool reached);
    void Recolour();
    void OnAdClick();

    engine::NodeRef node_;
    engine::NodeRef iconImg_;
    engine::NodeRef levelText_;
    engine::NodeRef adBtn_;
    engine::NodeRef state_;
    int32_t buildId = 0;
    bool isPreviewBuildId = false;
};

}  // namespace client

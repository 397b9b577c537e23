#pragma once

#include <map>
#include <memory>
#include <vector>

#include "client/app/modules/CommonAppModule.h"
#include "client/profile/HandbookItem.h"
#include "engine/core/Node.h"

namespace config {
struct BuildConfig;
}

namespace client {

// The handbook: every building level of the current town in a scrolling list, and the fixed
// landmark entries below it (the landmark rows of town 1, an entry without a row hidden). Entries
// the town has reached show in colour with a mark; the others are silhouettes that a rewarded
// video unveils.
class HandbookPanel : public CommonAppModule {
  public:
    static constexpr int32_t kLandmarkMapId = 1;

    std::string_view TypeName() const override { return "HandbookPanel"; }

    // The entry shown on `node` (a list row or a landmark entry), or nullptr.
    const HandbookItem* ItemOn(const engine::Node* node) const;
    const std::vector<const config::BuildConfig*>& BuildList() const { return buildList; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    // The highest building level the town has reached: its record, or a building on the board.
    static int32_t ReachedLevel();
    void FillRow(int index, engine::Node& node);
    HandbookItem& ItemFor(engine::Node& node);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    engine::NodeRef closeBtn_;
    engine::NodeRef viewport_;
    std::vector<std::unique_ptr<HandbookItem>> landmarks_;
    std::map<const engine::Node*, std::unique_ptr<HandbookItem>> rows_;
    std::vector<const config::BuildConfig*> buildList;
    int32_t reachedLevel_ = 0;
};

}  // namespace client

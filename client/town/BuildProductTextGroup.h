#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/app/core/SingletonInstance.h"
#include "client/app/resources/ObjectPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine {
class CanvasGroup;
class Node;
class Text;
}  // namespace engine

namespace client {

// The amount a building has just produced, floating up over it with the land's bonus: it rises
// from (-30, 75) to y 120 in a second, fading in over the first 0.2 s and out over the last,
// then goes back to its pool.
class BuildProductTextGroup : public engine::Behaviour {
  public:
    static constexpr engine::Vec2 kStart{-30, 75};
    static constexpr float kEndY = 120.0f;
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.2f;

    std::string_view TypeName() const override { return "BuildProductTextGroup"; }

    // Starts the text over `parent` (made its child if it is not one yet).
    void Activate(engine::Node& parent, std::string_view text, int32_t percent);

    bool IsMoving() const { return needMove; }
    float Alpha() const;
    std::string_view CoinText() const;
    std::string_view PercentText() const;
    bool PercentShown() const;

  protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void FindWidgets();
    void Deactivate();

    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Text* coinText = nullptr;
    engine::Text* percentText = nullptr;
    engine::NodeRef percentGroup;
    bool needMove = false;
    float time = 0;
};

// The pool of floating texts: at most `kMaxFree` spare texts wait, inactive, under the building
// that showed them last. A text destroyed with its building leaves the pool.
class BuildProductTextGroupFactory : public SingletonInstance<BuildProductTextGroupFactory> {
  public:
    static constexpr int32_t kMaxFree = 40;

    // A text "text" with the bonus `percent` over `parent`: a spare one, or a new one from the
    // template; nullptr (logged) when the template cannot be made.
    BuildProductTextGroup* GetObject(engine::Node& parent, std::string_view text, int32_t percent);
    // Takes a text back; false when the pool is full (the caller destroys it).
    [[nodiscard]] bool FreeObject(BuildProductTextGroup* obj);
    void Forget(BuildProductTextGroup* obj) { pool_.Forget(obj); }
    size_t FreeCount() const { return pool_.Count(); }

  private:
    friend class SingletonInstance<BuildProductTextGroupFactory>;
    BuildProductTextGroupFactory() = default;

    ObjectPool<BuildProductTextGroup> pool_{kMaxFree};
};

}  // namespace client

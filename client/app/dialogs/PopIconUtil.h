#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/app/core/SingletonInstance.h"
#include "engine/core/Node.h"

namespace client {

// The picture an icon pop shows beside its number.
enum class IconType : int32_t { COIN = 0, POWER = 1 };
std::string_view EnumName(IconType type);
std::string_view DisplayText(IconType type);  // the picture: "coinImg", "powerImg"

// Icon pops: a number with a picture ("+1.2K" and a coin) floating up from the centre of the
// screen. Unlike text toasts they are never merged: every call shows one.
class PopIconUtil : public SingletonInstance<PopIconUtil> {
  public:
    static constexpr float kRise = 100;
    static constexpr float kIconGap = 8;

    void Setup();
    void ShowPopIconItem(std::string text, IconType type, float time);

  private:
    engine::NodeRef parent_;
};

}  // namespace client

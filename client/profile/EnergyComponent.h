#pragma once

#include <string>

#include "client/profile/ResComponent.h"

namespace client {

// The energy counter: "energy/maximum". A gain ("POWER" with addNum > 0) pops "+gain" with the
// energy icon and plays "getPower" before the redraw.
class EnergyComponent : public ResComponent {
  public:
    static constexpr float kPopSeconds = 1.5f;

    std::string_view TypeName() const override { return "EnergyComponent"; }

    // A gain as the pop shows it: whole numbers without a fraction ("+5"), others as they are.
    static std::string GainText(double addNum);

  protected:
    void Render(const net::UserData* user) override;
    void OnResChange(const net::ResData& res) override;
};

}  // namespace client

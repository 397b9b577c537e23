#pragma once

#include <cstdint>

#include "client/profile/ResComponent.h"

namespace client {

// The coin counter: the balance in the short number format. It changes only when the request
// layer announces a server total; a gain ("COIN" with addNum > 0) on a counter with
// `needAddlistener` also flies coins to the counter and, half a second later, pops "+gain".
class CoinComponent : public ResComponent {
  public:
    static constexpr float kPopDelay = 0.5f;
    static constexpr float kPopSeconds = 1.5f;

    std::string_view TypeName() const override { return "CoinComponent"; }

  protected:
    void Render(const net::UserData* user) override;
    void OnResChange(const net::ResData& res) override;

  private:
    // Every pending pop has its own timer, so two gains close together both show.
    uintptr_t nextPop_ = 0;
};

}  // namespace client

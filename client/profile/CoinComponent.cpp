/*
 * Shows the coin balance and answers resource announcements. COIN may add the gain effects before
 * the redraw, while ONLY_RENDER_COIN just refreshes the number.
 */
#include "client/profile/CoinComponent.h"

#include <string>

#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/FormatUtils.h"
#include "client/profile/ResType.h"
#include "engine/app/App.h"
#include "engine/time/TimerService.h"
#include "engine/ui/Text.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

void CoinComponent::Render(const net::UserData* user) {
    if (numText == nullptr) return;
    // Without a user the counter shows a formatted 0.
    numText->text = FormatUtils::FormatNumber(user != nullptr ? user->profile.coins : 0);
}

void CoinComponent::OnResChange(const net::ResData& res) {
    if (res.type == ResType::COIN) {
        // A spend, such as addNum -50, skips the effects and only redraws.
        if (needAddlistener && res.addNum > 0) {
            CommonUtil::CoinEffect();
            std::string text = "+" + FormatUtils::FormatNumber(res.addNum);
            // The pop needs nothing of this widget, so it shows even if the counter goes away.
            if (engine::App* app = engine::App::Current())
                app->Timers().Once(
                    {this, ++nextPop_}, kPopDelay,
                    [text = std::move(text)] {
                        PopIconUtil::Instance().ShowPopIconItem(text, IconType::COIN, kPopSeconds);
                    },
                    /*ignoreTimeScale=*/true);
        }
        Redraw();
    } else if (res.type == ResType::ONLY_RENDER_COIN) {
        Redraw();
    }
}

}  // namespace client

/*
 * Parses the guide into a local record and moves its steps out only on success, so a failed parse
 * leaves the output empty.
 */
#include "client/config/GuideConfig.h"

#include "protocol/records/RecordJson.h"

namespace client {

bool ParseGuide(std::string_view text, std::vector<GuideStepDef>& out, std::string& error) {
    out.clear();
    GuideConfig guide;
    if (!net::ParseText(text, guide)) {
        error = "the guide is not a JSON object of steps with fields of the expected types";
        return false;
    }
    out = std::move(guide.data);
    return true;
}

}  // namespace client

/*
 * Cuts a text into views without copying characters, so the text must outlive the parts.
 */
#include "client/app/util/SplitUtil.h"

namespace client {

std::vector<std::string_view> SplitUtil::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // After a final separator this adds an empty part: "a," gives "a" and "".
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace client

/*
 * Checks a server address and cuts its trailing slashes: the scheme is matched first, then each
 * byte is screened, and last the text after the scheme must begin with something other than a
 * slash.
 */
#include "engine/net/BaseUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// `prefix` must already be lower case, since only the characters of `text` are lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

}  // namespace

std::optional<std::string> NormaliseBaseUrl(std::string_view text, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    const bool plain = StartsWithNoCase(text, "http://");
    if (!plain && !StartsWithNoCase(text, "https://"))
        return fail("\"" + std::string(text) + "\" is not an http:// or https:// address");
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return fail("the server address holds a space or control character");
    }
    const size_t schemeEnd = plain ? 7 : 8;
    size_t end = text.size();
    while (end > schemeEnd && text[end - 1] == '/') --end;
    const std::string_view rest = text.substr(schemeEnd, end - schemeEnd);
    if (rest.empty() || rest.front() == '/')
        return fail("\"" + std::string(text) + "\" names no host");
    return std::string(text.substr(0, end));
}

}  // namespace engine

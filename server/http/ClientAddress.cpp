/*
 * Picks the address a request is counted under: the connection's peer, or the last forwarded entry
 * when the peer is a listed proxy and that entry parses as an IP address.
 */
#include "server/http/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace server {

namespace {

// A host name, an empty string or an address with a port fails both parses.
bool IsAddress(const std::string& text) {
    std::array<unsigned char, sizeof(in6_addr)> buffer{};
    return inet_pton(AF_INET, text.c_str(), buffer.data()) == 1 ||
           inet_pton(AF_INET6, text.c_str(), buffer.data()) == 1;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string ClientAddress(const HttpRequest& request,
                          const std::vector<std::string>& trustedProxies) {
    // Compared as text, so a proxy must be listed exactly as `peer` spells it.
    if (std::find(trustedProxies.begin(), trustedProxies.end(), request.peer) ==
        trustedProxies.end()) {
        return request.peer;
    }
    const std::string_view forwarded = request.Header("x-forwarded-for");
    // "a, b" yields "b" after trimming; without a comma the whole header is used.
    const size_t comma = forwarded.rfind(',');
    const std::string last(
        Trimmed(comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1)));
    // A balancer that sent nothing usable is itself the client.
    return IsAddress(last) ? last : request.peer;
}

}  // namespace server

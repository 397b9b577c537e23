#pragma once

// The address a request came from, as the limits per address count it. Behind a load balancer
// every connection comes from the balancer, so a balancer listed in `server_trusted_proxies` says
// the player's own address in X-Forwarded-For: it appends the address it saw to whatever the
// request carried, so the last entry is the one to believe. The header is ignored from anyone
// else, since a client may write any address there.

#include <string>
#include <vector>

#include "server/http/HttpRequest.h"

namespace server {

std::string ClientAddress(const HttpRequest& request,
                          const std::vector<std::string>& trustedProxies);

}  // namespace server

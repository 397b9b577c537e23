#pragma once

// One HTTP/1.x request as the front end reads it off a connection, and the reader that finds a
// whole request (request line, headers and a Content-Length body) at the start of a buffer.
// Nothing is read past the request: what follows stays for the next one.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;
    std::string path;                                          // the target without its query
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    bool keepAlive = true;
    std::string peer;  // the client's address

    // The first header of that name (given in lower case); empty when absent.
    std::string_view Header(std::string_view lowerName) const;
};

struct HttpParse {
    enum class State {
        NeedMore,   // no whole request yet
        Complete,   // `request` holds it; `used` bytes of the buffer were it
        TooLarge,   // the body announced is over the limit
        Malformed,  // answer `status` and close
    };
    State state = State::NeedMore;
    size_t used = 0;
    int status = 0;                // for Malformed: 400, 411, 431, 501 or 505
    bool expectsContinue = false;  // NeedMore with the headers read: the client waits for 100
    HttpRequest request;
};

struct HttpLimits {
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 64 * 1024;
};

// Reads the request at the start of `buffer`.
HttpParse ParseHttpRequest(std::string_view buffer, const HttpLimits& limits);

}  // namespace server

/*
 * Parsing here keeps no state between calls: ParseHttpRequest() starts again at the front of the
 * buffer each time, so a caller can append bytes and call again until the result is no longer
 * NeedMore. It finds the blank line first, checks the request line and then each header, and only
 * then weighs the announced body length against the limit and the bytes at hand. Any broken rule
 * ends the parse through Malformed() with the status to answer.
 */
#include "server/http/HttpRequest.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace server {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Only ASCII letters change, whatever the locale; other bytes pass through.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == '!' || c == '#' || c == '$' || c == '%' ||
               c == '&' || c == '\'' || c == '*' || c == '+' || c == '^' || c == '`' || c == '|' ||
               c == '~';
    });
}

// Whether a comma-separated header value names `option` (case aside).
bool HasOption(std::string_view value, std::string_view option) {
    // Only `value` is lowered, so `option` must be given in lower case. Whole items are compared:
    // "Keep-Alive, Close" names "close", while "closed" does not.
    const std::string lower = Lower(value);
    std::string_view rest = lower;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        if (Trim(rest.substr(0, comma)) == option) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

HttpParse Malformed(int status) {
    HttpParse p;
    p.state = HttpParse::State::Malformed;
    p.status = status;
    return p;
}

}  // namespace

// The view points into `headers` and is good only while that list is left alone.
std::string_view HttpRequest::Header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return {};
}

HttpParse ParseHttpRequest(std::string_view buffer, const HttpLimits& limits) {
    const size_t end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // With a limit of 16384, a buffer of 16384 bytes without a blank line still waits for
        // more; one byte further gives 431.
        if (buffer.size() > limits.maxHeaderBytes) return Malformed(431);
        return HttpParse{};
    }
    const size_t headerBytes = end + 4;
    if (headerBytes > limits.maxHeaderBytes) return Malformed(431);

    HttpParse p;
    HttpRequest& r = p.request;
    std::string_view head = buffer.substr(0, end);
    const size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    // A request without headers has no line break left in `head`, which then becomes empty and
    // skips the header loop.
    head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);

    // METHOD SP target SP HTTP/1.x
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are accepted, so a target containing a space is malformed.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        return Malformed(400);
    }
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (!IsToken(method) || target.empty() || target.front() != '/') return Malformed(400);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        // "HTTP/2.0" gives 505, a known protocol in another version; "FTP/1.0" gives 400.
        return Malformed(version.substr(0, 5) == "HTTP/" ? 505 : 400);
    }
    r.method = std::string(method);
    r.path = std::string(target.substr(0, target.find('?')));

    std::optional<size_t> length;
    while (!head.empty()) {
        const size_t next = head.find("\r\n");
        const std::string_view field = head.substr(0, next);
        head.remove_prefix(next == std::string_view::npos ? head.size() : next + 2);
        const size_t colon = field.find(':');
        // A space before the colon or a folded continuation line fails the token check, so both
        // give 400.
        if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) {
            return Malformed(400);
        }
        std::string name = Lower(field.substr(0, colon));
        const std::string_view value = Trim(field.substr(colon + 1));
        if (name == "content-length") {
            size_t n = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole value must be one unsigned number that fits: "12a", "+5", an empty value
            // and an overflow all give 400.
            if (ec != std::errc() || ptr != value.data() + value.size() || value.empty()) {
                return Malformed(400);
            }
            // Repeated lengths pass when they agree; 5 followed by 6 would leave the end of the
            // body ambiguous.
            if (length && *length != n) return Malformed(400);
            length = n;
        } else if (name == "transfer-encoding") {
            // Every client of the game sends its length; a chunked body is not taken.
            return Malformed(HasOption(value, "chunked") ? 411 : 501);
        }
        r.headers.emplace_back(std::move(name), std::string(value));
    }
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 only when asked to keep it.
    const std::string_view connection = r.Header("connection");
    r.keepAlive = version == "HTTP/1.1" ? !HasOption(connection, "close")
                                        : HasOption(connection, "keep-alive");

    const size_t bodyBytes = length.value_or(0);
    if (bodyBytes > limits.maxBodyBytes) {
        p.state = HttpParse::State::TooLarge;
        // The verdict needs only the headers, so `used` leaves out the body, which may not have
        // arrived.
        p.used = headerBytes;
        return p;
    }
    if (buffer.size() - headerBytes < bodyBytes) {
        // A fresh result keeps the half-read request from being handed out.
        HttpParse more;
        more.expectsContinue = HasOption(r.Header("expect"), "100-continue");
        return more;
    }
    r.body = std::string(buffer.substr(headerBytes, bodyBytes));
    p.state = HttpParse::State::Complete;
    // With 60 header bytes and a body of 10, `used` is 70 and byte 70 starts the next request.
    p.used = headerBytes + bodyBytes;
    return p;
}

}  // namespace server

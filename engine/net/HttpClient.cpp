/*
 * Runs HTTP requests over one curl multi handle, whose transfers advance inside Poll and
 * TransferFor. Send checks a request, sets up an easy handle and files it as a Transfer in a map
 * keyed by id; results known at once, such as a bad address or a cached download, enter the same
 * map with their id already queued in `finished`. Poll steps curl, queues the ids of ended
 * transfers and then runs their callbacks, while TransferFor only moves bytes. Cancelling erases
 * the map entry, so a queued id without an entry is skipped.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <unordered_map>

#include "engine/app/App.h"
#include "engine/net/DownloadCache.h"

namespace engine {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Replaces a request time-out that is zero or negative.
constexpr std::chrono::milliseconds kDefaultTimeout{30000};
constexpr long kMaxRedirects = 5;

// The result is a view into the caller's bytes, not a copy. Line ends are cut only at the back,
// where curl leaves them on header lines.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Passing both ends of both ranges makes different lengths compare unequal. Only ASCII letters are
// folded, whatever the locale: 'C' (67) becomes 'c' (99).
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// A line break or NUL in a header would let a value smuggle in headers of its own.
bool IsSafeHeaderText(std::string_view s) {
    // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
    // there and only CR and LF would be found.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A ':' would end the name early, and a ';' is refused because Send uses "Name;" to tell curl that
// a header is empty.
bool IsHeaderName(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c > ' ' && c < 127 && c != ':' && c != ';'; });
}

// Control characters and spaces never belong in an address; curl would otherwise pass some on.
bool IsSafeUrl(std::string_view s) {
    if (s.empty()) return false;
    // The cast keeps bytes of 0x80 and above from turning negative where char is signed, which
    // would count them as control characters.
    return std::none_of(s.begin(), s.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; });
}

// A write error has no case here and would come out as Network, so Complete looks at `tooLarge`
// before calling this.
HttpError ErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_BAD_FUNCTION_ARGUMENT:
            return HttpError::InvalidRequest;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::Resolve;
        case CURLE_COULDNT_CONNECT:
            return HttpError::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpError::Tls;
        default:
            return HttpError::Network;
    }
}

}  // namespace

const char* ToString(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::InvalidRequest:
            return "invalid request";
        case HttpError::Resolve:
            return "host not found";
        case HttpError::Refused:
            return "connection refused";
        case HttpError::Timeout:
            return "timed out";
        case HttpError::TooLarge:
            return "answer too large";
        case HttpError::Tls:
            return "secure connection failed";
        case HttpError::Network:
            return "network error";
    }
    return "network error";
}

// The view points into `headers`, so it is good only while the response lives unchanged. A header
// present with an empty value looks the same as an absent one.
std::string_view HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

namespace {

// One request from Send until its callback returns. Curl holds raw pointers to this object, its
// error buffer and its request body, so it lives behind a unique_ptr and must stay at one address
// while the handle is in use.
struct Transfer {
    HttpClient::RequestId id = 0;
    std::unique_ptr<CURL, EasyDeleter> easy;  // null for a result known without the network
    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    std::string requestBody;
    HttpResponse response;
    HttpClient::Callback done;
    size_t maxBody = HttpClient::kDefaultMaxBodyBytes;
    bool tooLarge = false;
    bool attached = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Counts the bytes as they arrive, which also covers answers that declare no length. A body of
// exactly `maxBody` bytes passes; the chunk that would go beyond it is not stored.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes curl end the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
}

// Curl calls this once per header line. Ignored lines still return `n`, because any other count
// makes curl abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line = Trim(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim answer or a redirect came before; keep only the last.
        t->response.headers.clear();
        return n;
    }
    const size_t colon = line.find(':');
    // The blank line that closes the headers ends here, as does any other line without a colon.
    if (colon == std::string_view::npos) return n;
    std::string_view name = Trim(line.substr(0, colon));
    std::string_view value = Trim(line.substr(colon + 1));
    // The declared length only sizes the buffer ahead of time. It is capped at `maxBody`, so a
    // huge claim cannot force a huge allocation, and a value such as "12x" is ignored because
    // parsing stops before its end.
    if (EqualsNoCase(name, "Content-Length")) {
        size_t length = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (ec == std::errc() && end == value.data() + value.size()) {
            t->response.body.reserve(std::min(length, t->maxBody));
        }
    }
    t->response.headers.emplace_back(name, value);
    return n;
}

}  // namespace

// `multi` is declared before `transfers` and so is destroyed after them. Each id in `finished` had
// an entry in `transfers` when it was queued, but may have lost it since by a cancel.
struct HttpClient::Impl {
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<RequestId> finished;    // done, callback not yet run
    std::vector<RequestId> delivering;  // the batch whose callbacks run in this Poll
    RequestId nextId = 1;
    std::string cacheDir;
    bool polling = false;

    // An easy handle must leave the multi handle before it is cleaned up, so this comes before a
    // Transfer is destroyed. It does nothing for results made by FinishNow, which have no handle.
    void Detach(Transfer& t) {
        if (t.attached) curl_multi_remove_handle(multi.get(), t.easy.get());
        t.attached = false;
    }

    // Queues a ready result instead of calling `done`, so the caller has its id before the
    // callback runs, just as with a real transfer.
    RequestId FinishNow(HttpResponse response, Callback done) {
        auto t = std::make_unique<Transfer>();
        t->id = nextId++;
        t->response = std::move(response);
        t->done = std::move(done);
        finished.push_back(t->id);
        const RequestId id = t->id;
        transfers.emplace(id, std::move(t));
        return id;
    }

    RequestId FailNow(HttpError error, std::string text, Callback done) {
        HttpResponse response;
        response.error = error;
        response.errorText = std::move(text);
        return FinishNow(std::move(response), std::move(done));
    }

    static void Complete(Transfer& t, CURLcode code) {
        HttpResponse& r = t.response;
        // CURLE_OK means that an answer arrived, whatever its status: a 404 or 500 also ends here,
        // with `error` still None.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            return;
        }
        // When OnBody refuses a chunk, curl reports a plain write error; the flag tells that case
        // apart.
        r.error = (code == CURLE_WRITE_ERROR && t.tooLarge) ? HttpError::TooLarge : ErrorOf(code);
        // The buffer holds curl's detailed text when it wrote one; otherwise the general text for
        // the code is used.
        r.errorText = t.errorBuffer[0] != '\0' ? t.errorBuffer : curl_easy_strerror(code);
        // No complete answer arrived: a partial one must not pass for a real one.
        r.status = 0;
        r.body.clear();
        // clear() alone would usually keep the memory of a large partial body until the Transfer
        // is gone.
        r.body.shrink_to_fit();
    }
};

// `alive_` goes away with the client, which makes the weak pointers handed out in AttachTo expire.
// Curl's global set-up runs once per process, however many clients are made.
HttpClient::HttpClient()
    : impl_(std::make_unique<Impl>()), alive_(std::make_shared<HttpClient*>(this)) {
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi.reset(curl_multi_init());
    impl_->finished.reserve(16);
    impl_->delivering.reserve(16);
}

HttpClient::~HttpClient() {
    CancelAll();
}

HttpClient& HttpClient::Instance() {
    static HttpClient client;
    return client;
}

// Failures are also reported through `done` from a later Poll, under an id of their own. Until the
// Transfer enters the map, `t` owns everything, so an early return frees the handle and the header
// list.
HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback done) {
    Impl& d = *impl_;
    if (!IsSafeUrl(request.url)) {
        return d.FailNow(HttpError::InvalidRequest, "bad address", std::move(done));
    }
    auto t = std::make_unique<Transfer>();
    t->maxBody = maxBodyBytes_;
    t->done = std::move(done);

    bool hasContentType = false;
    bool hasExpect = false;
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (!IsHeaderName(name) || !IsSafeHeaderText(value)) {
            // The list belongs to no Transfer yet, so it has to be freed by hand.
            curl_slist_free_all(list);
            return d.FailNow(HttpError::InvalidRequest, "bad header " + name, std::move(t->done));
        }
        hasContentType = hasContentType || EqualsNoCase(name, "Content-Type");
        hasExpect = hasExpect || EqualsNoCase(name, "Expect");
        // curl drops "Name:" entirely; "Name;" is its way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // Curl copies the string, so `line` may go out of scope.
        list = curl_slist_append(list, line.c_str());
    }
    // Without a type of its own, a POST would be labelled by curl as form data.
    if (request.method == HttpMethod::Post && !hasContentType) {
        list = curl_slist_append(list, "Content-Type: application/octet-stream");
    }
    // Waiting for "100 Continue" before large bodies only adds a round trip.
    if (!hasExpect) list = curl_slist_append(list, "Expect:");
    t->headerList.reset(list);

    t->easy.reset(curl_easy_init());
    CURL* e = t->easy.get();
    if (e == nullptr) return d.FailNow(HttpError::Network, "out of handles", std::move(t->done));

    // Curl takes a time-out of 0 as no limit at all, so such values must not reach it.
    const auto timeout = request.timeout.count() > 0 ? request.timeout : kDefaultTimeout;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Other schemes that curl may support are refused, both for the address itself and for the
    // target of a redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Lets curl give up early when the answer declares too large a size; OnBody enforces the same
    // limit on the bytes received.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "brassmoor/" BRASSMOOR_VERSION);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // Poll uses this to get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (request.method == HttpMethod::Post) {
        // A POST is sent once. On a reused connection that closes before any byte of answer,
        // curl sends the request again on a new one, taking the silence for a server that had
        // dropped an idle connection; but the server may have made the command and only lost
        // its answer, and would make it twice. On a connection of its own (closed after the
        // answer, so no idle connections pile up) the loss is reported as it happened.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        // Curl does not copy POSTFIELDS, so the body must stay in the Transfer until the exchange
        // ends. Its size is given apart, so it may contain NUL bytes.
        t->requestBody = std::move(request.body);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->requestBody.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    if (curl_multi_add_handle(d.multi.get(), e) != CURLM_OK) {
        return d.FailNow(HttpError::Network, "could not start the transfer", std::move(t->done));
    }
    t->attached = true;
    t->id = d.nextId++;
    // Read before the move on the next line, which leaves `t` empty.
    const RequestId id = t->id;
    d.transfers.emplace(id, std::move(t));
    return id;
}

// Redirects are not followed here, so a 302 reaches the callback as an ordinary status.
HttpClient::RequestId HttpClient::Get(std::string url, HttpHeaders headers,
                                      std::chrono::milliseconds timeout, Callback done) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.timeout = timeout;
    return Send(std::move(request), std::move(done));
}

HttpClient::RequestId HttpClient::Post(std::string url, HttpHeaders headers, std::string body,
                                       std::chrono::milliseconds timeout, Callback done) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    request.timeout = timeout;
    return Send(std::move(request), std::move(done));
}

// A cache hit becomes a made-up 200 answer queued by FinishNow, so the callback still comes from
// Poll and never from inside this call.
HttpClient::RequestId HttpClient::Download(const std::string& url, DownloadCallback done) {
    Impl& d = *impl_;
    if (!d.cacheDir.empty()) {
        if (auto cached = DownloadCache::Read(d.cacheDir, url)) {
            HttpResponse response;
            response.status = 200;
            response.body = std::move(*cached);
            return d.FinishNow(std::move(response),
                               [done = std::move(done)](const HttpResponse& r) {
                                   done(true, std::vector<uint8_t>(r.body.begin(), r.body.end()));
                               });
        }
    }
    HttpRequest request;
    request.url = url;
    request.followRedirects = true;
    // The folder and address are captured by value: a later SetDownloadCacheDir does not change
    // where this download is kept, and the caller's `url` may be gone by then.
    return Send(std::move(request), [done = std::move(done), dir = d.cacheDir,
                                     url](const HttpResponse& r) {
        const bool ok = !r.Failed() && r.status >= 200 && r.status < 300;
        // An empty body still counts as a success but is not kept. The result of Write is not
        // used, so a failed write does not fail the download.
        if (ok && !dir.empty() && !r.body.empty()) {
            DownloadCache::Write(dir, url, r.body);
        }
        done(ok, ok ? std::vector<uint8_t>(r.body.begin(), r.body.end()) : std::vector<uint8_t>());
    });
}

void HttpClient::SetDownloadCacheDir(std::string dir) {
    impl_->cacheDir = std::move(dir);
}

// The id may stay behind in `finished` or `delivering`; Poll skips it there. A callback that
// cancels its own request gets false, since its entry is already gone.
bool HttpClient::Cancel(RequestId id) {
    Impl& d = *impl_;
    auto it = d.transfers.find(id);
    if (it == d.transfers.end()) return false;
    d.Detach(*it->second);
    d.transfers.erase(it);
    return true;
}

// `delivering` is left alone because Poll may be looping over it when a callback calls this; with
// the map empty, the ids left in it find nothing.
void HttpClient::CancelAll() {
    Impl& d = *impl_;
    for (auto& [id, t] : d.transfers) d.Detach(*t);
    d.transfers.clear();
    d.finished.clear();
}

void HttpClient::Poll() {
    Impl& d = *impl_;
    // The flag stops a callback that calls Poll from entering curl again or disturbing the batch
    // being delivered.
    if (d.transfers.empty() || d.polling) return;
    d.polling = true;
    // Clears the flag on every way out, also when a callback throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{d.polling};

    int running = 0;
    curl_multi_perform(d.multi.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(d.multi.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t == nullptr) continue;
        // The handle is not removed here, because removing it would invalidate `msg`; Detach
        // follows in the delivery loop.
        Impl::Complete(*t, msg->data.result);
        d.finished.push_back(t->id);
    }

    // Callbacks may send (new failures land in `finished` for the next Poll) or cancel.
    d.delivering.swap(d.finished);
    for (RequestId id : d.delivering) {
        auto it = d.transfers.find(id);
        if (it == d.transfers.end()) continue;  // cancelled by an earlier callback
        // Taken out of the map before the callback runs, so the callback can send or cancel
        // without touching this Transfer. The response it receives lasts only until it returns.
        std::unique_ptr<Transfer> t = std::move(it->second);
        d.transfers.erase(it);
        d.Detach(*t);
        if (t->done) t->done(t->response);
    }
    d.delivering.clear();
}

// Runs no callbacks and reads no messages: ended transfers wait inside curl until Poll collects
// them. Refuses to run from inside a callback, as Poll does.
bool HttpClient::TransferFor(std::chrono::duration<double> upTo) {
    Impl& d = *impl_;
    if (d.transfers.empty() || d.polling) return false;
    // A result that is already queued needs only a Poll, so waiting would delay it.
    if (!d.finished.empty()) return true;
    int attached = 0;
    for (const auto& entry : d.transfers) attached += entry.second->attached ? 1 : 0;
    const auto end = std::chrono::steady_clock::now() + upTo;
    int running = 0;
    curl_multi_perform(d.multi.get(), &running);
    // Curl counts the transfers still running, so a lower number than those attached means that
    // one has ended: with 3 attached and 2 running, the loop stops.
    while (running == attached) {
        // Rounding up turns a remaining 0.4 ms into 1 ms; rounding down would give 0 and end the
        // wait early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        int ready = 0;
        // Sleeps until there is activity or the time is up. It may wake with nothing finished, so
        // the loop checks the count and the clock again.
        curl_multi_poll(d.multi.get(), nullptr, 0, static_cast<int>(left.count()), &ready);
        curl_multi_perform(d.multi.get(), &running);
    }
    return true;
}

void HttpClient::AttachTo(FrameHooks& hooks) {
    // A stale entry of a dead client at the same address would otherwise block this one.
    hooks.httpPoll.RemoveOwner(this);
    hooks.betweenFrames.RemoveOwner(this);
    // The client's address serves only as the key of the entry. The callback holds a weak pointer
    // instead of `this`, so it can tell when the client is gone.
    hooks.httpPoll.Add({this, 0}, [alive = std::weak_ptr<HttpClient*>(alive_)] {
        if (auto client = alive.lock()) (*client)->Poll();
    });
    hooks.betweenFrames.Add({this, 0}, [alive = std::weak_ptr<HttpClient*>(alive_)](double s) {
        if (auto client = alive.lock())
            (void)(*client)->TransferFor(std::chrono::duration<double>(s));
    });
}

// Also counts results whose callback has not started yet; an entry leaves the map just before its
// callback runs.
size_t HttpClient::InFlight() const {
    return impl_->transfers.size();
}

// Send copies the limit into each Transfer, so requests already started keep the old one.
void HttpClient::SetMaxBodyBytes(size_t bytes) {
    maxBodyBytes_ = bytes;
}

}  // namespace engine

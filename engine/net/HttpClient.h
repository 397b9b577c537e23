#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct FrameHooks;

enum class HttpMethod { Get, Post };

// Why a request ended without an HTTP answer. An answer with any status code (204, 500, ...) is
// not an error at this level: the caller decides what a status means.
enum class HttpError {
    None,
    InvalidRequest,  // malformed address, unsupported scheme, a header with a line break
    Resolve,         // the host name did not resolve
    Refused,         // nothing listens at the address
    Timeout,         // the whole exchange took longer than the request's time-out
    TooLarge,        // the answer's body passed the client's size limit
    Tls,             // the secure connection could not be set up or verified
    Network,         // any other transport failure (connection reset, bad answer, ...)
};

const char* ToString(HttpError error);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;  // sent in this order; an empty value is sent as an empty header
    std::string body;     // POST only, sent as is
    std::chrono::milliseconds timeout{30000};  // connect + send + whole answer; <= 0 means default
    bool followRedirects = false;
};

struct HttpResponse {
    int status = 0;  // 0 when no answer arrived
    HttpHeaders headers;
    std::string body;
    HttpError error = HttpError::None;
    std::string errorText;  // the transport's own wording, for the log

    bool Failed() const { return error != HttpError::None; }
    // First header with this name, compared without case; empty when absent.
    std::string_view Header(std::string_view name) const;
};

// A non-blocking HTTP(S) client driven by `Poll()`, which the frame loop calls once a frame:
// transfers advance inside it and finished ones complete their callbacks from inside it, so a
// callback never runs on another thread nor inside `Send`. Callbacks may send or cancel requests.
// A POST travels on a connection of its own and is never sent a second time: a lost answer is
// reported as a failure, since the server may have acted on the request. GETs share connections.
class HttpClient {
  public:
    using RequestId = uint64_t;
    using Callback = std::function<void(const HttpResponse&)>;
    // `ok` is false when the download failed (transport error or a status other than 2xx).
    using DownloadCallback = std::function<void(bool ok, const std::vector<uint8_t>& bytes)>;

    static constexpr size_t kDefaultMaxBodyBytes = 32u * 1024 * 1024;

    HttpClient();
    ~HttpClient();  // cancels whatever is in flight; no callback runs
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the game shares, created on first use.
    static HttpClient& Instance();

    // Starts a request; `done` runs once from a later `Poll()`, unless the request is cancelled.
    RequestId Send(HttpRequest request, Callback done);
    RequestId Get(std::string url, HttpHeaders headers, std::chrono::milliseconds timeout,
                  Callback done);
    RequestId Post(std::string url, HttpHeaders headers, std::string body,
                   std::chrono::milliseconds timeout, Callback done);

    // Fetches the bytes at `url` (a picture, say), following redirects. With a cache folder set,
    // a successful download is kept there and later downloads of the same address read the file.
    RequestId Download(const std::string& url, DownloadCallback done);
    void SetDownloadCacheDir(std::string dir);  // empty: no file cache

    // Drops a request: its callback never runs. False when the id is unknown or already done.
    bool Cancel(RequestId id);
    void CancelAll();

    // Advances every transfer and completes the finished ones. Costs nothing when idle.
    void Poll();
    // Polls from the frame loop's HTTP step (`app.Hooks()`), and moves bytes between frames
    // (`betweenFrames`), so that an answer that arrives while the loop waits for its next frame
    // is complete in that frame. The entries outlive the client harmlessly: once the client is
    // gone they do nothing.
    void AttachTo(FrameHooks& hooks);

    size_t InFlight() const;
    // Moves the bytes of the transfers in flight for up to `upTo` (connects, sends, reads),
    // returning as soon as one has finished; its callback runs in the next `Poll`. Returns at
    // once, false, when nothing is in flight. True when a transfer has finished.
    bool TransferFor(std::chrono::duration<double> upTo);

    // Answers with a longer body end with `HttpError::TooLarge`. Applies to requests sent later.
    void SetMaxBodyBytes(size_t bytes);
    size_t MaxBodyBytes() const { return maxBodyBytes_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<HttpClient*> alive_;  // watched by the frame-loop entry
    size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
};

}  // namespace engine

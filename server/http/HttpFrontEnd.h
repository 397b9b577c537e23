#pragma once

// The server's HTTP front end: one event-loop thread (epoll) owns every connection. It accepts,
// reads each request whole (headers and body) and hands only complete requests to a small pool
// of workers; a worker sends its answer at once and hands the connection back to the loop, which
// writes what did not fit and reads the next request. A connection that dribbles, or idles
// between requests, costs a socket and a buffer, never a worker.
//
// Limits, each answered clearly:
//  - a whole request must arrive within `requestSeconds` of its first byte (else 408 and close);
//  - a kept-alive connection is closed after `idleSeconds` without a request;
//  - one client address may hold `connectionsPerAddress` connections, the server as many as the
//    process may open (less a reserve); a connection over either is answered `tooManyBody` and
//    closed;
//  - headers over `limits.maxHeaderBytes` are answered 431; a body announced over
//    `limits.maxBodyBytes` is answered `tooLargeBody` without being read.
//
// Stop() refuses new connections at once, closes idle ones, lets requests in progress (being read
// or being run) finish for up to `stopSeconds`, then closes the rest; a request already handed to
// a worker always runs to its end (its transaction is never cut), and its answer is written.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/http/HttpRequest.h"
#include "server/http/WorkerPool.h"

namespace server {

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

struct FrontEndOptions {
    int workers = 16;
    HttpLimits limits;
    double requestSeconds = 10;
    double idleSeconds = 20;
    int connectionsPerAddress = 64;
    int maxConnections = 0;  // 0: as many as the process's file limit allows, less a reserve
    double stopSeconds = 3;
    std::string tooLargeBody;  // the answer (200) to a body over the limit
    std::string tooManyBody;   // the answer (200) to a connection over a cap
};

class HttpFrontEnd {
  public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    HttpFrontEnd(FrontEndOptions options, Handler handler);
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // Binds and listens (port 0: any free port) and starts the loop; the port, or 0 with the
    // reason. Once only.
    int Start(const std::string& address, int port, std::string* error);
    // Stops as described above and returns when every connection is closed. Safe to call twice.
    void Stop();
    bool Running() const { return running_; }

  private:
    struct Connection;
    using Clock = std::chrono::steady_clock;
    using ConnectionId = uint64_t;

    void Run();
    void AcceptAll(Clock::time_point now);
    void OnReadable(Connection& c, Clock::time_point now);
    void Advance(Connection& c, Clock::time_point now);
    void Dispatch(Connection& c, HttpRequest request);
    void TakeAnswers(Clock::time_point now);
    void Answer(Connection& c, const HttpAnswer& answer, bool keepAlive, Clock::time_point now);
    void Flush(Connection& c, Clock::time_point now);
    void Sweep(Clock::time_point now);
    void BeginStop(Clock::time_point now);
    bool StopDone(Clock::time_point now);
    void Watch(Connection& c, uint32_t events);
    void Drain(Connection& c, Clock::time_point now);
    void Close(ConnectionId id);
    void Wake();

    const FrontEndOptions options_;
    const Handler handler_;
    std::unique_ptr<WorkerPool> pool_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    int maxConnections_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopAsked_{false};

    // The loop's own (no lock): connections and the tally per client address.
    std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, int> perAddress_;
    ConnectionId nextId_ = 2;  // 0 and 1 are the listening socket and the wake-up
    int inFlight_ = 0;         // requests handed to workers, not yet answered
    bool stopping_ = false;
    Clock::time_point stopDeadline_{};
    Clock::time_point listenPausedUntil_{};
    bool listenPaused_ = false;
    Clock::time_point lastSweep_{};

    // Answers the workers have sent (or begun to send), taken by the loop.
    struct Written {
        std::string text;            // the whole answer
        std::optional<size_t> sent;  // bytes of it sent; nothing when the connection failed
        bool keepAlive = true;
    };
    std::mutex answersMutex_;
    std::vector<std::pair<ConnectionId, Written>> answers_;
};

}  // namespace server

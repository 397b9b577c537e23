#pragma once

// A proxy in front of a real game server that passes every request through unchanged and keeps
// the answers to one path, so that a test can compare what the game shows with what the server
// said.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class RecordingProxy {
  public:
    RecordingProxy(int upstreamPort, std::string recordedPath)
        : upstream_("127.0.0.1", upstreamPort), recordedPath_(std::move(recordedPath)) {
        upstream_.set_keep_alive(true);
        const auto pass = [this](const httplib::Request& q, httplib::Response& r) {
            httplib::Headers headers;
            for (const auto& [k, v] : q.headers)
                if (k != "Host" && k != "Content-Length" && !k.starts_with("REMOTE_") &&
                    !k.starts_with("LOCAL_"))
                    headers.emplace(k, v);
            std::lock_guard forward(forwarding_);
            httplib::Result res =
                q.method == "GET"
                    ? upstream_.Get(q.target, headers)
                    : upstream_.Post(q.target, headers, q.body, q.get_header_value("Content-Type"));
            if (!res) {
                r.status = 502;
                return;
            }
            if (q.path == recordedPath_) {
                std::lock_guard lock(mutex_);
                answers_.push_back(nlohmann::json::parse(res->body, nullptr, false));
            }
            r.status = res->status;
            r.set_content(res->body, res->get_header_value("Content-Type"));
        };
        proxy_.Get(".*", pass);
        proxy_.Post(".*", pass);
        port_ = proxy_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { proxy_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!proxy_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingProxy() {
        proxy_.stop();
        thread_.join();
    }
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The answers to the recorded path so far, in order.
    std::vector<nlohmann::json> Answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return answers_.size();
    }

  private:
    httplib::Client upstream_;
    std::mutex forwarding_;  // one client, used by one proxy worker at a time
    std::string recordedPath_;
    httplib::Server proxy_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> answers_;
};

}  // namespace e2e

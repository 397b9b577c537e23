#include "server/Server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "protocol/records/CmdEnum.h"
#include "server/bots/BotTowns.h"
#include "server/http/CommandService.h"
#include "server/http/Tokens.h"
#include "server/rules/GameData.h"
#include "server/storage/SqliteStorage.h"

namespace server {

namespace {

// httplib listens with a backlog of 5: a burst of players connecting at once would see their
// connection attempts dropped and retried a second later. Listening again on the bound socket
// raises the backlog.
class HttpServer : public httplib::Server {
  public:
    void RaiseBacklog(int backlog) {
        const socket_t sock = svr_sock_;
        if (sock != INVALID_SOCKET) ::listen(sock, backlog);
    }
};

constexpr int kBacklog = 1024;
constexpr int64_t kKeepSeconds = 7 * 86400;

}  // namespace

class Server::Impl {
  public:
    ServerConfig config;
    SystemClock systemClock;
    std::unique_ptr<SqliteStorage> storage;
    std::optional<GameData> game;
    std::unique_ptr<CommandService> service;
    HttpServer http;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> finished{false};  // the accept loop has returned

    const Clock& Now() const { return config.clock ? *config.clock : systemClock; }

    void Log(std::string_view line) const {
        if (!config.quiet)
            std::fprintf(stderr, "brassmoor-server: %.*s\n", static_cast<int>(line.size()),
                         line.data());
    }

    void Route() {
        for (const net::CmdInfo& info : net::kCmdTable) {
            if (info.method == net::HttpMethod::None || !service->Answers(info.cmd)) continue;
            const net::CmdEnum cmd = info.cmd;
            auto handler = [this, cmd](const httplib::Request& req, httplib::Response& res) {
                res.set_content(
                    service->Handle(cmd, req.body, req.get_header_value("Authorization")),
                    "application/json");
            };
            const std::string path(info.path);
            if (info.method == net::HttpMethod::Get) {
                http.Get(path, handler);
            } else {
                http.Post(path, handler);
            }
        }
    }
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    Stop();
}

std::unique_ptr<Server> Server::Create(ServerConfig config, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->config = std::move(config);
    std::optional<host::Cipher> cipher = impl->config.settings.MakeCipher(error);
    if (!cipher) return nullptr;

    const std::filesystem::path tables =
        impl->config.tablesDir.empty() ? DefaultTablesDir() : impl->config.tablesDir;
    impl->game = GameData::Load(tables, impl->config.settings.tuning, error);
    if (!impl->game) return nullptr;

    try {
        SqliteOptions db;
        db.fullSync = impl->config.settings.fullSync;
        impl->storage = std::make_unique<SqliteStorage>(impl->config.dbFile, db);
        const uint64_t seed = impl->config.seed ? *impl->config.seed : RandomSeed();
        BotTowns::Seed(*impl->storage, *impl->game, impl->Now().Now(), seed);
        // Claims are paid within a day; a week on, neither they nor old notices matter.
        impl->storage->Transact([&](Session& session) {
            session.PruneOld(impl->Now().Now() - kKeepSeconds);
            return true;
        });
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }

    ServiceOptions options;
    options.maxBodyBytes = impl->config.settings.maxBodyBytes;
    options.tokenDays = impl->config.settings.tokenDays;
    options.seed = impl->config.seed;
    Impl* raw = impl.get();
    options.log = [raw](std::string_view line) { raw->Log(line); };
    impl->service = std::make_unique<CommandService>(*impl->storage, *impl->game, impl->Now(),
                                                     std::move(*cipher), std::move(options));

    const int threads = impl->config.settings.threads;
    // httplib owns the queue it is handed and deletes it when it stops.
    impl->http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    // Only SO_REUSEADDR: httplib's default also sets SO_REUSEPORT, which would let a second
    // server (another copy of the game, say) bind the same port and take half the requests.
    impl->http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    impl->http.set_payload_max_length(impl->config.settings.maxBodyBytes);
    // Players send a small request every second or so on a kept-alive connection: answer each
    // at once (no Nagle delay) and keep the connection for as long as it is used.
    impl->http.set_tcp_nodelay(true);
    impl->http.set_keep_alive_max_count(100000);
    impl->http.set_keep_alive_timeout(5);
    impl->http.set_read_timeout(5);
    impl->http.set_write_timeout(5);
    impl->Route();
    return std::make_unique<Server>(std::move(impl));
}

bool Server::Start(const std::string& address, int port, std::string* error) {
    if (impl_->thread.joinable()) {
        if (error) *error = "the server is running already";
        return false;
    }
    int bound = port;
    if (port == 0) {
        bound = impl_->http.bind_to_any_port(address);
    } else if (!impl_->http.bind_to_port(address, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        if (error) *error = "cannot listen on " + address + ":" + std::to_string(port);
        return false;
    }
    impl_->http.RaiseBacklog(kBacklog);
    impl_->port = bound;
    impl_->finished = false;
    impl_->thread = std::thread([this] {
        impl_->http.listen_after_bind();
        impl_->finished = true;
    });
    // httplib's stop() only takes effect once the accept loop runs; until then a Stop() would
    // leave the thread waiting in accept for good.
    while (!impl_->http.is_running() && !impl_->finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (impl_->finished) {
        impl_->thread.join();
        if (error)
            *error = "the server stopped as soon as it started on port " + std::to_string(bound);
        return false;
    }
    impl_->Log("listening on " + address + ":" + std::to_string(bound));
    return true;
}

void Server::Stop() {
    if (!impl_) return;
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool Server::Running() const {
    return impl_->thread.joinable() && impl_->http.is_running();
}

int Server::Port() const {
    return impl_->port;
}

}  // namespace server

/*
 * Ties storage, game data, command service and HTTP front end into one server. Create loads the
 * key, tables and portraits, then opens the database, either before returning or on a background
 * thread; Start binds a port and passes each request to Impl::Answer. Requests may arrive while
 * the database is still opening: Answer holds them until Opened has announced the outcome. Stop
 * ends the front end but keeps the database and service, so Start can be called again.
 */
#include "server/Server.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "protocol/records/CmdEnum.h"
#include "server/bots/BotTowns.h"
#include "server/bots/MayorPortraits.h"
#include "server/commands/CommandTable.h"
#include "server/http/ClientAddress.h"
#include "server/http/CommandService.h"
#include "server/http/HttpFrontEnd.h"
#include "server/http/Tokens.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/storage/OpenStorage.h"

namespace server {

namespace {

constexpr int64_t kKeepSeconds = 7 * 86400;

struct Route {
    net::CmdEnum cmd;
    net::HttpMethod method;
};

}  // namespace

// Holds everything the worker threads and the opener thread reach through a raw pointer, so it
// must stay at one address; moving the unique_ptr that owns it does not move it. Member order
// matters: service is built on storage, game and the clock and is declared after them, so it is
// destroyed before them, and http goes before service.
class Server::Impl {
  public:
    ServerConfig config;
    SystemClock systemClock;
    std::unique_ptr<Storage> storage;
    std::optional<GameData> game;
    std::unique_ptr<CommandService> service;
    std::unordered_map<std::string, Route> routes;
    MayorPortraits portraits;
    std::unique_ptr<HttpFrontEnd> http;
    // Stays 0 until a Start succeeds, and keeps its last value after Stop.
    int port = 0;

    // Opening the database (in the background with config.openInBackground): `service` and
    // `routes` are only read once `opened` is set, under `openMutex`.
    mutable std::mutex openMutex;
    mutable std::condition_variable openDone;
    // Set when opening has ended, in success or failure; an empty openError tells the two apart.
    bool opened = false;
    std::string openError;
    std::thread opener;

    ~Impl() {
        // The opener works on this object's members, and destroying a joinable std::thread would
        // terminate the process. Destruction therefore waits for a slow opening to end.
        if (opener.joinable()) opener.join();
    }

    const Clock& Now() const { return config.clock ? *config.clock : systemClock; }

    void Log(std::string_view line) const {
        // The view need not end in a zero byte, so the length is passed along.
        if (!config.quiet)
            std::fprintf(stderr, "brassmoor-server: %.*s\n", static_cast<int>(line.size()),
                         line.data());
    }

    void AddRoutes() {
        for (const net::CmdInfo& info : net::kCmdTable) {
            // A command left out here has no route, so a request for its path falls through to
            // Picture. Needs service to exist already.
            if (info.method == net::HttpMethod::None || !service->Answers(info.cmd)) continue;
            routes.emplace(std::string(info.path), Route{info.cmd, info.method});
        }
    }

    // Opens the database and makes the service; the reason when that fails.
    std::string Open(host::Cipher cipher) {
        // Bot towns are seeded and old rows pruned before the service exists, so no command can
        // run ahead of either step.
        try {
            // A connection for each worker, and one for the start-up work beside them.
            storage = OpenStorage(config.settings, config.dbFile, config.settings.threads + 1);
            const uint64_t seed = config.seed ? *config.seed : RandomSeed();
            BotTowns::Seed(*storage, *game, Now().Now(), seed);
            // Claims are paid within a day; a week on, neither they nor old notices matter.
            storage->Transact([&](Session& session) {
                // With Now() at 1,700,000,000 the cutoff is 1,700,000,000 - 604,800 =
                // 1,699,395,200.
                session.PruneOld(Now().Now() - kKeepSeconds);
                return true;
            });
        } catch (const std::exception& e) {
            // An empty reason would read as success.
            return *e.what() != '\0' ? e.what() : "the database could not be opened";
        }

        ServiceOptions options;
        options.maxBodyBytes = config.settings.maxBodyBytes;
        options.tokenDays = config.settings.tokenDays;
        options.newTownsPerMinute = config.settings.newTownsPerMinute;
        options.seed = config.seed;
        options.log = [this](std::string_view line) { Log(line); };
        service = std::make_unique<CommandService>(*storage, *game, Now(), std::move(cipher),
                                                   std::move(options));
        // Comes last because it asks the new service which commands it answers. This fills the map
        // before Opened lets readers at it; it is not changed afterwards.
        AddRoutes();
        return {};
    }

    void Opened(std::string error) {
        if (!error.empty()) Log("the database could not be opened: " + error);
        {
            // Taking the mutex after service and routes are written makes those writes visible to
            // each worker that later sees opened under the same mutex.
            std::lock_guard lock(openMutex);
            opened = true;
            openError = std::move(error);
        }
        // Several workers may be waiting, and the flag is set just once, so waking a single one
        // would leave the others blocked.
        openDone.notify_all();
    }

    HttpAnswer Answer(const HttpRequest& request) const {
        {
            std::unique_lock lock(openMutex);
            // The predicate lets requests after the opening pass at once and puts a spurious
            // wake-up back to waiting.
            openDone.wait(lock, [this] { return opened; });
            // After a failed opening every request ends here, portraits included, so the unset
            // service is not reached. The lock is released at the end of this block, which lets
            // commands run side by side.
            if (!openError.empty()) {
                return HttpAnswer{503,
                                  "The server could not open its database: " + openError + "\n",
                                  "text/plain"};
            }
        }
        const auto it = routes.find(request.path);
        if (it == routes.end()) return Picture(request);
        const char* method = it->second.method == net::HttpMethod::Get ? "GET" : "POST";
        if (request.method != method) {
            return HttpAnswer{405, "Method Not Allowed\n", "text/plain"};
        }
        // The status is 200 for whatever the service returns; a refusal is told in the body, not
        // in the status.
        return HttpAnswer{
            200, service->Handle(it->second.cmd, request.body, request.Header("authorization"),
                                 ClientAddress(request, config.settings.trustedProxies))};
    }

    // A mayor's portrait, or 404.
    HttpAnswer Picture(const HttpRequest& request) const {
        // The path is checked before the method, so a POST to an unknown path gives 404 and a POST
        // to a portrait gives 405.
        const std::string* svg = portraits.Find(request.path);
        if (svg == nullptr) return HttpAnswer{404, "Not Found\n", "text/plain"};
        if (request.method != "GET") return HttpAnswer{405, "Method Not Allowed\n", "text/plain"};
        return HttpAnswer{200, *svg, "image/svg+xml"};
    }

    FrontEndOptions HttpOptions() const {
        const ServerSettings& s = config.settings;
        FrontEndOptions o;
        o.workers = s.threads;
        o.limits.maxBodyBytes = s.maxBodyBytes;
        o.requestSeconds = s.requestSeconds;
        o.idleSeconds = s.idleSeconds;
        o.stopSeconds = s.stopSeconds;
        o.connectionsPerAddress = s.connectionsPerAddress;
        // Both refusals are written out once here, for the front end to send without going through
        // the service.
        o.tooLargeBody = WriteRefusal(Refuse(ErrorCode::TooLarge, "The request is too large."));
        o.tooManyBody = WriteRefusal(
            Refuse(ErrorCode::TooManyConnections,
                   "Too many connections from your network. Please try again in a moment."));
        return o;
    }
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    Stop();
}

std::unique_ptr<Server> Server::Create(ServerConfig config, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->config = std::move(config);
    // Key, tables and portraits are dealt with before the database is touched, so a failure in the
    // key or tables returns without opening it.
    std::optional<host::Cipher> cipher = impl->config.settings.MakeCipher(error);
    if (!cipher) return nullptr;

    const std::filesystem::path tables =
        impl->config.tablesDir.empty() ? DefaultTablesDir() : impl->config.tablesDir;
    impl->game = GameData::Load(tables, impl->config.settings.tuning, error);
    if (!impl->game) return nullptr;

    // The portraits are files beside the tables, read before any request can ask for one.
    impl->portraits = MayorPortraits::Load(DefaultPortraitsDir());
    if (impl->config.openInBackground) {
        // The thread keeps the bare pointer because ownership moves into the Server below. In this
        // mode Create succeeds before the outcome is known: a database failure does not reach
        // `error` but shows in OpenError and in the 503 answers.
        Impl* raw = impl.get();
        raw->opener = std::thread(
            [raw, c = std::move(*cipher)]() mutable { raw->Opened(raw->Open(std::move(c))); });
        return std::make_unique<Server>(std::move(impl));
    }
    std::string why = impl->Open(std::move(*cipher));
    if (!why.empty()) {
        if (error) *error = std::move(why);
        return nullptr;
    }
    // Needed here too: without it Answer would wait forever, as no opener thread will set the
    // flag.
    impl->Opened({});
    return std::make_unique<Server>(std::move(impl));
}

bool Server::Start(const std::string& address, int port, std::string* error) {
    if (impl_->http && impl_->http->Running()) {
        if (error) *error = "the server is running already";
        return false;
    }
    Impl* impl = impl_.get();
    auto http = std::make_unique<HttpFrontEnd>(
        impl->HttpOptions(), [impl](const HttpRequest& request) { return impl->Answer(request); });
    const int bound = http->Start(address, port, error);
    // The new front end is dropped and impl_->http stays as it was, so the caller may try again
    // with another port, as EmbeddedServer::Start does.
    if (bound <= 0) return false;
    impl_->http = std::move(http);
    // The port actually bound, which differs from the requested one when that was 0.
    impl_->port = bound;
    impl_->Log("listening on " + address + ":" + std::to_string(bound));
    return true;
}

void Server::Stop() {
    // Covers a server that never started. Otherwise this can run more than once: EmbeddedServer
    // calls it from its own Stop and destructor, and ~Server calls it again.
    if (!impl_ || !impl_->http) return;
    impl_->http->Stop();
}

bool Server::Running() const {
    return impl_->http && impl_->http->Running();
}

int Server::Port() const {
    return impl_->port;
}

bool Server::Opened() const {
    std::lock_guard lock(impl_->openMutex);
    // True after a failed opening as well, so check OpenError before relying on the database.
    return impl_->opened;
}

std::string Server::OpenError() const {
    std::lock_guard lock(impl_->openMutex);
    // Empty both on success and while the opening is still under way; it settles the matter only
    // once Opened() is true.
    return impl_->openError;
}

}  // namespace server

#include "server/Server.h"

#include <cstdio>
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
    int port = 0;

    const Clock& Now() const { return config.clock ? *config.clock : systemClock; }

    void Log(std::string_view line) const {
        if (!config.quiet)
            std::fprintf(stderr, "brassmoor-server: %.*s\n", static_cast<int>(line.size()),
                         line.data());
    }

    void AddRoutes() {
        for (const net::CmdInfo& info : net::kCmdTable) {
            if (info.method == net::HttpMethod::None || !service->Answers(info.cmd)) continue;
            routes.emplace(std::string(info.path), Route{info.cmd, info.method});
        }
    }

    HttpAnswer Answer(const HttpRequest& request) const {
        const auto it = routes.find(request.path);
        if (it == routes.end()) return Picture(request);
        const char* method = it->second.method == net::HttpMethod::Get ? "GET" : "POST";
        if (request.method != method) {
            return HttpAnswer{405, "Method Not Allowed\n", "text/plain"};
        }
        return HttpAnswer{
            200, service->Handle(it->second.cmd, request.body, request.Header("authorization"),
                                 ClientAddress(request, config.settings.trustedProxies))};
    }

    // A mayor's portrait, or 404.
    HttpAnswer Picture(const HttpRequest& request) const {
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
    std::optional<host::Cipher> cipher = impl->config.settings.MakeCipher(error);
    if (!cipher) return nullptr;

    const std::filesystem::path tables =
        impl->config.tablesDir.empty() ? DefaultTablesDir() : impl->config.tablesDir;
    impl->game = GameData::Load(tables, impl->config.settings.tuning, error);
    if (!impl->game) return nullptr;

    try {
        // A connection for each worker, and one for the start-up work beside them.
        impl->storage = OpenStorage(impl->config.settings, impl->config.dbFile,
                                    impl->config.settings.threads + 1);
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
    options.newTownsPerMinute = impl->config.settings.newTownsPerMinute;
    options.seed = impl->config.seed;
    Impl* raw = impl.get();
    options.log = [raw](std::string_view line) { raw->Log(line); };
    impl->service = std::make_unique<CommandService>(*impl->storage, *impl->game, impl->Now(),
                                                     std::move(*cipher), std::move(options));

    impl->AddRoutes();
    impl->portraits = MayorPortraits::Load(DefaultPortraitsDir());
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
    if (bound <= 0) return false;
    impl_->http = std::move(http);
    impl_->port = bound;
    impl_->Log("listening on " + address + ":" + std::to_string(bound));
    return true;
}

void Server::Stop() {
    if (!impl_ || !impl_->http) return;
    impl_->http->Stop();
}

bool Server::Running() const {
    return impl_->http && impl_->http->Running();
}

int Server::Port() const {
    return impl_->port;
}

}  // namespace server

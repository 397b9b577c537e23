#include "client/net/HttpManager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <utility>

#include "client/app/Main.h"
#include "client/app/core/Debug.h"
#include "client/app/dialogs/AlertData.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/Constant.h"
#include "client/net/TimeoutAsyncOperation.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/net/BaseUrl.h"
#include "engine/net/HttpClient.h"
#include "engine/time/TimerService.h"
#include "protocol/records/SkippedFieldLog.h"

namespace client {

namespace {

using net::CmdEnum;

constexpr std::chrono::milliseconds kHttpTimeout{TimeoutAsyncOperation::kTimeoutSeconds * 1000};
// The engine timer that sends a failed GAME_INIT again.
constexpr uintptr_t kGameInitRetryTimer = 1;

// The "version_code" header: the same protocol version as every form's field.
const std::string& VersionHeader() {
    static const std::string text = std::to_string(net::kVersionCode);
    return text;
}

// The periodic synchronisation and the online box are sent every few seconds: never logged.
bool IsLogged(CmdEnum type) {
    return type != CmdEnum::BUILD_PRODUCT_COIN && type != CmdEnum::ONLINE_BUILD_BOX;
}

// Commands whose refusal by the server makes HandleAnswer reload the town instead of showing the
// server's message.
bool IsBoardCommand(CmdEnum type) {
    return type == CmdEnum::BUY_BUILD || type == CmdEnum::COMPOSE_BUILD ||
           type == CmdEnum::OPEN_BUILD_BOX || type == CmdEnum::CONTINUE_BUILD_BOX;
}

std::string_view PathOf(CmdEnum type) {
    return net::CmdPath(type);
}

// The form as the log shows it: any field whose name holds "token" (the Facebook access token of
// the Facebook login) is masked, because credentials never reach the log.
std::string FormForLog(std::string_view json) {
    // With exceptions turned off, unreadable text gives a discarded value, for which is_object is
    // false. The ordered type keeps the fields in the order they were sent.
    nlohmann::ordered_json form =
        nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (!form.is_object()) return std::string(json);
    for (auto& [key, value] : form.items()) {
        if (key.find("token") != std::string::npos && value.is_string()) value = "***";
    }
    return form.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void RaiseNetworkError() {
    GamesManager::Instance().DispatchEvent(EventType::NETWORK_ERROR);
}

void ShowAlert(std::string msg, std::function<void()> onOK) {
    AlertData alert;
    alert.msg = std::move(msg);
    alert.onOK = std::move(onOK);
    ModuleManager::Instance().Show(ModuleType::AlertPanel, std::move(alert), false);
}

// Where the records report a field of the wrong type that nothing reads, and so skipped.
void LogSkippedField(std::string_view record, std::string_view field) {
    engine::Log::Warn("answer: {}.{} has a value of the wrong type; not read, so skipped", record,
                      field);
}

// How a finished request ended, before its text is read.
enum class Ending { Timeout, TransportFailure, Ignored, Answered };

Ending Classify(const TimeoutAsyncOperation& watch, CmdEnum type) {
    if (watch.IsTimeout()) return Ending::Timeout;
    const engine::HttpResponse* response = watch.Response();
    // A watch without a time-out that ran out: the unfinished answer is dropped.
    if (response == nullptr) return Ending::Ignored;
    // The client's own 5-second limit is the same time-out as the watch's, whichever comes first.
    if (response->error == engine::HttpError::Timeout)
        return watch.NeedTimeOut() ? Ending::Timeout : Ending::Ignored;
    if (response->Failed() || response->status >= 400) return Ending::TransportFailure;
    // A board command holds the board until its answer comes: an answer without a body (204, a
    // redirect) must release it like a lost connection, or the board would stay locked.
    if (response->status != 200)
        return IsBoardCommand(type) ? Ending::TransportFailure : Ending::Ignored;
    return Ending::Answered;
}

}  // namespace

HttpManager& HttpManager::Instance() {
    static HttpManager instance;
    return instance;
}

HttpManager::HttpManager() = default;

HttpManager::~HttpManager() = default;

void HttpManager::Setup() {
    StopWatching();
    CancelGameInitRetry();
    if (requestId_ != 0) engine::HttpClient::Instance().Cancel(requestId_);
    requestId_ = 0;
    ++serial_;
    watch_.reset();
    httpQueue_.clear();
    currentShowType_ = CmdEnum::NULL_CMD;
    userData_.reset();
    hasAppConfig_ = false;
    DailyTaskList.clear();
    MainTaskList.clear();
    messageModelList_.clear();
    rankList_.reset();

    net::SetSkippedFieldSink(&LogSkippedField);
    std::string fromHost = HostCallUtil::Instance().GetServerHost();
    if (fromHost.empty()) fromHost = PrefsManager::Instance().ServerHost();
    std::string why;
    if (std::optional<std::string> base = engine::NormaliseBaseUrl(fromHost, &why)) {
        host_ = std::move(*base);
    } else {
        // Every command then fails like a lost connection; the reason is said once, here.
        engine::Log::Error("HttpManager: no usable server address: {}", why);
        host_.clear();
    }
    PrefsManager::Instance().SetServerHost(host_);
    ModuleManager::Instance().SetServerReturnDispatcher(this);
    AdMananger::Instance().SetUserData([this]() -> const net::UserData* { return UserData(); });
    AdMananger::Instance().SetReqTaskAdTime([this] { ReqTaskAdTime(); });
    if (Main* main = Main::Instance()) {
        AppServices& services = main->Services();
        services.offlineTime = [this]() -> std::optional<int32_t> {
            if (!userData_) return std::nullopt;
            return userData_->app_config.offline_time;
        };
        services.isMale = [this] { return IsMale(); };
        services.reqOfflineCoin = [this] { ReqOfflineCoin(); };
    }
}

void HttpManager::Send(CmdEnum type, std::nullptr_t, ResultHandler onResult) {
    Send(type, static_cast<net::SendForm*>(nullptr), onResult);
}

void HttpManager::Send(CmdEnum type, std::nullptr_t, ResultHandler onResult, bool isShowLoading) {
    Send(type, static_cast<net::SendForm*>(nullptr), onResult, isShowLoading);
}

bool HttpManager::TableShowsBusy(CmdEnum type) {
    const net::CmdInfo* info = net::FindCmd(type);
    return info != nullptr && info->busy == net::BusyIndicator::Yes;
}

bool HttpManager::TableSaysGet(CmdEnum type) {
    const net::CmdInfo* info = net::FindCmd(type);
    return info != nullptr && info->method == net::HttpMethod::Get;
}

bool HttpManager::CallerDecidesBusy(CmdEnum type) {
    const net::CmdInfo* info = net::FindCmd(type);
    return info != nullptr && info->busy == net::BusyIndicator::CallerDecides;
}

void HttpManager::ReportBusyContract(CmdEnum type) {
    engine::Log::Error("HttpManager: {} takes the busy indicator from the command table",
                       PathOf(type));
}

// Remembers which command opened the panel, because FinishFirst hides it only when a command of
// that type ends. A later busy command takes over the panel, so an earlier one of another type no
// longer closes it.
void HttpManager::ShowBusy(CmdEnum type) {
    currentShowType_ = type;
    ModuleManager::Instance().Show(ModuleType::LoadingPanel, {}, false);
}

int32_t HttpManager::StoredUserId() {
    return PrefsManager::Instance().UserId();
}

void HttpManager::Enqueue(CmdEnum type, ResultHandler onResult, std::string jsonStr,
                          bool isReqGet) {
    httpQueue_.push_back(
        HttpQueue{type, onResult, host_ + std::string(PathOf(type)), std::move(jsonStr), isReqGet});
    // A size of 1 means nothing was in flight, so the new entry starts at once. With 2 or more,
    // the front is still running and FinishFirst will reach this one later.
    if (httpQueue_.size() == 1) StartFirst();
}

void HttpManager::StartFirst() {
    if (httpQueue_.empty()) return;
    const HttpQueue& entry = httpQueue_.front();
    watch_ = std::make_unique<TimeoutAsyncOperation>(entry.type != CmdEnum::BUILD_PRODUCT_COIN);
    const uint64_t serial = ++serial_;
    if (engine::App* app = engine::App::Current())
        app->Hooks().perFrame.AddUnique({this, 0}, [this] { Tick(); });

    if (IsLogged(entry.type) && Debug::Enabled())
        Debug::Log("HttpRequest {} url:{} json:{}", entry.isReqGet ? "GET" : "POST", entry.url,
                   FormForLog(entry.jsonStr));

    engine::HttpRequest request;
    request.method = entry.isReqGet ? engine::HttpMethod::Get : engine::HttpMethod::Post;
    request.url = entry.url;
    request.timeout = kHttpTimeout;
    if (!entry.isReqGet) {
        std::optional<std::string> body = HostCallUtil::Instance().Encryption(entry.jsonStr);
        if (!body) {
            // Never send the form in the clear: the request fails like a lost connection.
            engine::HttpResponse failed;
            failed.error = engine::HttpError::InvalidRequest;
            failed.errorText = "the request could not be encrypted";
            watch_->Complete(failed);
            return;
        }
        request.body = std::move(*body);
    }
    request.headers = {
        {"Authorization", PrefsManager::Instance().Token()},
        {"tk", HostCallUtil::Instance().TK()},
        {"cid", std::string(Constant::CID_NAME)},
        {"version_code", VersionHeader()},
    };
    requestId_ = engine::HttpClient::Instance().Send(
        std::move(request), [this, serial](const engine::HttpResponse& response) {
            if (serial == serial_ && watch_) watch_->Complete(response);
        });
}

void HttpManager::Tick() {
    if (watch_ && watch_->Poll()) FinishFirst();
    // Checked again after FinishFirst, which may already have created the next command's watch.
    // The frame hook is dropped only when none is left.
    if (!watch_) StopWatching();
}

void HttpManager::StopWatching() {
    if (engine::App* app = engine::App::Current()) app->Hooks().perFrame.Remove({this, 0});
}

void HttpManager::FinishFirst() {
    // Entry and watch are moved into locals because pop_front destroys the queue element and
    // StartFirst replaces watch_, while HandleOutcome still needs both.
    HttpQueue entry = std::move(httpQueue_.front());
    std::unique_ptr<TimeoutAsyncOperation> watch = std::move(watch_);
    // An unfinished request is released; its callback, if any, never runs.
    if (watch->Response() == nullptr) engine::HttpClient::Instance().Cancel(requestId_);
    // Must be cleared before StartFirst, which stores the next request's id here.
    requestId_ = 0;

    if (currentShowType_ == entry.type) ModuleManager::Instance().Hide(ModuleType::LoadingPanel);
    // The next command starts before this outcome is handled, so a command sent by a handler
    // queues behind it.
    httpQueue_.pop_front();
    StartFirst();
    HandleOutcome(entry, *watch);
}

void HttpManager::HandleOutcome(const HttpQueue& entry, const TimeoutAsyncOperation& watch) {
    switch (Classify(watch, entry.type)) {
        case Ending::Timeout:
            HandleTimeout(entry);
            return;
        case Ending::TransportFailure: {
            const engine::HttpResponse* response = watch.Response();
            Debug::LogWarning("HttpFailed path:{} status:{} error:{}", PathOf(entry.type),
                              response != nullptr ? response->status : 0,
                              response != nullptr ? response->errorText : std::string());
            HandleTransportFailure(entry);
            return;
        }
        case Ending::Ignored:
            Debug::Log("HttpIgnored path:{} status:{}", PathOf(entry.type),
                       watch.Response() != nullptr ? watch.Response()->status : 0);
            return;
        case Ending::Answered:
            HandleAnswer(entry, watch.Response()->body);
            return;
    }
}

void HttpManager::HandleAnswer(const HttpQueue& entry, std::string_view text) {
    net::Data envelope;
    if (!net::ParseText(text, envelope)) {
        // Not JSON, or an envelope of the wrong shape: nothing of it can be trusted.
        Debug::LogWarning("HttpBadAnswer path:{}", PathOf(entry.type));
        HandleTransportFailure(entry);
        return;
    }
    if (IsLogged(entry.type))
        Debug::Log("HttpAnswer path:{} code:{}", PathOf(entry.type), envelope.code);

    if (envelope.code == 0) {
        if (!entry.onResult) return;  // TASK_AD_TIME: nobody waits for it
        sentForm_ = entry.jsonStr;
        const bool applied = entry.onResult(text);
        sentForm_ = {};
        if (!applied) {
            Debug::LogWarning("HttpBadAnswer path:{}", PathOf(entry.type));
            HandleTransportFailure(entry);
            return;
        }
        Announce(entry.type, true);
        return;
    }
    if (entry.type == CmdEnum::BUILD_PRODUCT_COIN) return;
    // A refused profile, or a lost login on any command: the stored login is no good any more.
    // It is forgotten before the announcement, so that the login panel finds it gone and offers
    // the buttons again (a guest login from this device gives back the same town).
    if (entry.type == CmdEnum::PROFILE || envelope.code == kNetworkCheckCode)
        ForgetStoredLogin(envelope.error);
    if (envelope.code == kNetworkCheckCode) {
        ShowAlert(envelope.error, RaiseNetworkError);
        Announce(entry.type, false);
        return;
    }
    if (IsBoardCommand(entry.type)) {
        // The board no longer matches the server: reload the whole town instead of a message.
        ReqGetMapInfo();
        Announce(entry.type, false);
        return;
    }
    ShowAlert(envelope.error, nullptr);
    Announce(entry.type, false);
}

void HttpManager::HandleTimeout(const HttpQueue& entry) {
    Debug::LogWarning("HttpTimeout path:{}", PathOf(entry.type));
    // The board is repaired before listeners hear of the failure, so they do not react to a
    // command that still looks pending.
    RepairBoard(entry.type);
    Announce(entry.type, false);
    ShowAlert(std::string(Constant::NETWORK_ERROR_TIP), RaiseNetworkError);
}

// Shows no alert itself; the callers have already logged the cause. An unusable answer also ends
// here.
void HttpManager::HandleTransportFailure(const HttpQueue& entry) {
    RepairBoard(entry.type);
    Announce(entry.type, false);
}

void HttpManager::ForgetStoredLogin(std::string_view why) {
    PrefsManager& prefs = PrefsManager::Instance();
    if (prefs.Token().empty()) return;
    engine::Log::Warn("HttpManager: the server refused the stored login ({}); it is forgotten",
                      why);
    prefs.SetToken("");
}

void HttpManager::ScheduleGameInitRetry() {
    const float pause = gameInitRetry_.NextPause();
    Debug::Log("HttpRetry path:{} in:{:.2f}s", PathOf(CmdEnum::GAME_INIT), pause);
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        engine::Log::Error("HttpManager: no running app; a failed town reload is not retried");
        return;
    }
    app->Timers().Once(
        {this, kGameInitRetryTimer}, pause, [this] { ReqGetMapInfo(); }, true);
}

void HttpManager::CancelGameInitRetry() {
    gameInitRetry_.Reset();
    if (engine::App* app = engine::App::Current()) app->Timers().Clear({this, kGameInitRetryTimer});
}

void HttpManager::RepairBoard(CmdEnum type) {
    switch (type) {
        case CmdEnum::GAME_INIT:
            // Again until it succeeds, with a growing pause: a server that is down is not asked
            // sixty times a second.
            ScheduleGameInitRetry();
            return;
        case CmdEnum::BUY_BUILD:
        case CmdEnum::OPEN_BUILD_BOX:
        case CmdEnum::CONTINUE_BUILD_BOX:
            if (links_.releasePendingBoardCommand) links_.releasePendingBoardCommand();
            GlobalDispatcher::Instance().DispatchEvent(EventType::REQUESTING, false);
            // The command may have reached the server and only its answer been lost: the board
            // is given back at once and then drawn again from the server's town.
            ReqGetMapInfo();
            return;
        case CmdEnum::COMPOSE_BUILD:
            GlobalDispatcher::Instance().DispatchEvent(EventType::REDUCTION_COMPOSE_BUILD);
            // The undone merge may have been made on the server: its town decides.
            ReqGetMapInfo();
            return;
        default:
            return;
    }
}

void HttpManager::Announce(CmdEnum type, bool isSuccess) {
    // Sent on this object, which Setup gave to the module manager as the source of SERVER_RETURN;
    // the repair events go through GlobalDispatcher instead.
    DispatchEvent(EventType::SERVER_RETURN, net::ServerReturn{type, isSuccess});
}

}  // namespace client

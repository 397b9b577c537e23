/*
 * Simulated players load one or more server processes, and the stored state is then compared with
 * what those servers acknowledged. RunLoad() gives each player its own thread, connection and
 * journal; the threads share only Totals. A player logs in, reads its board, then alternates pings
 * and game actions, updating its local board from the answers. The journal counts acknowledged
 * changes and, separately, commands whose outcome is unknown. CheckConsistency() takes the
 * journals afterwards and accepts a stored count that exceeds the acknowledged one by no more than
 * that uncertainty.
 */
#include "server/load/LoadRun.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/storage/SqliteStorage.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;
using net::CmdEnum;

// What all players add up to; each player keeps its own latencies and hands them over at the end.
struct Totals {
    // The counters are atomic because all player threads raise them during the run; the mutex
    // below covers the two plain vectors.
    std::atomic<int64_t> requests{0};
    std::atomic<int64_t> transportErrors{0};
    std::atomic<int64_t> refusals{0};
    std::atomic<int64_t> doubleClaimsRefused{0};
    std::atomic<int64_t> failovers{0};
    // One slot per process, in the order of AllPorts(): the main port first, then the others.
    std::vector<std::atomic<int64_t>> requestsByPort;
    std::mutex mutex;
    std::vector<double> latenciesMs;
    std::vector<std::string> samples;

    void Sample(std::string what) {
        std::lock_guard lock(mutex);
        // The first ten samples are kept, so a run full of failures does not grow the report
        // without bound.
        if (samples.size() < 10) samples.push_back(std::move(what));
    }
};

// One player, driven by a single thread, so its client, board and journal need no lock. Journal()
// is meant to be read once that thread has been joined.
class LoadPlayer {
  public:
    LoadPlayer(const LoadOptions& options, const host::Cipher& cipher, int index, Totals& totals)
        : options_(options),
          cipher_(cipher),
          device_(options.devicePrefix + "-" + std::to_string(index)),
          totals_(totals),
          ports_(AllPorts(options)),
          portIndex_(static_cast<size_t>(index) % ports_.size()) {
        Connect();
    }

    // `offset` spreads the players over the first interval, as players who did not all open the
    // game in the same instant are.
    void Run(Clock::time_point start, double offset, Clock::time_point end) {
        // With actSeconds at 2 and four players, the offsets 0, 0.25, 0.5 and 0.75 start them at
        // 0, 0.5, 1 and 1.5 seconds.
        std::this_thread::sleep_until(start + Seconds(offset * options_.actSeconds));
        auto nextPing = Clock::now() + Seconds(offset * options_.pingSeconds);
        auto nextAct = Clock::now();
        while (Clock::now() < end) {
            // Nothing clears the token once Login() has set it, so a player logs in successfully
            // once and keeps that identity even after moving to another process.
            if (journal_.token.empty()) {
                if (!Login()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    continue;
                }
                Refresh();
            }
            const auto now = Clock::now();
            // When both are due the ping goes first; the sleep below then returns at once and the
            // next pass acts.
            if (now >= nextPing) {
                Ping();
                nextPing += Seconds(options_.pingSeconds);
            } else if (now >= nextAct) {
                // The next action is chosen from cells_ and offer_, so doubtful ones are read
                // again first. If this read fails, stale_ stays set and the next turn tries again.
                if (stale_) Refresh();
                Act();
                // Counted from the due time, not from now, so slow answers do not lower the
                // intended rate. At one action a second, an action taking 2.5 seconds is followed
                // by two more without a pause.
                nextAct += Seconds(options_.actSeconds);
            }
            // Including `end` lets the thread leave on time even when its next turn lies beyond
            // the run.
            std::this_thread::sleep_until(std::min({nextPing, nextAct, end}));
        }
        // A board not read back since a new level (which may have opened land) or a refusal is
        // not known cell by cell.
        if (stale_) journal_.boardExact = false;
        // Merged once per player, so the lock is not contended on each request.
        std::lock_guard lock(totals_.mutex);
        totals_.latenciesMs.insert(totals_.latenciesMs.end(), latencies_.begin(), latencies_.end());
    }

    const PlayerJournal& Journal() const { return journal_; }

  private:
    static std::vector<int> AllPorts(const LoadOptions& o) {
        std::vector<int> ports{o.port};
        ports.insert(ports.end(), o.otherPorts.begin(), o.otherPorts.end());
        return ports;
    }

    void Connect() {
        http_ = std::make_unique<httplib::Client>(options_.host, ports_[portIndex_]);
        http_->set_connection_timeout(5);
        http_->set_read_timeout(10);
        http_->set_keep_alive(true);
        http_->set_tcp_nodelay(true);
    }

    // After a request without an answer: the next process serves this player from now on.
    void MoveToNextProcess() {
        // With a single process there is nowhere to go: the client is kept and no failover is
        // counted.
        if (ports_.size() < 2) return;
        // Wraps around: with three ports, index 2 moves to 0.
        portIndex_ = (portIndex_ + 1) % ports_.size();
        ++totals_.failovers;
        // A client is tied to its host and port, so a move needs a new one.
        Connect();
    }

    static Clock::duration Seconds(double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }

    // One exchange; nothing when it got no answer (it is then uncertain whether it happened).
    template <class Answer, class Form>
    std::optional<Answer> Post(CmdEnum cmd, Form form) {
        // The form is taken by value, so the id can be stamped on it without touching the caller's
        // copy. ClaimLevel() relies on this to send the same form twice.
        form.user_id = journal_.userId;
        const std::optional<std::string> body = cipher_.Encrypt(net::ToText(form));
        // Nothing was sent, so this counts as neither a request nor an uncertain command.
        if (!body) return std::nullopt;
        const httplib::Headers headers{{"Authorization", journal_.token}, {"version_code", "3"}};
        // The clock starts after encryption and is read before the answer is parsed, so the
        // latency covers the exchange alone.
        const auto start = Clock::now();
        const httplib::Result r =
            http_->Post(std::string(net::CmdPath(cmd)), headers, *body, "text/plain");
        return Finish<Answer>(cmd, r, start);
    }

    template <class Answer>
    std::optional<Answer> Finish(CmdEnum cmd, const httplib::Result& r, Clock::time_point start) {
        ++totals_.requests;
        // Must come before MoveToNextProcess(), which changes portIndex_ and would charge the
        // request to the wrong process.
        ++totals_.requestsByPort[portIndex_];
        latencies_.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        Answer answer{};
        // A wrong status or an unreadable body counts like no answer at all: the server may have
        // applied the command, but nothing confirms it.
        if (!r || r->status != 200 || !net::ParseText(r->body, answer)) {
            ++totals_.transportErrors;
            totals_.Sample(
                std::string(net::FindCmd(cmd)->name) + ": " +
                (r ? "status " + std::to_string(r->status) : httplib::to_string(r.error())));
            // Only a command that changes the town leaves doubt behind when it goes unanswered.
            if (cmd != CmdEnum::BUILD_PRODUCT_COIN && cmd != CmdEnum::GAME_INIT &&
                cmd != CmdEnum::GUEST_LOGIN) {
                ++journal_.uncertain;
                journal_.boardExact = false;
            }
            stale_ = true;
            // Only a missing response changes process; one that answered with a bad status is
            // still reachable and keeps the player.
            if (!r) MoveToNextProcess();
            return std::nullopt;
        }
        return answer;
    }

    template <class Answer>
    bool Accepted(const std::optional<Answer>& a, const char* what) {
        // Finish() has already counted a missing answer, so only real refusals are counted below.
        if (!a) return false;
        if (a->code == 0) return true;
        ++totals_.refusals;
        totals_.Sample(std::string(what) + ": " + std::to_string(a->code) + " " + a->error);
        // A refusal suggests that the local board differs from the server's, so it is read again
        // before the next action.
        stale_ = true;
        return false;
    }

    bool Login() {
        net::LoginForm f;
        f.device_id = device_;
        const auto login = Post<net::Login>(CmdEnum::GUEST_LOGIN, f);
        if (!Accepted(login, "login")) return false;
        journal_.userId = login->data.user_id;
        journal_.token = login->data.token;
        return true;
    }

    void Refresh() {
        const auto town = Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
        if (!Accepted(town, "game init")) return;
        cells_ = town->data.map_info.build_info;
        offer_ = town->data.pre_build_info;
        // The journal's board is rebuilt in the order of cells_, which lets Set() use one index
        // for both.
        journal_.board.clear();
        for (const net::BuildInfo& c : cells_) journal_.board.push_back(c.build_id);
        // A full read settles what each cell holds, but `uncertain` stays as it is: an unanswered
        // purchase may still be in the stored counters.
        journal_.boardExact = true;
        stale_ = false;
    }

    void Ping() {
        const auto heart =
            Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{});
        if (Accepted(heart, "ping")) offer_ = heart->data.pre_build_info;
    }

    int IndexOf(int32_t landId) const {
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].land_id == landId) return static_cast<int>(i);
        }
        return -1;
    }

    void Set(int32_t landId, int32_t buildId) {
        const int i = IndexOf(landId);
        if (i < 0) {
            // An answer about a cell missing from the local board cannot be applied, so the whole
            // board is read again.
            stale_ = true;
            return;
        }
        cells_[static_cast<size_t>(i)].build_id = buildId;
        journal_.board[static_cast<size_t>(i)] = buildId;
    }

    // A paid reward token must not pay again: send it twice.
    void ClaimLevel(const net::UpgradeInfo& up) {
        // An id of zero or less means that the answer carried no level reward.
        if (up.build_id <= 0) return;
        net::ReceiveUpgradeRewardForm f;
        f.map_id = 1;
        f.build_id = up.build_id;
        f.rand_string = up.rand_string;
        const auto paid = Post<net::ReceiveUpgradeReward>(CmdEnum::RECEIVE_UPGRADE_REWARD, f);
        if (!Accepted(paid, "level reward")) return;
        // Counted before the repeat, so the journal expects one claim for this token however the
        // second request ends.
        ++journal_.claims;
        const auto again = Post<net::ReceiveUpgradeReward>(CmdEnum::RECEIVE_UPGRADE_REWARD, f);
        // The one expected outcome of the repeat. Any other code, 0 included, is counted and
        // sampled as a problem, while a repeat without an answer was already recorded by Finish().
        if (again && again->code == static_cast<int32_t>(ErrorCode::ClaimUsed)) {
            ++totals_.doubleClaimsRefused;
        } else if (again) {
            ++totals_.refusals;
            totals_.Sample("a reward paid twice: code " + std::to_string(again->code));
        }
        stale_ = true;  // the level may have opened land
    }

    // Sends at most one game command per turn, not counting the two claims that may follow a
    // purchase or a merge. Without a board it does nothing.
    void Act() {
        if (cells_.empty()) return;
        // A box first, then a merge, then whatever the button offers.
        for (const net::BuildInfo& c : cells_) {
            // Ids of -2 and below are boxes to open.
            if (c.build_id <= -2) {
                net::OpenBuildBoxForm f;
                f.map_id = 1;
                f.land_id = c.land_id;
                const auto opened = Post<net::OpenBuildBox>(CmdEnum::OPEN_BUILD_BOX, f);
                if (Accepted(opened, "open box")) {
                    Set(opened->data.land_id, opened->data.build_id);
                    offer_ = opened->data.pre_build_info;
                }
                return;
            }
        }
        for (size_t a = 0; a < cells_.size(); ++a) {
            for (size_t b = a + 1; b < cells_.size(); ++b) {
                // Takes the first equal pair in board order, both with status 0: ids 3, 5, 3 merge
                // the first cell into the third. Empty and special cells have ids of 0 or less and
                // are passed over.
                if (cells_[a].build_id > 0 && cells_[a].build_id == cells_[b].build_id &&
                    cells_[a].build_status == 0 && cells_[b].build_status == 0) {
                    Merge(cells_[a].land_id, cells_[b].land_id, cells_[a].build_id);
                    return;
                }
            }
        }
        const int32_t type = offer_.build_type;
        // Type -3 buys with is_watch set to 1, 0 and 1 buy without it, and -2 asks for a sale to
        // make room. Other types leave this turn idle.
        if (type == 0 || type == 1 || type == -3) {
            Buy(type == -3);
        } else if (type == -2) {
            SellSmallest();
        }
    }

    void Merge(int32_t from, int32_t to, int32_t buildId) {
        net::ComposeBuildForm f;
        f.map_id = 1;
        f.from_land_id = from;
        f.to_land_id = to;
        const auto merged = Post<net::Compose>(CmdEnum::COMPOSE_BUILD, f);
        if (!Accepted(merged, "merge")) return;
        const auto& update = merged->data.update_land;
        // Two equal buildings either merged (the target rose a level) or, at the top, swapped.
        if (update.size() == 2 && update[1].build_id != buildId) ++journal_.merges;
        for (const net::UpdateLand& u : update) Set(u.land_id, u.build_id);
        // A land id of -1 means that no box arrived with the answer.
        if (merged->data.build_box.land_id != -1) {
            Set(merged->data.build_box.land_id, merged->data.build_box.build_id);
        }
        offer_ = merged->data.pre_build_info;
        // Comes last, since the claim marks the board stale and the answer's own changes should be
        // recorded first.
        ClaimLevel(merged->data.upgrade);
    }

    void Buy(bool byVideo) {
        net::BuyBuildForm f;
        f.map_id = 1;
        f.is_watch = byVideo ? 1 : 0;
        const auto bought = Post<net::BuyBuild>(CmdEnum::BUY_BUILD, f);
        if (!Accepted(bought, "buy")) return;
        ++journal_.buys;
        Set(bought->data.land_id, bought->data.build_id);
        offer_ = bought->data.pre_build_info;
        ClaimLevel(bought->data.upgrade);
    }

    void SellSmallest() {
        const net::BuildInfo* smallest = nullptr;
        for (const net::BuildInfo& c : cells_) {
            if (c.build_id > 0 && c.build_status == 0 &&
                (smallest == nullptr || c.build_id < smallest->build_id)) {
                smallest = &c;
            }
        }
        if (smallest == nullptr) return;
        net::DestroyBuildForm f;
        f.map_id = 1;
        f.land_id = smallest->land_id;
        const auto sold = Post<net::DestroyBuild>(CmdEnum::DESTROY_BUILD, f);
        if (!Accepted(sold, "sell")) return;
        // The cell is emptied first, because the box in the same answer may land on it.
        Set(f.land_id, 0);
        if (sold->data.build_box.land_id != -1) {
            Set(sold->data.build_box.land_id, sold->data.build_box.build_id);
        }
        offer_ = sold->data.pre_build_info;
    }

    // Options, cipher and totals are held by reference and must outlive the player; RunLoad()
    // ensures this by joining the threads before it returns.
    const LoadOptions& options_;
    const host::Cipher& cipher_;
    std::string device_;
    Totals& totals_;
    std::vector<int> ports_;
    // Declared after ports_, because its initial value divides by the number of ports.
    size_t portIndex_;
    std::unique_ptr<httplib::Client> http_;
    PlayerJournal journal_;
    std::vector<net::BuildInfo> cells_;
    net::PreBuildInfo offer_;
    // Set when cells_ or offer_ may no longer match the server; cleared only by a successful
    // Refresh().
    bool stale_ = false;
    std::vector<double> latencies_;
};

// Expects ascending order and rounds the position down without interpolating: for 100 values, q
// 0.99 gives 98.01 and so index 98, the second largest.
double Percentile(std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const auto i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}

}  // namespace

LoadReport RunLoad(const LoadOptions& options, const host::Cipher& cipher) {
    Totals totals;
    // Atomics can be neither copied nor moved, so the vector is built at its full size and moved
    // in as a whole.
    totals.requestsByPort = std::vector<std::atomic<int64_t>>(1 + options.otherPorts.size());
    std::vector<std::unique_ptr<LoadPlayer>> players;
    for (int i = 0; i < options.players; ++i) {
        players.push_back(std::make_unique<LoadPlayer>(options, cipher, i, totals));
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options.seconds));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < players.size(); ++i) {
        const double offset = static_cast<double>(i) / static_cast<double>(players.size());
        // Each thread refers to its slot in `players`, which must not grow or shrink until the
        // threads are joined.
        threads.emplace_back([&p = players[i], start, offset, end] { p->Run(start, offset, end); });
    }
    // From here on no player runs, so totals and journals can be read without the lock.
    for (auto& t : threads) t.join();

    LoadReport report;
    // Measured after the join, so requests that ran past the planned end are included in the
    // duration.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    report.requests = totals.requests;
    report.transportErrors = totals.transportErrors;
    report.refusals = totals.refusals;
    report.doubleClaimsRefused = totals.doubleClaimsRefused;
    report.failovers = totals.failovers;
    for (const auto& n : totals.requestsByPort) report.requestsByPort.push_back(n);
    std::sort(totals.latenciesMs.begin(), totals.latenciesMs.end());
    report.p50Ms = Percentile(totals.latenciesMs, 0.5);
    report.p99Ms = Percentile(totals.latenciesMs, 0.99);
    report.maxMs = totals.latenciesMs.empty() ? 0 : totals.latenciesMs.back();
    report.refusalSamples = totals.samples;
    for (const auto& p : players) report.players.push_back(p->Journal());
    return report;
}

ConsistencyReport CheckConsistency(const std::filesystem::path& dbFile,
                                   const std::filesystem::path& tablesDir,
                                   const std::vector<PlayerJournal>& journals) {
    // Opens the file for this check alone and leaves the comparison to the overload below.
    SqliteStorage storage(dbFile);
    return CheckConsistency(storage, tablesDir, journals);
}

ConsistencyReport CheckConsistency(Storage& storage, const std::filesystem::path& tablesDir,
                                   const std::vector<PlayerJournal>& journals) {
    ConsistencyReport report;
    std::string error;
    // The land rules are needed to tell which cells should be locked, so a failed load is reported
    // as the sole problem and no player is checked.
    const std::optional<GameData> game = GameData::Load(tablesDir, Tuning{}, &error);
    if (!game) {
        report.problems.push_back(error);
        return report;
    }
    storage.Transact([&](Session& db) {
        const auto problem = [&](int32_t id, const std::string& what) {
            report.problems.push_back("player " + std::to_string(id) + ": " + what);
        };
        // These checks cover every stored player of the three kinds, whether or not it took part
        // in the run.
        for (const PlayerKind kind : {PlayerKind::Guest, PlayerKind::Facebook, PlayerKind::Bot}) {
            for (const int32_t id : db.PlayerIds(kind)) {
                const std::optional<PlayerState> p = db.LoadPlayer(id);
                if (!p) continue;
                if (p->coins < 0 || p->offline_coin < 0 || p->energy < 0)
                    problem(id, "a negative balance");
                for (int i = 0; i < kBoardCells; ++i) {
                    const Cell& c = p->cells[static_cast<size_t>(i)];
                    const int32_t unlock = game->PlainLand(i).unlock_level;
                    // For an unlock level of 5, a player whose max_level is 4 must still have the
                    // locked mark there unless the cell was opened early. An open cell is not
                    // checked here, whatever it holds.
                    const bool open = unlock <= 1 || p->max_level >= unlock || c.opened_early;
                    if (!open && c.build_id != cell::kLocked) {
                        problem(id, "something stands on locked cell " + std::to_string(i + 1));
                    }
                }
            }
        }
        for (const PlayerJournal& j : journals) {
            // No user id means that there is no stored player to compare with.
            if (j.userId == 0) continue;
            const std::optional<PlayerState> p = db.LoadPlayer(j.userId);
            if (!p) {
                problem(j.userId, "gone");
                continue;
            }
            const auto within = [&](const char* what, int64_t stored, int64_t acked) {
                // With 10 acknowledged and 2 uncertain, 10 to 12 stored pass; 9 is a lost change
                // and 13 an unexplained one. The journal does not say which command went
                // unanswered, so each of the three counts gets the full allowance.
                if (stored < acked || stored > acked + j.uncertain) {
                    problem(j.userId, std::string(what) + ": " + std::to_string(stored) +
                                          " stored, " + std::to_string(acked) + " acknowledged");
                }
            };
            const auto counter = [&](const char* name) -> int64_t {
                const auto it = p->counters.find(name);
                // A counter that is not stored yet counts as zero, which is right for a player who
                // never bought or merged.
                return it == p->counters.end() ? 0 : it->second.value;
            };
            within("purchases", counter("buys"), j.buys);
            within("merges", counter("merges"), j.merges);
            within("reward claims", db.ClaimsUsed(j.userId), j.claims);
            // Cells are compared only when the last known board is certain; after an unanswered
            // change or an unread level reward, a difference would prove nothing.
            if (j.boardExact && !j.board.empty()) {
                // Stops at the shorter of the two boards, and reports cells counted from 1.
                for (int i = 0; i < kBoardCells && i < static_cast<int>(j.board.size()); ++i) {
                    if (p->cells[static_cast<size_t>(i)].build_id !=
                        j.board[static_cast<size_t>(i)]) {
                        problem(j.userId,
                                "cell " + std::to_string(i + 1) + " holds " +
                                    std::to_string(p->cells[static_cast<size_t>(i)].build_id) +
                                    ", acknowledged " +
                                    std::to_string(j.board[static_cast<size_t>(i)]));
                    }
                }
            }
        }
        return false;
    });
    return report;
}

}  // namespace server

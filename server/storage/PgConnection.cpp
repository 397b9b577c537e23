/*
 * Runs SQL over one libpq connection and hands back results that free themselves. Run looks the
 * text up in the connection's own cache, prepares it on first use, sends the parameters as text
 * and wraps the answer in a PgResult, whose rows turn the text cells into numbers or strings.
 * Failures in Exec, PreparedName and Run go through Fail, which throws with the server's SQLSTATE.
 * A Row only refers to its PgResult, so the result must outlive it.
 */
#include "server/storage/PgConnection.h"

#include <libpq-fe.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace server {

namespace {

std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// Maps the 1-based $n to position n - 1 and grows both vectors together, so that they keep the
// same length. Positions skipped on the way start as NULL: binding $3 first leaves $1 and $2 NULL
// until they are bound.
std::string& PgParams::Slot(int index, bool isNull) {
    assert(index >= 1);
    const auto i = static_cast<size_t>(index - 1);
    if (values_.size() <= i) {
        values_.resize(i + 1);
        nulls_.resize(i + 1, true);
    }
    nulls_[i] = isNull;
    return values_[i];
}

PgParams& PgParams::Bind(int index, int64_t value) {
    Slot(index, false) = std::to_string(value);
    return *this;
}

PgParams& PgParams::Bind(int index, double value) {
    if (!std::isfinite(value)) throw StorageError("a number to store is not finite");
    char buffer[32];
    // The shortest text that reads back as exactly this double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // The shortest exact form of a double takes at most 24 characters, as in
    // -2.2250738585072014e-308, so the buffer has room.
    assert(ec == std::errc());
    Slot(index, false).assign(buffer, end);
    return *this;
}

PgParams& PgParams::Bind(int index, std::string_view value) {
    // Run passes no lengths to libpq, which then reads each value up to its first NUL; the rest of
    // such a text would be lost silently.
    if (value.find('\0') != std::string_view::npos) {
        throw StorageError("a text to store holds a NUL character");
    }
    Slot(index, false).assign(value);
    return *this;
}

PgParams& PgParams::BindNull(int index) {
    Slot(index, true).clear();
    return *this;
}

std::vector<const char*> PgParams::Pointers() const {
    std::vector<const char*> out(values_.size());
    // The pointers aim into values_, so binding another parameter afterwards can leave them
    // dangling.
    for (size_t i = 0; i < values_.size(); ++i) out[i] = nulls_[i] ? nullptr : values_[i].c_str();
    return out;
}

PgResult::PgResult(pg_result* result) : result_(result) {}

PgResult::~PgResult() {
    PQclear(result_);
}

PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) {
    // Leaves the source empty so that only one of the two frees the result; PQclear accepts null.
    other.result_ = nullptr;
}

int PgResult::Rows() const {
    return PQntuples(result_);
}

int64_t PgResult::Changed() const {
    const char* n = PQcmdTuples(result_);
    // libpq gives an empty string for a command that affects no rows by its nature, such as BEGIN;
    // that counts as 0.
    return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

int64_t PgResult::Row::Int(int column) const {
    const char* v = PQgetvalue(result_.result_, row_, column);
    int64_t out = 0;
    const char* end = v + PQgetlength(result_.result_, row_, column);
    const auto [ptr, ec] = std::from_chars(v, end, out);
    if (ec != std::errc() || ptr != end) {
        // libpq returns a NULL cell as an empty string, which from_chars rejects, so NULL arrives
        // here and reads as 0. Leftover characters fail too: "12.5" stops at the dot and throws.
        if (PQgetisnull(result_.result_, row_, column)) return 0;
        throw StorageError("column " + std::to_string(column) + " is not an integer");
    }
    return out;
}

double PgResult::Row::Real(int column) const {
    if (PQgetisnull(result_.result_, row_, column)) return 0;
    // strtod, not from_chars: the server writes "Infinity" and friends its own way, and a stored
    // value is always one this server wrote (finite).
    return std::strtod(PQgetvalue(result_.result_, row_, column), nullptr);
}

std::string PgResult::Row::Text(int column) const {
    return std::string(PQgetvalue(result_.result_, row_, column),
                       static_cast<size_t>(PQgetlength(result_.result_, row_, column)));
}

bool PgResult::Row::IsNull(int column) const {
    return PQgetisnull(result_.result_, row_, column) != 0;
}

PgConnection::PgConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (conn_ == nullptr) throw PgError("cannot connect to PostgreSQL: out of memory", "");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names host and port at most, never the password.
        const std::string message = Trimmed(PQerrorMessage(conn_));
        // libpq hands out a connection object even when connecting fails. It is closed here
        // because the destructor does not run for a constructor that throws, and only after the
        // message was copied out of it.
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError("cannot connect to PostgreSQL: " + message, "");
    }
    // Notices (such as "relation already exists, skipping") are not errors: keep them quiet.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

bool PgConnection::Healthy() const {
    // Reads the state libpq last recorded and does not ask the server, so a loss shows only once a
    // call on the connection has run into it.
    return PQstatus(conn_) == CONNECTION_OK;
}

// Takes over `result` and frees it, after copying the state and message out of it. With a null
// result the SQLSTATE stays empty and the text comes from the connection.
void PgConnection::Fail(std::string_view what, pg_result* result) const {
    std::string state;
    std::string message;
    if (result != nullptr) {
        const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        message = Trimmed(PQresultErrorMessage(result));
        PQclear(result);
    }
    if (message.empty()) message = Trimmed(PQerrorMessage(conn_));
    throw PgError(std::string(what) + ": " + message, state);
}

void PgConnection::Exec(std::string_view sql) {
    const std::string text(sql);
    pg_result* r = PQexec(conn_, text.c_str());
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("exec", r);
    PQclear(r);
}

const std::string& PgConnection::PreparedName(std::string_view sql) {
    auto it = prepared_.find(std::string(sql));
    if (it != prepared_.end()) return it->second;
    // Names follow the cache size: the first text becomes s1, the second s2. A text enters the
    // cache only after its prepare succeeded and none is removed, so two texts cannot share a
    // name.
    std::string name = "s" + std::to_string(prepared_.size() + 1);
    const std::string text(sql);
    pg_result* r = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
    if (r == nullptr || PQresultStatus(r) != PGRES_COMMAND_OK) Fail("prepare", r);
    PQclear(r);
    return prepared_.emplace(text, std::move(name)).first->second;
}

PgResult PgConnection::Run(std::string_view sql, const PgParams& params) {
    const std::string& name = PreparedName(sql);
    const std::vector<const char*> values = params.Pointers();
    pg_result* r =
        PQexecPrepared(conn_, name.c_str(), params.Count(), values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("query", r);
    return PgResult(r);
}

}  // namespace server

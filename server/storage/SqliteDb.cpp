/*
 * Wraps SQLite connections and prepared statements in owning objects and turns error codes into
 * StorageError. A Connection keeps one Statement per SQL text in its cache; callers get it from
 * Prepare already reset, bind values, step through rows and read columns. The same text gives the
 * same Statement, so a second Prepare of it ends an iteration still in progress.
 */
#include "server/storage/SqliteDb.h"

#include <sqlite3.h>

#include "server/storage/Storage.h"

namespace server {

namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    // sqlite3_errmsg describes the latest call on the connection, so Fail must come straight after
    // the call that failed.
    throw StorageError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        // Throwing from the constructor skips the destructor, but nothing leaks: SQLite sets stmt_
        // to null when preparing fails.
        Fail(db_, "prepare");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text now, so the caller's string may go away before
    // Step.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail(db_, "bind");
    }
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the old bindings; clearing them makes a forgotten bind read as NULL
    // instead of the previous caller's value.
    sqlite3_clear_bindings(stmt_);
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its byte count, since the fetch may convert the value. SQL NULL
    // gives an empty string; use IsNull to tell them apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Connection::Connection(const std::filesystem::path& file) {
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must not use it from
    // two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.string().c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still return a handle, which must be closed after its message is
        // copied.
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open " + file.string() + ": " + error);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
    cache_.clear();  // statements must be finalised before the connection closes
    sqlite3_close(db_);
}

void Connection::Exec(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StorageError("exec: " + message);
    }
}

Statement& Connection::Prepare(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it == cache_.end()) {
        // Statements are held by pointer, so references returned earlier stay valid when the map
        // grows.
        it = cache_.emplace(std::string(sql), std::make_unique<Statement>(db_, sql)).first;
    }
    it->second->Reset();
    return *it->second;
}

void Connection::ResetAll() {
    for (auto& [sql, statement] : cache_) statement->Reset();
}

int64_t Connection::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

// Covers the most recent INSERT, UPDATE or DELETE, so read it before running another one.
int Connection::Changes() const {
    return sqlite3_changes(db_);
}

}  // namespace server

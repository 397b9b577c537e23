/*
 * Keeps a map in memory that answers every lookup, and mirrors each change into a SQLite table
 * named kv. Opening prepares the file, checks its health, loads the rows and compiles the three
 * write statements; a failure on that path ends in GiveUp, which drops the connection and leaves
 * the map working alone. Writers change the map first, then send one statement, or the whole map
 * while dirty_ is set. A null db_ means memory only, so the writers and Flush test it before they
 * touch a statement.
 */
#include "engine/storage/KeyValueFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

void KeyValueFile::DbDeleter::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void KeyValueFile::StmtDeleter::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

KeyValueFile::KeyValueFile() = default;

KeyValueFile::KeyValueFile(const std::string& path, Options options)
    : path_(path), options_(options) {
    Open(path);
}

// Statements must go before the connection they belong to.
KeyValueFile::~KeyValueFile() {
    upsert_.reset();
    erase_.reset();
    clear_.reset();
}

// Drops to memory-only mode; values_ keeps what was already loaded. The log line comes first
// because `why` may point into the connection's own error text, which db_.reset() frees.
void KeyValueFile::GiveUp(std::string_view why) {
    Log::Error("{}: {} cannot be used ({}); values are kept in memory for this run", options_.what,
               path_, why);
    upsert_.reset();
    erase_.reset();
    clear_.reset();
    db_.reset();
}

// The file exists with owner-only access before SQLite opens it, so no other account can read it
// even for a moment; a file that was created wider is narrowed.
bool KeyValueFile::PrepareFile(const std::string& path) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!options_.privateFile) return true;
    // The 0600 applies only when this call creates the file; an existing one keeps its mode, hence
    // the check that follows.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        GiveUp(std::strerror(errno));
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // 0077 selects the group and other bits: 0644 leaves 0044 and is narrowed, 0600 leaves 0 and
    // is kept.
    if (ok && (st.st_mode & 0077) != 0) ok = ::fchmod(fd, 0600) == 0;
    // Saved now, because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        GiveUp(std::strerror(err));
        return false;
    }
    return true;
}

bool KeyValueFile::Exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool KeyValueFile::Open(const std::string& path) {
    if (!PrepareFile(path)) return false;
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // closed even when the open failed
    if (rc != SQLITE_OK) {
        GiveUp(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_busy_timeout(db_.get(), 1000);  // another run of the game holding the file
    if (options_.privateFile) Exec("PRAGMA secure_delete = ON");

    // A damaged file is left as it is (it may still be rescued by hand) and never overwritten.
    StmtPtr check = Prepare("PRAGMA quick_check");
    const unsigned char* verdict = nullptr;
    if (check && sqlite3_step(check.get()) == SQLITE_ROW)
        verdict = sqlite3_column_text(check.get(), 0);
    const bool healthy =
        verdict != nullptr && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    // Finalized only after the comparison, since verdict points into memory the statement owns.
    check.reset();
    if (!healthy) {
        GiveUp(sqlite3_errmsg(db_.get()));
        return false;
    }

    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        // Must run before GiveUp closes the connection; its result is ignored because the store
        // ends up in memory either way.
        Load();  // what is there is still worth reading
        GiveUp("the file is read-only");
        return false;
    }
    if (!Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)") ||
        !Load()) {
        GiveUp(sqlite3_errmsg(db_.get()));
        return false;
    }
    // Compiled last, since preparing them needs the kv table to exist, and reused for every later
    // write.
    upsert_ = Prepare(
        "INSERT INTO kv (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    erase_ = Prepare("DELETE FROM kv WHERE key = ?1");
    clear_ = Prepare("DELETE FROM kv");
    if (!upsert_ || !erase_ || !clear_) {
        GiveUp(sqlite3_errmsg(db_.get()));
        return false;
    }
    return true;
}

KeyValueFile::StmtPtr KeyValueFile::Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return StmtPtr(raw);
}

bool KeyValueFile::Load() {
    StmtPtr select = Prepare("SELECT key, value FROM kv");
    if (!select) return false;
    sqlite3_stmt* raw = select.get();
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        if (key == nullptr) continue;
        switch (sqlite3_column_type(raw, 1)) {
            case SQLITE_INTEGER:
                values_[key] = static_cast<int32_t>(sqlite3_column_int64(raw, 1));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
                values_[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, 1)));
                break;
            }
            default:
                break;  // nothing this store writes; ignored
        }
    }
    return rc == SQLITE_DONE;
}

// The pointer refers into the map: it stays valid until that key is erased or the map is cleared,
// and a later Set of the key shows through it.
const KeyValueFile::Value* KeyValueFile::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Setting dirty_ makes the next write or Flush rewrite everything; the message is not repeated
// until a rewrite has succeeded.
void KeyValueFile::NoteWriteFailure() {
    dirty_ = true;
    if (!warnedWrite_) {
        warnedWrite_ = true;
        Log::Error("{}: cannot write {} ({}); changes are kept in memory and retried",
                   options_.what, path_, sqlite3_errmsg(db_.get()));
    }
}

// One statement, committed on its own (SQLite's autocommit).
bool KeyValueFile::WriteOne(std::string_view key, const Value* value) {
    // A null value selects the delete, which uses only parameter 1.
    sqlite3_stmt* s = value != nullptr ? upsert_.get() : erase_.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value != nullptr) {
        if (const auto* i = std::get_if<int32_t>(value)) {
            sqlite3_bind_int(s, 2, *i);
        } else {
            const auto& text = std::get<std::string>(*value);
            sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    // A statement must be reset before it can be bound again; clearing then drops SQLite's copies
    // of the key and text.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

// After a failed write the file's contents are uncertain: replace them all in one transaction.
bool KeyValueFile::RewriteAll() {
    // Takes the write lock up front, so a file locked elsewhere fails here before a row is
    // touched. Inside this transaction the WriteOne calls are not committed singly.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = sqlite3_step(clear_.get()) == SQLITE_DONE;
    sqlite3_reset(clear_.get());
    for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
        ok = WriteOne(it->first, &it->second);
    }
    if (ok && Exec("COMMIT")) return true;
    // Brings back the rows that the clear removed.
    Exec("ROLLBACK");
    return false;
}

void KeyValueFile::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (!db_) return;
    if (dirty_ ? !Flush() : !WriteOne(key, &it->second)) NoteWriteFailure();
}

bool KeyValueFile::Erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    if (db_ && (dirty_ ? !Flush() : !WriteOne(key, nullptr))) NoteWriteFailure();
    return true;
}

void KeyValueFile::Clear() {
    values_.clear();
    if (!db_) return;
    // When dirty, Flush rewrites from the now empty map, which also leaves the table empty.
    bool ok = dirty_ ? Flush() : sqlite3_step(clear_.get()) == SQLITE_DONE;
    sqlite3_reset(clear_.get());
    if (!ok) NoteWriteFailure();
}

bool KeyValueFile::Flush() {
    // Without a file nothing is stored, so this is false even for an empty map.
    if (!db_) return false;
    if (!dirty_) return true;
    if (!RewriteAll()) return false;
    dirty_ = false;
    warnedWrite_ = false;
    return true;
}

}  // namespace engine

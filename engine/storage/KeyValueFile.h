#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Text keys to text or 32-bit integer values, held in memory and written through to one SQLite
// file, each write committed at once. A file that cannot be opened, read or written costs one log
// line and the values stay in memory; a write that fails is retried with the next write or
// `Flush()`, so nothing set during the run is lost once the disk recovers. Values never reach the
// log. The common core of `PrefStore` and `CredentialStore`.
class KeyValueFile {
  public:
    using Value = std::variant<int32_t, std::string>;

    struct Options {
        std::string_view what = "store";  // names the store in log lines
        bool privateFile = false;         // create the file readable by its owner only
    };

    KeyValueFile();  // in memory only
    KeyValueFile(const std::string& path, Options options);
    ~KeyValueFile();
    KeyValueFile(const KeyValueFile&) = delete;
    KeyValueFile& operator=(const KeyValueFile&) = delete;

    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    bool Erase(std::string_view key);
    void Clear();

    // True when every value is on disk; retries what an earlier write could not store.
    bool Flush();
    // True while the values are backed by the file.
    bool Persistent() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

  private:
    struct DbDeleter {
        void operator()(sqlite3* db) const;
    };
    struct StmtDeleter {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

    bool Open(const std::string& path);
    StmtPtr Prepare(const char* sql);
    bool PrepareFile(const std::string& path);
    bool Load();
    bool WriteOne(std::string_view key, const Value* value);
    bool RewriteAll();
    bool Exec(const char* sql);
    void GiveUp(std::string_view why);
    void NoteWriteFailure();

    std::string path_;
    Options options_;
    std::map<std::string, Value, std::less<>> values_;
    std::unique_ptr<sqlite3, DbDeleter> db_;
    StmtPtr upsert_;
    StmtPtr erase_;
    StmtPtr clear_;
    bool dirty_ = false;  // the file lags behind memory
    bool warnedWrite_ = false;
};

}  // namespace engine

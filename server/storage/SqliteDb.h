#pragma once

// A thin RAII layer over the SQLite C API: a connection that caches its prepared statements, and
// a statement with typed binds and columns. Every value reaches SQL through a bind; no SQL text is
// ever built from data. Errors throw StorageError.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds are 1-based like SQLite's; each returns the statement for chaining.
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view value);
    Statement& BindNull(int index);

    // Advances to the next row: true while there is one.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Clears the binds and rewinds, ready for the next use.
    void Reset();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
  public:
    // Opens (creating it when absent) the database file.
    explicit Connection(const std::filesystem::path& file);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs fixed SQL text (schema, pragmas); never used with data.
    void Exec(std::string_view sql);
    // The cached prepared statement for this SQL text, reset and ready to bind.
    Statement& Prepare(std::string_view sql);

    // Rewinds every cached statement, so that none holds the database open past a commit.
    void ResetAll();

    int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* Handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

}  // namespace server

#pragma once

// A thin RAII layer over libpq: a connection that prepares each SQL text once (server-side
// prepared statements, cached by text) and runs it with bound parameters, and the result of one
// run with typed columns. Every value reaches SQL as a parameter; no SQL text is ever built from
// data. Errors throw PgError, which carries the server's SQLSTATE so that a caller can tell a
// conflict worth retrying from a real failure.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/storage/Storage.h"

struct pg_conn;
struct pg_result;

namespace server {

class PgError : public StorageError {
  public:
    PgError(const std::string& what, std::string sqlState)
        : StorageError(what), sqlState_(std::move(sqlState)) {}
    // The five-character SQLSTATE ("40001", "40P01", …); empty when the failure is not the
    // server's answer (a lost connection).
    const std::string& SqlState() const { return sqlState_; }

  private:
    std::string sqlState_;
};

// The parameters of one statement, in order ($1, $2, …), as text.
class PgParams {
  public:
    PgParams& Bind(int index, int64_t value);
    PgParams& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    PgParams& Bind(int index, double value);
    PgParams& Bind(int index, std::string_view value);
    PgParams& BindNull(int index);

    int Count() const { return static_cast<int>(values_.size()); }
    // The values as libpq takes them (nullptr for NULL); valid while this object lives.
    std::vector<const char*> Pointers() const;

  private:
    std::string& Slot(int index, bool isNull);

    std::vector<std::string> values_;
    std::vector<bool> nulls_;
};

class PgResult {
  public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int Rows() const;
    // Rows a command changed (UPDATE, DELETE, INSERT).
    int64_t Changed() const;

    // One row of the result, read like a SQLite statement's current row.
    class Row {
      public:
        Row(const PgResult& result, int row) : result_(result), row_(row) {}
        int64_t Int(int column) const;
        double Real(int column) const;
        std::string Text(int column) const;
        bool IsNull(int column) const;

      private:
        const PgResult& result_;
        int row_;
    };
    Row At(int row) const { return Row(*this, row); }

  private:
    friend class Row;
    pg_result* result_;
};

class PgConnection {
  public:
    // Connects to a "postgresql://…" address (or a libpq key=value string). The address may hold
    // a password: it is never part of an error message.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs fixed SQL text (schema, transaction control); never used with data.
    void Exec(std::string_view sql);
    // Runs the prepared statement of this SQL text with the parameters.
    [[nodiscard]] PgResult Run(std::string_view sql, const PgParams& params = PgParams());

    // False once the connection to the server is lost; such a connection is thrown away.
    bool Healthy() const;

  private:
    [[noreturn]] void Fail(std::string_view what, pg_result* result) const;
    const std::string& PreparedName(std::string_view sql);

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
};

}  // namespace server

/*
 * Gives each TestDatabase a folder of its own and, on PostgreSQL, a database of its own, both
 * named from the process id and a counter. The engine is read from the environment once and then
 * holds for the whole process. Admin connections create and drop the database, while url_ leads to
 * the database itself. Use, SettingsKeys and Open offer that same database to a server in this
 * process, to a separate process and to the test.
 */
#include "server/support/TestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "server/storage/OpenStorage.h"
#include "server/storage/PgConnection.h"

namespace servertest {

namespace {

std::atomic<int> gCounter{0};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The admin address with another database in its path ("postgresql:///postgres?…").
std::string WithDatabase(const std::string& adminUrl, const std::string& name) {
    constexpr std::string_view kAdmin = "/postgres?";
    const size_t at = adminUrl.find(kAdmin);
    if (at == std::string::npos) throw std::runtime_error("unexpected PostgreSQL test address");
    return adminUrl.substr(0, at) + "/" + name + "?" + adminUrl.substr(at + kAdmin.size());
}

}  // namespace

bool OnPostgresql() {
    return !PostgresqlAdminUrl().empty();
}

std::string PostgresqlAdminUrl() {
    static const std::string url = [] {
        const char* state = std::getenv("BRASSMOOR_TEST_POSTGRESQL_STATE");
        if (state == nullptr || *state == '\0') return std::string();
        // A file that cannot be opened reads as empty text, so it ends in the exception below as
        // well.
        const std::string text = ReadFile(state);
        const size_t at = text.find("url=");
        if (at == std::string::npos) {
            throw std::runtime_error(std::string("no throwaway PostgreSQL recorded in ") + state);
        }
        const size_t end = text.find('\n', at);
        // With "url=abc" at 0 and the line end at 7, this takes 7 - 0 - 4 = 3 characters from 4:
        // "abc". Without a line end it takes the rest of the text.
        return text.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
    }();
    return url;
}

TestDatabase::TestDatabase() {
    const std::string id = std::to_string(::getpid()) + "_" + std::to_string(gCounter++);
    dir_ = std::filesystem::temp_directory_path() / ("brassmoor-server-test-" + id);
    // Process ids are used again over time, so a folder left by an earlier run is cleared first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "server.db";
    if (!OnPostgresql()) return;
    // The name is made of this process's id and a counter, never of outside input: CREATE
    // DATABASE takes no parameters.
    name_ = "brassmoor_test_" + id;
    server::PgConnection admin(PostgresqlAdminUrl());
    admin.Exec("CREATE DATABASE " + name_);
    url_ = WithDatabase(PostgresqlAdminUrl(), name_);
}

TestDatabase::~TestDatabase() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
    if (name_.empty()) return;
    try {
        server::PgConnection admin(PostgresqlAdminUrl());
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        admin.Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The throwaway server is removed whole after the run.
    }
}

void TestDatabase::Use(server::ServerSettings& settings) const {
    if (OnPostgresql()) {
        settings.storage = "postgresql";
        settings.postgresqlUrl = url_;
    } else {
        settings.storage = "sqlite";
    }
}

std::string TestDatabase::SettingsKeys() const {
    if (!OnPostgresql()) return R"("storage":"sqlite")";
    // The address is made of a temporary folder's path and our own name: no quote or backslash.
    assert(url_.find_first_of("\"\\") == std::string::npos);
    return R"("storage":"postgresql","postgresql_url":")" + url_ + "\"";
}

std::unique_ptr<server::Storage> TestDatabase::Open() const {
    server::ServerSettings settings;
    Use(settings);
    return server::OpenStorage(settings, file_, 4);
}

std::string TestDatabase::StoredText() const {
    // In WAL mode, recent writes can be in the -wal file and not yet in the main one. If there is
    // no such file, it adds nothing.
    if (!OnPostgresql()) return ReadFile(file_) + ReadFile(file_.string() + "-wal");
    server::PgConnection db(url_);
    const server::PgResult tables = db.Run(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
        "ORDER BY table_name");
    std::string text;
    for (int i = 0; i < tables.Rows(); ++i) {
        // A table name read from the catalogue, quoted as an identifier by the server itself.
        server::PgParams name;
        name.Bind(1, tables.At(i).Text(0));
        const server::PgResult quoted = db.Run("SELECT quote_ident($1)", name);
        // A table name cannot be a bound parameter, so its quoted form is joined into the query.
        // t::text turns a whole row into one text, whatever its columns are.
        const server::PgResult rows = db.Run("SELECT t::text FROM " + quoted.At(0).Text(0) + " t");
        for (int r = 0; r < rows.Rows(); ++r) text += rows.At(r).Text(0) + "\n";
    }
    return text;
}

}  // namespace servertest

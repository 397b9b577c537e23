// brassmoor-tablegen: builds the binary configuration tables from their CSV sources.
//
//     brassmoor-tablegen --src assets/Config/src --out build/assets/Config
//
// Reads build.csv, land.csv, gift_rain.csv and landmark.csv, checks that they make a playable
// town, and writes the files "build", "land", "gift_rain" and "landmark". On any problem it
// prints every one of them and writes nothing, so a broken table fails the build.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/tables/ConfigTables.h"
#include "protocol/tables/TableCodec.h"
#include "tools/tablegen/SourceTables.h"
#include "tools/tablegen/TableChecks.h"

namespace {

namespace fs = std::filesystem;

template <class T>
std::vector<uint8_t> Encode(const std::vector<tablegen::SourceRow<T>>& rows,
                            std::vector<std::string>& errors) {
    std::vector<uint8_t> bytes;
    config::EncodeInt(static_cast<int32_t>(rows.size()), bytes);
    for (const auto& row : rows) {
        const std::string_view failed = config::EncodeRecord(row.record, bytes);
        if (!failed.empty()) {
            errors.push_back(tablegen::SourceFileName<T>() + ":" + std::to_string(row.line) + ": " +
                             std::string(failed) + " does not fit its field");
        }
    }
    // What the game will read must be exactly what the sources say.
    config::ConfigTable<T> readBack;
    const config::ReadReport report = readBack.Load(bytes);
    bool same = report.Clean() && readBack.Size() == rows.size();
    for (size_t i = 0; same && i < rows.size(); ++i) same = readBack.Records()[i] == rows[i].record;
    if (!same && errors.empty()) {
        errors.push_back(std::string(T::kFileName) +
                         ": the encoded table does not read back as "
                         "its source");
    }
    return bytes;
}

// Writes beside the target and renames, so a reader never sees half a table.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds the binary configuration tables from their CSV sources."};
    std::string src;
    std::string out;
    app.add_option("--src", src, "folder with build.csv, land.csv, gift_rain.csv, landmark.csv")
        ->required();
    app.add_option("--out", out, "folder that receives the binary tables")->required();
    CLI11_PARSE(app, argc, argv);

    std::vector<std::string> errors;
    tablegen::SourceTables tables;
    tables.Read(src, errors);
    if (errors.empty()) errors = tablegen::CheckTables(tables);

    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    if (errors.empty()) {
        files.emplace_back(config::BuildConfig::kFileName, Encode(tables.build, errors));
        files.emplace_back(config::LandConfig::kFileName, Encode(tables.land, errors));
        files.emplace_back(config::GiftRainConfig::kFileName, Encode(tables.giftRain, errors));
        files.emplace_back(config::LandmarkConfig::kFileName, Encode(tables.landmark, errors));
    }
    if (!errors.empty()) {
        for (const auto& e : errors)
            std::fprintf(stderr, "tablegen: %s/%s\n", src.c_str(), e.c_str());
        std::fprintf(stderr, "tablegen: %zu problem(s); no table written\n", errors.size());
        return 1;
    }

    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& [name, bytes] : files) {
        std::string error;
        if (!WriteFile(fs::path(out) / name, bytes, error)) {
            std::fprintf(stderr, "tablegen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

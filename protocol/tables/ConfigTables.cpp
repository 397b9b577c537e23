/*
 * Reads the four tables from a folder and picks out the records of one map. LoadDirectory sends
 * each table through LoadOne, which finds the file, has ReadFileBytes fetch it whole and hands the
 * bytes to ConfigTable::Load, gathering the problems in one list. The two map queries share ByMap
 * and return pointers into the tables, so reloading a table invalidates earlier results.
 */
#include "protocol/tables/ConfigTables.h"

#include <fstream>
#include <system_error>

namespace config {

// The file layouts are fixed; a field added to a record by mistake must not change them silently.
static_assert(RecordSize<BuildConfig>() == 340);
// land_type is an int32 enum and counts as an int, so nine fields of 4 bytes make 36.
static_assert(RecordSize<LandConfig>() == 36);
static_assert(RecordSize<GiftRainConfig>() == 36);
static_assert(RecordSize<LandmarkConfig>() == 316);

namespace {

template <class T>
std::vector<const T*> ByMap(const ConfigTable<T>& table, int32_t mapID) {
    std::vector<const T*> found;
    for (const T& record : table) {
        if (record.map_id == mapID) found.push_back(&record);
    }
    return found;
}

template <class T>
void LoadOne(const std::filesystem::path& dir, ConfigTable<T>& table,
             std::vector<std::string>& problems) {
    const std::string name(T::kFileName);
    std::filesystem::path file = dir / name;
    std::error_code ec;
    // The bare name is tried first; when neither file exists, the error therefore names the one
    // ending in ".bytes".
    if (!std::filesystem::is_regular_file(file, ec)) file = dir / (name + ".bytes");

    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(file, bytes, error)) {
        // Without this, records of an earlier load would outlive the failed read.
        table.Clear();
        problems.push_back("table " + name + ": " + error);
        return;
    }
    ReadReport report = table.Load(bytes);
    for (auto& p : report.problems) problems.push_back(std::move(p));
}

}  // namespace

std::vector<const BuildConfig*> ConfigTables::BuildListByMapID(int32_t mapID) const {
    return ByMap(build, mapID);
}

std::vector<const LandmarkConfig*> ConfigTables::LandmarksByMapID(int32_t mapID) const {
    return ByMap(landmark, mapID);
}

std::vector<std::string> ConfigTables::LoadDirectory(const std::filesystem::path& dir) {
    std::vector<std::string> problems;
    LoadOne(dir, build, problems);
    LoadOne(dir, land, problems);
    LoadOne(dir, giftRain, problems);
    LoadOne(dir, landmark, problems);
    return problems;
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out,
                   std::string& error) {
    out.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when the seek or the position query failed.
    if (size < 0) {
        error = "cannot read " + file.string();
        return false;
    }
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    // An empty file counts as read; Load then reports it as too short for a record count.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        out.clear();
        error = "cannot read " + file.string();
        return false;
    }
    return true;
}

}  // namespace config

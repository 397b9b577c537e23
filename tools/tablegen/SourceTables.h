#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "protocol/tables/ConfigTables.h"

namespace tablegen {

// A record of a source file with where it came from.
template <class T>
struct SourceRow {
    T record;
    int line = 0;
};

// The four tables as written in their CSV sources, repeats and all, so that the checks can name
// the offending line.
struct SourceTables {
    std::vector<SourceRow<config::BuildConfig>> build;
    std::vector<SourceRow<config::LandConfig>> land;
    std::vector<SourceRow<config::GiftRainConfig>> giftRain;
    std::vector<SourceRow<config::LandmarkConfig>> landmark;

    // Reads "<name>.csv" for every table from `dir`. Problems ("build.csv:7: ...") go to `errors`.
    void Read(const std::filesystem::path& dir, std::vector<std::string>& errors);
};

// The CSV file name of a table ("build.csv").
template <class T>
std::string SourceFileName() {
    return std::string(T::kFileName) + ".csv";
}

}  // namespace tablegen

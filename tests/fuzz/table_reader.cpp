// Fuzzes the configuration table reader: any bytes, read as each of the four tables, must give
// whole records only, never read past the end, and keep the lookups' promises.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/tables/ConfigTables.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

template <class T>
void ReadAs(std::span<const uint8_t> bytes) {
    config::ConfigTable<T> table;
    const config::ReadReport report = table.Load(bytes);
    const size_t fit = bytes.size() < 4 ? 0 : (bytes.size() - 4) / config::RecordSize<T>();
    Require(report.decoded >= 0 && static_cast<size_t>(report.decoded) <= fit);
    Require(report.added <= report.decoded);
    Require(report.decoded <= report.declared || report.declared < 0);
    Require(table.Size() == static_cast<size_t>(report.added));
    // Whatever the id, a non-empty table answers a record; an empty one answers nothing.
    for (const T& record : table) {
        Require(record.Key() != 0);
        Require(table.Find(record.Key()) == &record);
    }
    Require((table.Get(-7) == nullptr) == table.Empty());
    if (!table.Empty()) Require(table.Get(0) == &table.Records().front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ReadAs<config::BuildConfig>(bytes);
    ReadAs<config::LandConfig>(bytes);
    ReadAs<config::GiftRainConfig>(bytes);
    ReadAs<config::LandmarkConfig>(bytes);
    // The decimal parser sees raw text too (the double fields hold text of any shape).
    const double d = config::ParseDecimal(
        std::string_view(reinterpret_cast<const char*>(data), size < 200 ? size : 200));
    Require(std::isfinite(d));
    return 0;
}

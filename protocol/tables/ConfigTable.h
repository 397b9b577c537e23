#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/tables/TableCodec.h"

namespace config {

// What reading one table file found. Problems are complete sentences for the log; a table with
// problems still holds every whole record read before the fault.
struct ReadReport {
    int32_t declared = 0;  // the record count the file states
    int32_t decoded = 0;   // whole records found
    int32_t added = 0;     // records kept (key not 0, not a repeat)
    std::vector<std::string> problems;

    bool Clean() const { return problems.empty(); }
};

// The records of one table keyed by id, in the order they were added. T is one of the table
// records (BuildConfig, LandConfig, GiftRainConfig, LandmarkConfig).
template <class T>
class ConfigTable {
  public:
    // Replaces the contents with the records of a table file. Never reads past the end of the
    // bytes and never allocates more than the bytes can hold, whatever the stated count.
    ReadReport Load(std::span<const uint8_t> bytes);

    // Adds a record unless its key is 0 or already present (the first record of a key wins).
    bool Add(T record);
    void Clear();

    // The record with this key, else the first record; nullptr only when the table is empty.
    const T* Get(int32_t key) const;
    // The record with this key, or nullptr.
    const T* Find(int32_t key) const;
    bool Contains(int32_t key) const { return index_.contains(key); }

    const std::vector<T>& Records() const { return records_; }
    size_t Size() const { return records_.size(); }
    bool Empty() const { return records_.empty(); }

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

  private:
    std::vector<T> records_;
    std::unordered_map<int32_t, size_t> index_;
};

template <class T>
bool ConfigTable<T>::Add(T record) {
    const int32_t key = record.Key();
    if (key == 0 || index_.contains(key)) return false;
    index_.emplace(key, records_.size());
    records_.push_back(std::move(record));
    return true;
}

template <class T>
void ConfigTable<T>::Clear() {
    records_.clear();
    index_.clear();
}

template <class T>
const T* ConfigTable<T>::Find(int32_t key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &records_[it->second];
}

template <class T>
const T* ConfigTable<T>::Get(int32_t key) const {
    if (const T* exact = Find(key)) return exact;
    return records_.empty() ? nullptr : &records_.front();
}

template <class T>
ReadReport ConfigTable<T>::Load(std::span<const uint8_t> bytes) {
    Clear();
    ReadReport report;
    const std::string name(T::kFileName);
    if (bytes.size() < kCountSize) {
        report.problems.push_back("table " + name + ": " + std::to_string(bytes.size()) +
                                  " bytes, too short for a record count; the table is empty");
        return report;
    }
    report.declared = DecodeInt(bytes.template first<kCountSize>());
    if (report.declared < 0) {
        report.problems.push_back("table " + name + ": negative record count " +
                                  std::to_string(report.declared) + "; the table is empty");
        return report;
    }

    constexpr size_t kSize = RecordSize<T>();
    const std::span<const uint8_t> body = bytes.subspan(kCountSize);
    const size_t whole = body.size() / kSize;
    const size_t declared = static_cast<size_t>(report.declared);
    const size_t count = declared < whole ? declared : whole;
    records_.reserve(count);
    index_.reserve(count);

    int32_t repeats = 0;
    for (size_t i = 0; i < count; ++i) {
        T record = DecodeRecord<T>(body.subspan(i * kSize, kSize));
        ++report.decoded;
        const int32_t key = record.Key();
        if (key == 0) continue;  // blank rows carry key 0
        if (Add(std::move(record))) {
            ++report.added;
        } else if (repeats++ == 0) {
            report.problems.push_back("table " + name + ": key " + std::to_string(key) +
                                      " appears more than once; its first record is kept");
        }
    }
    if (repeats > 1) {
        report.problems.push_back("table " + name + ": " + std::to_string(repeats) +
                                  " repeated keys in all");
    }
    if (count < declared) {
        report.problems.push_back("table " + name + ": the count says " + std::to_string(declared) +
                                  " records but the file holds " + std::to_string(count) +
                                  " whole ones (" + std::to_string(bytes.size()) + " bytes); " +
                                  std::to_string(count) + " read");
    } else if (body.size() > count * kSize) {
        report.problems.push_back("table " + name + ": " +
                                  std::to_string(body.size() - count * kSize) +
                                  " bytes after the last record ignored");
    }
    return report;
}

}  // namespace config

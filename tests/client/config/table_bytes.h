#pragma once

// Table files written byte by byte from the documented layout, independent of the codec under
// test: a little-endian int32 count, then fields of 4 bytes (int) or 100 bytes (text, double).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace config_test {

class TableBytes {
  public:
    TableBytes& Int(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(u >> shift));
        return *this;
    }
    // A 100-byte text field; `text` may hold zero bytes of its own.
    TableBytes& Text(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.insert(bytes_.end(), 100 - text.size(), uint8_t{0});
        return *this;
    }
    // One land record: the nine ints in file order.
    TableBytes& Land(int32_t id, int32_t type, int32_t index, int32_t unlockLevel = 1) {
        return Int(id).Int(type).Int(1).Int(unlockLevel).Int(0).Int(index).Int(0).Int(0).Int(0);
    }
    // One building record with the given id, level and next id; the rest is filler.
    TableBytes& Build(int32_t id, int32_t mapId, int32_t level, int32_t nextId = 0) {
        return Int(id)
            .Int(mapId)
            .Text("1")
            .Text("2")
            .Int(level)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(3)
            .Text("1.5")
            .Int(3000)
            .Int(nextId)
            .Int(0);
    }
    TableBytes& Raw(std::vector<uint8_t> more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    operator std::vector<uint8_t>() const { return bytes_; }
    operator std::span<const uint8_t>() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace config_test

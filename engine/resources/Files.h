#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The whole file at a file-system path; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& fsPath);
std::optional<std::string> ReadFileText(const std::string& fsPath);

}  // namespace engine

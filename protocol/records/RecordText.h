#pragma once

// Text in, text out for server records, without pulling the JSON library into the including file.
// Every record of this folder is compiled once in RecordText.cpp; code that needs the JSON values
// themselves (the reference server, tests) includes RecordJson.h instead.

#include <string>
#include <string_view>

#include "protocol/records/Record.h"

namespace net {

// Parses a JSON text into out. Text that is not JSON, not an object, or holds a field of the wrong
// type gives false and leaves out untouched; missing fields keep their defaults.
template <Record T>
bool ParseText(std::string_view text, T& out);

// The record as compact JSON text: every field, base fields first, in declaration order.
template <Record T>
std::string ToText(const T& value);

}  // namespace net

#pragma once

// Where the record parser reports a field it skipped: a field declared as not read
// (BRASSMOOR_RECORD_NOT_READ) whose value had the wrong type. The program using the records
// points this at its own log once at start; until then skips go unreported. Safe to call from any
// thread.

#include <string_view>

namespace net {

using SkippedFieldSink = void (*)(std::string_view record, std::string_view field);

// nullptr: skips go unreported.
void SetSkippedFieldSink(SkippedFieldSink sink);

// Called by the parser for each skipped field.
void ReportSkippedField(std::string_view record, std::string_view field);

}  // namespace net

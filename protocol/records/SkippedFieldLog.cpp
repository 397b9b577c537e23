/*
 * Forwards each skipped field to one process-wide atomic sink.
 */
#include "protocol/records/SkippedFieldLog.h"

#include <atomic>

namespace net {

namespace {
std::atomic<SkippedFieldSink> g_sink{nullptr};
}

void SetSkippedFieldSink(SkippedFieldSink sink) {
    g_sink.store(sink);
}

void ReportSkippedField(std::string_view record, std::string_view field) {
    // A single load, so the pointer tested is the one called.
    if (SkippedFieldSink sink = g_sink.load()) sink(record, field);
}

}  // namespace net

/*
 * Sends log lines to the installed sink or, without one, to stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>
#include <unordered_set>

namespace engine {

namespace {
bool g_debug = false;
Log::Sink g_sink = nullptr;
constexpr std::string_view kPrefix = "[brassmoor] ";
}  // namespace

void Log::SetDebug(bool on) {
    g_debug = on;
}
bool Log::Debug() {
    return g_debug;
}
void Log::SetSink(Sink sink) {
    g_sink = sink;
}

void Log::Write(Level level, std::string_view text) {
    // The sink gets the bare text and the level; prefix and tag are added for stderr only.
    if (g_sink != nullptr) {
        g_sink(level, text);
        return;
    }
    const char* tag = level == Level::Error     ? "error: "
                      : level == Level::Warning ? "warning: "
                                                : "";
    // The lengths are passed because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s%s%.*s\n", static_cast<int>(kPrefix.size()), kPrefix.data(), tag,
                 static_cast<int>(text.size()), text.data());
}

void Log::WarnOnce(std::string_view text) {
    static std::unordered_set<std::string> seen;
    // The set keeps each distinct text until the process ends.
    if (seen.emplace(text).second) Write(Level::Warning, text);
}

}  // namespace engine

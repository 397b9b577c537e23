/*
 * Turns each host call into a log entry plus an answer looked up by method name at call time, so a
 * script set later affects only later calls. Answer, AnswerWith and Refuse write the same table,
 * and the last one set for a method wins. A held call bypasses that table and parks its reply
 * until Resolve.
 */
#include "tests/support/RecordingHost.h"

#include <algorithm>
#include <utility>

namespace host {

std::optional<std::string> RecordingHost::Call(std::string_view method, const Args& args) {
    // Logged before the lookup, so refused and unscripted calls show up too.
    calls_.push_back({std::string(method), args});
    auto it = scripts_.find(method);
    if (it == scripts_.end()) return std::string();
    return it->second(args);
}

void RecordingHost::CallWithReply(std::string_view method, const Args& args, Reply reply) {
    if (std::find(held_.begin(), held_.end(), method) == held_.end())
        return NativeHost::CallWithReply(method, args, std::move(reply));
    // A held call does not reach Call, so it is logged here.
    calls_.push_back({std::string(method), args});
    waiting_.emplace_back(std::string(method), std::move(reply));
}

void RecordingHost::Answer(std::string method, std::string result) {
    scripts_[std::move(method)] = [result = std::move(result)](const Args&) { return result; };
}

void RecordingHost::AnswerWith(std::string method, Script script) {
    scripts_[std::move(method)] = std::move(script);
}

void RecordingHost::Refuse(std::string method) {
    scripts_[std::move(method)] = [](const Args&) { return std::nullopt; };
}

void RecordingHost::Hold(std::string method) {
    held_.push_back(std::move(method));
}

bool RecordingHost::Resolve(std::string_view method, std::string_view answer) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [method](const auto& w) { return w.first == method; });
    if (it == waiting_.end()) return false;
    // Moved out and erased before it runs, because the reply may make another held call, which
    // grows waiting_ and invalidates the iterator.
    Reply reply = std::move(it->second);
    waiting_.erase(it);
    if (reply) reply(answer);
    return true;
}

std::vector<RecordingHost::Record> RecordingHost::CallsOf(std::string_view method) const {
    std::vector<Record> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingHost::Methods() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_) out.push_back(c.method);
    return out;
}

}  // namespace host

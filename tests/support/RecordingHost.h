#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/NativeHost.h"

namespace host {

// A host for tests: records every call with its arguments, in order, and answers as scripted.
// A method without a script answers "" (as a host method without result does); `Refuse` makes
// one answer nothing. Replies of CallWithReply are given at once from the same script unless
// the method is held, in which case the test gives them with `Resolve`.
class RecordingHost : public NativeHost {
  public:
    struct Record {
        std::string method;
        Args args;
    };
    using Script = std::function<std::optional<std::string>(const Args&)>;

    std::optional<std::string> Call(std::string_view method, const Args& args) override;
    void CallWithReply(std::string_view method, const Args& args, Reply reply) override;

    void Answer(std::string method, std::string result);
    void AnswerWith(std::string method, Script script);
    void Refuse(std::string method);
    void Hold(std::string method);
    // Gives the oldest held reply of `method`; false when none is waiting.
    bool Resolve(std::string_view method, std::string_view answer);

    const std::vector<Record>& Calls() const { return calls_; }
    // The calls of one method, in order.
    std::vector<Record> CallsOf(std::string_view method) const;
    // The methods called, in order (an easy thing to compare with a list).
    std::vector<std::string> Methods() const;
    void ClearCalls() { calls_.clear(); }

    // Calls the game back by name, as the host does.
    void Callback(std::string_view method, std::string_view text) { SendToGame(method, text); }

  private:
    std::map<std::string, Script, std::less<>> scripts_;
    std::vector<std::string> held_;
    std::vector<std::pair<std::string, Reply>> waiting_;
    std::vector<Record> calls_;
};

}  // namespace host

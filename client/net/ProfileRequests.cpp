// The request layer's profile commands: the mayor's gender.
#include "client/net/HttpManager.h"
#include "engine/core/Log.h"
#include "protocol/records/LoginRecords.h"

namespace client {

namespace {
constexpr int32_t kMale = 1;
constexpr int32_t kFemale = 2;
}  // namespace

void HttpManager::ReqSelectGender(bool isMale) {
    selectGenderForm_.gender = isMale ? kMale : kFemale;
    Send(net::CmdEnum::SELECT_GENDER, &selectGenderForm_,
         ResultHandler::Bind<&HttpManager::OnSelectSex>(this));
}

bool HttpManager::OnSelectSex(std::string_view text) {
    net::SelectGender answer;
    if (!net::ParseText(text, answer)) return false;
    // A refusal is still a well-formed answer, so it returns true; false would make the pipeline
    // treat it as a failed transfer.
    if (answer.data.success != 1) {
        engine::Log::Info("SELECT_GENDER: the server kept the old gender");
        return true;
    }
    // The answer does not supply the gender, and selectGenderForm_ may have changed since sending.
    // If male was sent and female chosen before the answer, the sent text still gives 1, and 1 is
    // stored.
    net::SelectGenderForm sent;
    if (!net::ParseText(SentForm(), sent) || (sent.gender != kMale && sent.gender != kFemale)) {
        engine::Log::Warn("SELECT_GENDER: the sent form has no gender; nothing changed");
        return true;
    }
    if (userData_) userData_->profile.gender = sent.gender;
    DispatchEvent(EventType::UPDATE_HEAD_ICON);
    return true;
}

}  // namespace client

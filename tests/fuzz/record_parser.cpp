// Feeds arbitrary text to the record parser as the answers the client parses most (the full
// profile, the periodic synchronisation, a spin, a merge, the ranking, the login reward) and as a
// request form, the way the server reads one. Parsing must never crash, and whatever parses must
// survive a round trip through text unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/records/RecordList.h"
#include "protocol/records/RecordText.h"

namespace {

template <class T>
void Check(std::string_view text) {
    T parsed;
    if (!net::ParseText(text, parsed)) return;
    const std::string written = net::ToText(parsed);
    T again;
    if (!net::ParseText(written, again) || !(again == parsed)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<net::UserProfile>(text);
    Check<net::Heart>(text);
    Check<net::SlotSubmit>(text);
    Check<net::Compose>(text);
    Check<net::Rank>(text);
    Check<net::LoginReceiveReward>(text);
    Check<net::FBLoginForm>(text);
    return 0;
}

/*
 * Compiles the codec for every listed record, so that users of RecordText.h can link to it.
 */
#include "protocol/records/RecordText.h"

#include "protocol/records/RecordJson.h"
#include "protocol/records/RecordList.h"

namespace net {

#define BRASSMOOR_INSTANTIATE_RECORD_CODEC(T)                   \
    template bool FromJson<T>(const nlohmann::json& j, T& out); \
    template nlohmann::ordered_json ToJson<T>(const T& value);  \
    template bool ParseText<T>(std::string_view text, T & out); \
    template std::string ToText<T>(const T& value);

// Defines what RecordJson.h declared extern from the same list.
BRASSMOOR_EVERY_RECORD(BRASSMOOR_INSTANTIATE_RECORD_CODEC)

#undef BRASSMOOR_INSTANTIATE_RECORD_CODEC

}  // namespace net

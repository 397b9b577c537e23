/*
 * Instantiates ParseText and ToText for the types BRASSMOOR_EVERY_RECORD lists, so that sources
 * seeing just their declarations can link against them.
 */
#include "client/net/records/RecordText.h"

#include "client/net/records/RecordJson.h"
#include "client/net/records/RecordList.h"

namespace net {

#define BRASSMOOR_INSTANTIATE_TEXT(T)                           \
    template bool ParseText<T>(std::string_view text, T & out); \
    template std::string ToText<T>(const T& value);

BRASSMOOR_EVERY_RECORD(BRASSMOOR_INSTANTIATE_TEXT)

#undef BRASSMOOR_INSTANTIATE_TEXT

}  // namespace net

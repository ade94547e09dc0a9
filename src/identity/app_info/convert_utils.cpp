/*
 * Wraps the platform's integer parsers, giving 0 for refused text, which callers cannot tell from
 * "0".
 */
#include "identity/app_info/convert_utils.h"

#include "platform/core/numbers.h"

namespace HRX {

std::int32_t ConvertUtils::GetIntFromString(std::string_view str) { return platform::ParseInt32(str).value_or(0); }

std::int64_t ConvertUtils::GetLongFromString(std::string_view str) { return platform::ParseInt64(str).value_or(0); }

}  // namespace HRX

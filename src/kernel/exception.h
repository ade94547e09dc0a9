// The kernel's failure report. The kernel never throws its own errors: a broken contract is logged as a critical line
// with the description and the call stack, and the operation carries on as its caller decides.
#pragma once

#include <cstdint>
#include <string>

namespace GameEngine {

enum ExceptionCodes : std::int32_t {
  ERR_CANNOT_WRITE_TO_FILE = 0,
  ERR_INVALID_STATE = 1,
  ERR_INVALIDPARAMS = 2,
  ERR_RENDERINGAPI_ERROR = 3,
  ERR_DUPLICATE_ITEM = 4,
  ERR_ITEM_NOT_FOUND = 5,
  ERR_FILE_NOT_FOUND = 6,
  ERR_INTERNAL_ERROR = 7,
  ERR_RT_ASSERTION_FAILED = 8,
  ERR_NOT_IMPLEMENTED = 9,
};

class Exception {
 public:
  Exception() = delete;
  // Logs desc, a line feed and the call stack at LML_CRITICAL with source `src` ("Class::method"); returns normally.
  // The code does not appear in the text.
  static void GE_EXCEPT(ExceptionCodes num, const std::string& desc, const std::string& src);
};

}  // namespace GameEngine

#define GE_EXCEPT(num, desc, src) ::GameEngine::Exception::GE_EXCEPT((num), (desc), (src))

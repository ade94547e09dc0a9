// The call stack of the current thread as text, one frame a line, innermost first.
#pragma once

#include <string>

namespace platform {

// `skip` frames above the caller are left out.
std::string CaptureStackTrace(int skip = 0);

}  // namespace platform

#include "platform/core/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string CaptureStackTrace(int skip) {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  std::string text;
  for (int i = 1 + skip; i < count; ++i) {
    Dl_info info{};
    std::string name = "?";
    std::string module = "?";
    std::uintptr_t offset = 0;
    if (dladdr(frames[i], &info) != 0) {
      if (info.dli_fname) module = info.dli_fname;
      if (info.dli_sname) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status),
                                                         std::free);
        name = status == 0 && demangled ? demangled.get() : info.dli_sname;
        offset = reinterpret_cast<std::uintptr_t>(frames[i]) - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
      } else if (info.dli_fbase) {
        offset = reinterpret_cast<std::uintptr_t>(frames[i]) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
      }
    }
    const auto slash = module.rfind('/');
    if (slash != std::string::npos) module.erase(0, slash + 1);
    text += "  at " + name + " +0x";
    static const char* hex = "0123456789abcdef";
    std::string digits;
    do {
      digits.insert(digits.begin(), hex[offset & 15]);
      offset >>= 4;
    } while (offset);
    text += digits + " (" + module + ")\n";
  }
  return text;
}

}  // namespace platform

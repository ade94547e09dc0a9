#include "platform/core/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The text of one frame. dladdr looks the symbol up by walking the whole symbol table of its library, which costs
// far more than the rest of a trace, and a log that repeats an error repeats the same frames.
std::string DescribeFrame(void* frame) {
  Dl_info info{};
  std::string name = "?";
  std::string module = "?";
  std::uintptr_t offset = 0;
  if (dladdr(frame, &info) != 0) {
    if (info.dli_fname) module = info.dli_fname;
    if (info.dli_sname) {
      int status = 0;
      std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status),
                                                       std::free);
      name = status == 0 && demangled ? demangled.get() : info.dli_sname;
      offset = reinterpret_cast<std::uintptr_t>(frame) - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    } else if (info.dli_fbase) {
      offset = reinterpret_cast<std::uintptr_t>(frame) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    }
  }
  const auto slash = module.rfind('/');
  if (slash != std::string::npos) module.erase(0, slash + 1);
  std::string text = "  at " + name + " +0x";
  static const char* hex = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), hex[offset & 15]);
    offset >>= 4;
  } while (offset);
  return text + digits + " (" + module + ")\n";
}

// Frame texts by address, valid while no library has been loaded or unloaded since they were made (an address may
// then belong to another library).
struct FrameCache {
  static constexpr std::size_t kMaxFrames = 4096;
  std::mutex mutex;
  unsigned long long loads = 0;
  unsigned long long unloads = 0;
  std::unordered_map<void*, std::string> frames;
};

// The loader's counts of libraries loaded and unloaded so far.
std::pair<unsigned long long, unsigned long long> LoaderCounts() {
  std::pair<unsigned long long, unsigned long long> counts{0, 0};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        *static_cast<std::pair<unsigned long long, unsigned long long>*>(data) = {info->dlpi_adds, info->dlpi_subs};
        return 1;  // the counts are the same in every entry
      },
      &counts);
  return counts;
}

}  // namespace

std::string CaptureStackTrace(int skip) {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const int first = std::min(1 + skip, count);
  // Kept past the end of the program: a trace may be taken while other statics are destroyed.
  [[clang::no_destroy]] static FrameCache cache;
  // The loader's lock is never taken under the cache's: a library's initialisers, which run under the loader's lock,
  // may log with a trace.
  const auto counts = LoaderCounts();
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  std::vector<int> missing;
  {
    std::lock_guard lock(cache.mutex);
    if (counts != std::pair(cache.loads, cache.unloads)) {
      cache.frames.clear();
      std::tie(cache.loads, cache.unloads) = counts;
    }
    for (int i = first; i < count; ++i) {
      const auto found = cache.frames.find(frames[i]);
      if (found == cache.frames.end()) {
        missing.push_back(i);
      } else {
        lines[static_cast<std::size_t>(i)] = found->second;
      }
    }
  }
  if (!missing.empty()) {
    for (const int i : missing) lines[static_cast<std::size_t>(i)] = DescribeFrame(frames[i]);
    std::lock_guard lock(cache.mutex);
    if (counts == std::pair(cache.loads, cache.unloads)) {
      if (cache.frames.size() + missing.size() > FrameCache::kMaxFrames) cache.frames.clear();
      for (const int i : missing) cache.frames.emplace(frames[i], lines[static_cast<std::size_t>(i)]);
    }
  }
  std::string text;
  for (int i = first; i < count; ++i) text += lines[static_cast<std::size_t>(i)];
  return text;
}

}  // namespace platform

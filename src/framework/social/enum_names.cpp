#include "framework/social/enum_names.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/core/no_destroy.h"

namespace HRX::Social::enum_detail {
namespace {

// Process-wide and never shrinking: the names of a type do not change while the program runs.
struct ValuesCache {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<std::vector<std::int32_t>>, std::less<>> byType;
};
struct NamesCache {
  std::mutex lock;
  std::map<std::string, std::string, std::less<>> byName;
};

// Live for the process: any thread may ask, up to its exit.
ValuesCache& EnumValuesCache() {
  static platform::NoDestroy<ValuesCache> cache;
  return cache.Get();
}
NamesCache& EnumsNameAttributeCache() {
  static platform::NoDestroy<NamesCache> cache;
  return cache.Get();
}

}  // namespace

std::vector<std::int32_t>* CachedValues(std::string_view typeKey, const std::function<std::vector<std::int32_t>()>& fill) {
  ValuesCache& cache = EnumValuesCache();
  std::lock_guard guard(cache.lock);
  if (auto it = cache.byType.find(typeKey); it != cache.byType.end()) return it->second.get();
  auto values = std::make_unique<std::vector<std::int32_t>>(fill());
  auto* out = values.get();
  cache.byType.emplace(std::string(typeKey), std::move(values));
  return out;
}

std::string CachedName(const std::string& fullName, const std::function<std::string()>& fill) {
  NamesCache& cache = EnumsNameAttributeCache();
  std::lock_guard guard(cache.lock);
  if (auto it = cache.byName.find(fullName); it != cache.byName.end()) return it->second;
  return cache.byName.emplace(fullName, fill()).first->second;
}

}  // namespace HRX::Social::enum_detail

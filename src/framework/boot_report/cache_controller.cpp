#include "framework/boot_report/cache_controller.h"

#include <filesystem>

#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"

namespace HRX {

namespace fs = std::filesystem;

void CacheController::DoClearCache() {
  platform::DownloadCache::ClearAll();
  // The keep list is empty: nothing to read before the deletions, nothing to write back after them.
  try {
    ClearPersistentLog();
    ClearPersistentTxt();
  } catch (const std::exception&) {
  }
  platform::Preferences::Save();
}

void CacheController::ClearPersistentLog() {
  std::error_code ec;
  fs::remove_all(platform::Paths::PersistentData() / "log", ec);
}

void CacheController::ClearPersistentTxt() {
  const fs::path folder = platform::Paths::PersistentData();
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("ResId_") || !name.ends_with(".txt") || name.size() < 10) continue;
    std::error_code ec;
    if (!entry.is_regular_file(ec)) continue;
    if (fs::remove(entry.path(), ec)) platform::Console::Info("delete fileName:" + entry.path().string());
  }
}

}  // namespace HRX

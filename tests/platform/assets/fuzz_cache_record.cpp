// Any bytes as the record beside a stored file of the download cache: the file is trusted, checked or removed,
// never a crash, a read out of bounds or bytes handed out that are not what was stored.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder = fs::temp_directory_path() / ("hrx-fuzz-cache-" + std::to_string(getpid()));
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder, ec);
    });
    return true;
  }();
  (void)cleanup;
  platform::Console::SetEcho(false);
  const platform::Bytes stored = {'H', 'R', 'X', 'A', 1, 2, 3};
  const auto hash = platform::Hash128::Of(stored);
  platform::Paths::SetPersistentData(folder);
  platform::DownloadCache::ClearAll();
  platform::DownloadCache::Store("x.ab", hash, stored);
  platform::WriteFileAtomic(platform::DownloadCache::Folder() / "x.ab" / (hash.ToString() + ".check"),
                            std::span<const std::uint8_t>(data, size));
  platform::EndRun();  // the next run reads the record anew
  platform::Paths::SetPersistentData(folder);
  platform::DownloadCache::IsCached("x.ab", hash);
  const auto bytes = platform::DownloadCache::Read("x.ab", hash);
  if (bytes && *bytes != stored) std::abort();
  platform::EndRun();
  return 0;
}

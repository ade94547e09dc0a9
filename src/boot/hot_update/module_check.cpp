/*
 * Ties fetched module bytes to the bundle manifest in steps. The manifest names the module's
 * bundle and gives a hash for the whole bundle, not for the module. So the stored archive is
 * hashed and compared first, then the module's entry is read from it and compared with the given
 * bytes. A failed step ends in Refuse, which throws, so a normal return means that all steps
 * agreed.
 */
#include "boot/hot_update/module_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "platform/assets/archive.h"
#include "platform/assets/download_cache.h"
#include "platform/io/files.h"
#include "platform/modules/modules.h"

namespace Launch {

namespace {

// Being noreturn, it lets the code after each test use `entry`, `archive` and `held` without an
// else branch.
[[noreturn]] void Refuse(std::string_view name, const std::string& why) {
  throw platform::ModuleError("The module " + std::string(name) + " is refused: " + why);
}

// The bundle's bytes where the bundle layer reads them from: the download cache first, then the package for bundles
// it carries.
std::optional<platform::Bytes> BundleBytes(const std::string& bundle, const platform::Hash128& hash) {
  if (auto cached = platform::DownloadCache::Read(bundle, hash)) return cached;
  // The name becomes part of a path below, so it must pass the name rules first.
  if (AB::Bundles::GetBundleLocation(bundle) == AB::BundleLocationEnum::IN_PACK &&
      AB::Helper::IsSafeBundleName(bundle)) {
    const std::filesystem::path internal = AB::Helper::GetInternalPath(bundle);
    if (std::filesystem::is_regular_file(internal)) return platform::ReadFileBytes(internal);
  }
  return std::nullopt;
}

}  // namespace

void CheckModuleAgainstManifest(std::string_view name, std::span<const std::uint8_t> bytes) {
  const auto entry = AB::Bundles::GetBundleName(std::string(name), false);
  if (!entry || entry->bundleName.empty()) Refuse(name, "the bundle manifest does not list it");
  const std::string& bundle = entry->bundleName;
  const platform::Hash128 expected = AB::Bundles::GetHash128(bundle);
  if (!expected.IsValid()) Refuse(name, "the bundle manifest gives its bundle " + bundle + " no hash");
  const auto archive = BundleBytes(bundle, expected);
  if (!archive) Refuse(name, "its bundle " + bundle + " with hash " + expected.ToString() + " is not on this device");
  // Computed from the bytes themselves, because BundleBytes reads a packaged file without looking
  // at its hash.
  const platform::Hash128 actual = platform::Hash128::Of(*archive);
  if (actual != expected) {
    Refuse(name, "its bundle " + bundle + " has the hash " + actual.ToString() + ", the bundle manifest gives " +
                     expected.ToString());
  }
  std::string error;
  const auto held = platform::ReadArchiveEntry(*archive, name, error);
  if (!held) Refuse(name, "its bundle " + bundle + " does not hold it (" + error + ")");
  // A matching bundle says nothing yet about the bytes passed in, so they are compared in full; a
  // different length also fails.
  if (!std::ranges::equal(*held, bytes)) {
    Refuse(name, "its bytes do not match the hash " + expected.ToString() +
                     " that the bundle manifest gives its bundle " + bundle);
  }
}

}  // namespace Launch

// The asset-bundle manifest: for every bundle its content hash, dependencies, size and origin, and for every asset
// path the bundle that holds it (and, for a sprite packed into an atlas, the atlas and the sprite's name).
//
// Records are shared: the merged manifest, the manifests it was merged from and the change lists hold the same
// BundleData objects, as references to one record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/assets/hash128.h"
#include "platform/core/binary_io.h"
#include "platform/core/ordered_map.h"

namespace AB {

enum class BundleLocationEnum : std::int32_t {
  NONE = 0,
  IN_PACK = 1,
  REMOTE_CDN = 2,
  REMOTE_DYNAMIC = 3,
  REMOTE_CONFIG_CODE_DYNAMIC = 4,
  REMOTE_RANDOM_MAP_DYNAMIC = 5,
};

struct BundleData {
  std::string bundleHash;  // 32 hexadecimal digits
  std::string bundleName;
  std::vector<std::string> bundleDependencies;
  std::int64_t bundleSize = 0;
  BundleLocationEnum bundleLocation = BundleLocationEnum::NONE;  // never stored in a manifest file

  platform::Hash128 bundleHash128() const { return platform::Hash128::Parse(bundleHash); }
  void setBundleHash128(const platform::Hash128& hash) { bundleHash = hash.ToString(); }
};

struct BundleName {
  bool atlasSprite = false;
  std::string bundleName;
  std::string atlasName;   // asset path of the atlas, for an atlas sprite
  std::string spriteName;  // name inside the atlas, for an atlas sprite
};

// Ordinal comparison ignoring (ASCII) letter case.
struct IgnoreCaseHash {
  std::size_t operator()(const std::string& s) const;
};
struct IgnoreCaseEqual {
  bool operator()(const std::string& a, const std::string& b) const;
};

template <typename V>
using IgnoreCaseMap = platform::OrderedMap<std::string, V, IgnoreCaseHash, IgnoreCaseEqual>;
using IgnoreCaseSet = std::unordered_set<std::string, IgnoreCaseHash, IgnoreCaseEqual>;

class BundleDatas {
 public:
  IgnoreCaseMap<std::shared_ptr<BundleData>> Datas;
  IgnoreCaseMap<std::shared_ptr<BundleName>> Names;
  IgnoreCaseMap<std::string> AtlasNames;

  // The raw record stream (no compression, no length prefix). A name repeated ignoring case, a negative count or a
  // stream that ends early gives null.
  static std::shared_ptr<BundleDatas> Deserialize(std::span<const std::uint8_t> bytes);
  static platform::Bytes Serialize(const BundleDatas& manifest);
};

}  // namespace AB

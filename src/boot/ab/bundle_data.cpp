/*
 * Turns the flat record stream of a bundle manifest into a BundleDatas and back. Deserialize reads
 * bundle records first and asset-path records second, field by field as Serialize writes them, so
 * a change to one needs the same change in the other. The reading helpers report bad input by
 * throwing, and Deserialize turns that into null.
 */
#include "boot/ab/bundle_data.h"

#include "boot/ab/helper.h"
#include "platform/core/console.h"

namespace AB {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// leastBytesEach is the smallest encoding of one record, so a count of 1000 bundle records calls
// for at least 15000 bytes; Require is asked about this before the caller's loop starts.
std::int32_t ReadCount(platform::BinaryReader& r, std::size_t leastBytesEach) {
  const std::int32_t count = r.ReadI32();
  if (count < 0) throw platform::FormatError("negative count");
  r.Require(static_cast<std::uint64_t>(count), leastBytesEach);
  return count;
}
struct UnsafeName : platform::FormatError {
  using platform::FormatError::FormatError;
};

// Hands back its own argument, so the result for a temporary must be copied within the same
// expression, as Deserialize does.
const std::string& Checked(const std::string& name) {
  if (!Helper::IsSafeBundleName(name)) throw UnsafeName("the bundle name \"" + name + "\" would leave its folder");
  return name;
}

}  // namespace

std::size_t IgnoreCaseHash::operator()(const std::string& s) const {
  // FNV-1a over the lower-cased bytes.
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : s) {
    // The cast keeps a byte above 127 from being sign-extended into the upper bits. Lower is also
    // what IgnoreCaseEqual folds with, so names that compare equal hash alike.
    h ^= static_cast<unsigned char>(Lower(c));
    h *= 1099511628211ULL;
  }
  return static_cast<std::size_t>(h);
}

bool IgnoreCaseEqual::operator()(const std::string& a, const std::string& b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::shared_ptr<BundleDatas> BundleDatas::Deserialize(std::span<const std::uint8_t> bytes) {
  try {
    platform::BinaryReader r(bytes);
    auto manifest = std::make_shared<BundleDatas>();
    // A record is at least three one-byte string lengths, a dependency count and a size.
    for (std::int32_t n = ReadCount(r, 3 + 4 + 8); n > 0; --n) {
      std::string key = Checked(r.ReadString7());
      auto data = std::make_shared<BundleData>();
      data->setBundleHash128(platform::Hash128::Parse(r.ReadString7()));
      data->bundleName = Checked(r.ReadString7());
      for (std::int32_t d = ReadCount(r, 1); d > 0; --d) data->bundleDependencies.push_back(Checked(r.ReadString7()));
      data->bundleSize = r.ReadI64();
      manifest->Datas.Add(key, std::move(data));
    }
    for (std::int32_t n = ReadCount(r, 5); n > 0; --n) {
      std::string path = r.ReadString7();
      auto entry = std::make_shared<BundleName>();
      entry->atlasSprite = r.ReadBool();
      entry->bundleName = r.ReadString7();
      if (!entry->bundleName.empty()) Checked(entry->bundleName);
      entry->atlasName = r.ReadString7();
      entry->spriteName = r.ReadString7();
      std::string atlasName;
      if (Helper::ConvertToAtlasName(path, atlasName)) manifest->AtlasNames.Set(atlasName, path);
      manifest->Names.Set(path, std::move(entry));
    }
    return manifest;
  } catch (const UnsafeName& e) {
    // UnsafeName derives from FormatError, so this handler has to stand before the general one, or
    // the refusal would go unlogged.
    platform::Console::Error(std::string("Bundle manifest refused: ") + e.what());
    return nullptr;
  } catch (const platform::Error&) {
    return nullptr;
  }
}

// AtlasNames and bundleLocation are not written: Deserialize derives the atlas names from the
// asset paths again, and a location is set only after reading.
platform::Bytes BundleDatas::Serialize(const BundleDatas& manifest) {
  platform::BinaryWriter w;
  w.WriteI32(static_cast<std::int32_t>(manifest.Datas.size()));
  for (const auto& [key, data] : manifest.Datas) {
    w.WriteString7(key);
    w.WriteString7(data->bundleHash128().ToString());
    w.WriteString7(data->bundleName);
    w.WriteI32(static_cast<std::int32_t>(data->bundleDependencies.size()));
    for (const auto& d : data->bundleDependencies) w.WriteString7(d);
    w.WriteI64(data->bundleSize);
  }
  w.WriteI32(static_cast<std::int32_t>(manifest.Names.size()));
  for (const auto& [path, entry] : manifest.Names) {
    w.WriteString7(path);
    w.WriteBool(entry->atlasSprite);
    w.WriteString7(entry->bundleName);
    w.WriteString7(entry->atlasName);
    w.WriteString7(entry->spriteName);
  }
  return w.Take();
}

}  // namespace AB

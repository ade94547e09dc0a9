// Content for the asset-bundle tests: archives of text assets written where the layer looks for them, and manifests
// built record by record.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "boot/ab/assets.h"
#include "boot/ab/bundle_data.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/core/lz4_frame.h"
#include "platform/io/files.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace hrx::test {

// The path names the asset inside the archive, and the text becomes its bytes unchanged.
struct TextEntry {
  std::string path;
  std::string text;
};

// Each text lives in the asset store just long enough to be added to the writer, and is released
// before Finish. Afterwards the content exists in the returned bytes and no longer as an asset
// held here.
inline platform::Bytes MakeArchive(const std::string& name, const std::vector<std::string>& dependencies,
                                   const std::vector<TextEntry>& texts) {
  platform::ArchiveWriter writer(name);
  for (const auto& d : dependencies) writer.AddDependency(d);
  for (const auto& t : texts) {
    auto& asset = platform::AssetStore::Make<platform::TextAsset>(t.path);
    asset.bytes.assign(t.text.begin(), t.text.end());
    writer.Add(asset);
    platform::AssetStore::Release(&asset);
  }
  return writer.Finish();
}

// Bundle and Name return the builder so calls can be chained; File packs whatever has been added
// so far and leaves the builder usable.
struct ManifestBuilder {
  AB::BundleDatas manifest;

  // Hash and size are taken from the real bytes. A test that wants a different size changes the
  // public manifest afterwards.
  ManifestBuilder& Bundle(const std::string& name, const platform::Bytes& bytes, std::vector<std::string> deps = {}) {
    auto data = std::make_shared<AB::BundleData>();
    data->bundleName = name;
    data->setBundleHash128(platform::Hash128::Of(bytes));
    data->bundleDependencies = std::move(deps);
    data->bundleSize = static_cast<std::int64_t>(bytes.size());
    manifest.Datas.Set(name, data);
    return *this;
  }
  // Maps an asset path to its bundle by name; nothing checks that such a bundle was added.
  ManifestBuilder& Name(const std::string& path, const std::string& bundle) {
    auto entry = std::make_shared<AB::BundleName>();
    entry->bundleName = bundle;
    manifest.Names.Set(path, entry);
    return *this;
  }
  platform::Bytes File() const { return platform::Lz4Pack(AB::BundleDatas::Serialize(manifest)); }
};

class BootTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    auto& host = platform::SceneObject::Create("Framework");
    platform::SceneObject::MarkPersistent(host);
    host.AddComponent<HRX::CoroutineMgr>();
    AB::Assets::Instance();
    StepFrame();
  }
  std::filesystem::path PackFolder() const { return platform::Paths::ReadOnlyData() / "AssetBundles"; }
  // A failed ASSERT marks the test as failed but returns from this helper alone, so the caller
  // carries on.
  void Write(const std::filesystem::path& file, const platform::Bytes& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(file, bytes)) << file;
  }
};

}  // namespace hrx::test

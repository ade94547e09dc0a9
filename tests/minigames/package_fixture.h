// Writes a small mini-game package ("MiniGamePackage" in the read-only data folder of the test) from text assets and
// templates, and prepares the loader over it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "minigames/base/load_mgr.h"
#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace hrx::test {

class PackageFixture : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Paths::SetReadOnlyData(DataFolder() / "data");
    folder_ = DataFolder() / "data" / "Packages" / "MiniGamePackage";
    std::filesystem::create_directories(folder_);
  }

  // Text assets by path, written into one archive of the package.
  void WritePackage(const std::map<std::string, std::string>& texts,
                    const std::vector<std::pair<std::string, std::vector<platform::TemplateNode>>>& templates = {}) {
    platform::ArchiveWriter writer("minigames_test.ab");
    for (const auto& [path, text] : texts) {
      auto& asset = platform::AssetStore::Make<platform::TextAsset>(path);
      asset.bytes.assign(text.begin(), text.end());
      writer.Add(asset);
      platform::AssetStore::ReleaseImmediate(&asset);
    }
    for (const auto& [path, nodes] : templates) {
      auto& made = platform::AssetStore::Make<platform::Template>(path);
      made.SetNodes(nodes);
      writer.Add(made);
      platform::AssetStore::ReleaseImmediate(&made);
    }
    const auto bytes = writer.Finish();
    ASSERT_TRUE(platform::WriteFileAtomic(folder_ / "minigames_test.ab", bytes));
    const std::string manifest = "minigames_test.ab\n";
    ASSERT_TRUE(platform::WriteFileAtomic(
        folder_ / "package.manifest", std::span(reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size())));
  }

  // Runs the loader's start-up to its end.
  void StartLoader() {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    ASSERT_TRUE(loader.HasPackage());
  }

  // A script map and its scripts as package texts.
  static std::map<std::string, std::string> Scripts(const std::map<std::string, std::string>& byModule) {
    std::map<std::string, std::string> texts;
    std::string map;
    for (const auto& [name, code] : byModule) {
      const std::string path = "Assets/RaruzaDevi/Lua/" + name + ".lua.txt";
      texts[path] = code;
      map += name + ":" + path + "\n";
    }
    texts["Assets/RaruzaDevi/lua_file_list.txt"] = map;
    return texts;
  }

  std::filesystem::path folder_;
};

}  // namespace hrx::test

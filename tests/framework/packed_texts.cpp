/*
 * Reads the English table out of the bundle and passes it on under the file name that
 * LocalizationMgr itself gives for "en".
 */
#include "packed_texts.h"

#include <gtest/gtest.h>

#include "fake_asset_layer.h"
#include "framework/localization/localization_mgr.h"
#include "platform/assets/archive.h"
#include "platform/io/files.h"

namespace HRX::test {

void ServePackedTexts() {
  const auto texts =
      platform::AssetArchive::OpenFile(platform::Paths::ReadOnlyData() / "AssetBundles" / "localization.ab");
  // A failed ASSERT returns from this function only; the calling test runs on unless it checks for
  // the failure.
  ASSERT_NE(texts, nullptr);
  const auto* file = texts->LoadAsset<platform::TextAsset>("Assets/Res/i18n/en.tsv.txt");
  ASSERT_NE(file, nullptr);
  using Localization::LocalizationMgr;
  FakeAssetLayer::InstallNew()->AddText(LocalizationMgr::GetLanguageFileName("en") + ".txt", file->Text());
  texts->Unload(true);
  LocalizationMgr::Init("", false);
}

}  // namespace HRX::test

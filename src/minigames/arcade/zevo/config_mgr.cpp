/*
 * Loads the level tables and the player's saved data, and registers how the game root's path
 * record is archived. On the first frame the player data is read at once, then the table step is
 * queued for the end of asynchronous start-up. Loading and saving build their preferences key in
 * one place, from the game version and the path record's save path.
 */
#include "minigames/arcade/zevo/config_mgr.h"

#include "framework/json/json_record.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/core/text_utils.h"
#include "platform/io/preferences.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(ConfigMgr);

namespace {
// The archive form of the game root's path record: its game name and save path, the texts the game reads of it.
void EncodeGamePath(const platform::Object& asset, platform::BinaryWriter& writer) {
  const auto& path = static_cast<const ZelGamePath&>(asset);
  writer.WriteString7(path.gameName);
  writer.WriteString7(path.savePath);
}
platform::Object& DecodeGamePath(platform::BinaryReader& reader, const std::string& at,
                                 const platform::AssetResolver&) {
  auto made = std::make_unique<ZelGamePath>();
  made->gameName = reader.ReadString7();
  made->savePath = reader.ReadString7();
  // Ownership passes to the asset store; the caller gets only a reference.
  return platform::AssetStore::Adopt(std::move(made), at);
}
// The value is never read. Its initialiser is there to register the codec during static
// initialisation, with no call needed from elsewhere.
[[maybe_unused]] const bool gGamePathCodec = [] {
  platform::AssetCodecs::Register(
      {std::string(ArcadeVariant::kZelGamePath), EncodeGamePath, DecodeGamePath,
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();
}  // namespace

void ZevoLevelConfig::Describe(platform::Type<ZevoLevelConfig>& type) {
  type.Field("fragmentIndex", &ZevoLevelConfig::fragmentIndex);
}

void PlayerData::Describe(platform::Type<PlayerData>& type) {
  type.Field("isCompletedTutorialOne", &PlayerData::isCompletedTutorialOne);
}

void ConfigMgr::Describe(platform::Type<ConfigMgr>& type) {
  type.Field("ballDrag1", &ConfigMgr::ballDrag1)
      .Field("ballDrag2", &ConfigMgr::ballDrag2)
      .Field("ballFireForce", &ConfigMgr::ballFireForce)
      .Field("balMaxFire", &ConfigMgr::balMaxFire)
      .Field("ballBounceForce", &ConfigMgr::ballBounceForce)
      .Field("heartSize", &ConfigMgr::heartSize)
      .Field("ballGravity", &ConfigMgr::ballGravity)
      .Field("holeAreaGravity", &ConfigMgr::holeAreaGravity)
      .Field("holeEdgeGravity", &ConfigMgr::holeEdgeGravity)
      .Field("holeEdgeAcc", &ConfigMgr::holeEdgeAcc)
      .Field("levelPartHeight", &ConfigMgr::levelPartHeight)
      .Field("maxLevel", &ConfigMgr::maxLevel)
      .Field("gameVersion", &ConfigMgr::gameVersion)
      .Field("levelCfgTextArr", &ConfigMgr::levelCfgTextArr);
  // Makes saving callable by name through the type description; arguments are ignored and the
  // result is an empty value.
  type.Method("SavePlayerConfig", [](ConfigMgr& self, std::span<const platform::Value>) {
    self.SavePlayerConfig();
    return platform::Value();
  });
}

// Reads only the first column, one integer per row: rows "3" and " 5" give fragmentIndex 3, 5. The
// config is built with the row count, so row numbers serve as its indices. A cell that does not
// parse throws, naming its row counted from 0.
ZevoLevelConfig ConfigMgr::ParseLevelTable(std::string_view text) {
  const platform::DataTable table = ConvertCSVtoDataTable(text);
  ZevoLevelConfig config(table.RowCount());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::string& cell = table.rows[i][0];
    const std::optional<std::int32_t> value = platform::ParseInt32(platform::TrimWhiteSpace(cell));
    if (!value)
      throw platform::FormatError(platform::Format("level table: \"{0}\" in row {1} is not an integer", cell, i));
    config.fragmentIndex[i] = *value;
  }
  return config;
}

// Starts from an empty list, so a repeated call does not duplicate levels. Null entries are
// skipped without leaving a gap: texts A, null, C give two configs, with C at index 1.
void ConfigMgr::BuildLevelConfigs() {
  levelConfigs.clear();
  for (const auto& text : levelCfgTextArr) {
    if (!text) continue;
    levelConfigs.push_back(ParseLevelTable(text->Text()));
  }
}

// The version is part of the key, so data saved under one gameVersion is not found under another.
// Version "2" with save path "demo" gives "2:demo:playerData". Without a path record the variant's
// own save path is used.
std::string ConfigMgr::PlayerDataKey() const {
  const auto* path = ZelGamePath::Instance();
  const std::string savePath = path ? path->savePath : std::string(ArcadeVariant::kSavePath);
  return gameVersion + ":" + savePath + ":playerData";
}

void ConfigMgr::LoadPlayerData() {
  const std::string stored = platform::Preferences::GetString(PlayerDataKey());
  platform::Console::Info(stored);
  // Cleared before the check for empty text, so loading with nothing stored leaves no data from an
  // earlier load.
  playerData.reset();
  if (stored.empty()) return;
  playerData = HRX::JsonRecord::FromJson<PlayerData>(stored);
}

void ConfigMgr::SavePlayerConfig() {
  // With no player data nothing is written, and whatever is stored under the key stays as it was.
  if (!playerData) return;
  platform::Preferences::SetString(PlayerDataKey(), HRX::JsonRecord::ToJson(*playerData));
}

void ConfigMgr::OnFirstFrame() {
  LoadPlayerData();
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &ConfigMgr::TableStep));
}

// A bad table stops this step alone: the tables read before it stay, and the rest of the start-up queue runs on.
void ConfigMgr::TableStep() {
  // Each config is added only after its text has parsed: if the second of three texts is bad, the
  // first config remains and the third is not read. Only format errors are caught here; other
  // exceptions pass to the caller.
  try {
    BuildLevelConfigs();
  } catch (const platform::FormatError& error) {
    platform::Console::Error(error.what());
  }
}

}  // namespace RaruzaDevi::Zevo

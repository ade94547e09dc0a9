// The stick-figure puzzle's save file: one small record (level progress and the light switch) in the persistent data
// folder, as one object-serialization stream of fixed shape. Only that shape is read back: any other content counts
// as no record, and the default record is written over it. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/core/binary_io.h"

namespace mq::KRTHuoChaiRen {

struct SaveData {
  std::int32_t PassLevelNum = 1;
  bool bLight = true;
  bool operator==(const SaveData&) const = default;
};

// The stream of one record: header, library, the record's class with its two typed members and their values, end.
platform::Bytes EncodeSaveData(const SaveData& data);
// The record of a stream of exactly that shape (ids aside); none for anything else.
std::optional<SaveData> DecodeSaveData(std::span<const std::uint8_t> bytes);

// Owns the current record and its file. Made by the game root on first use, so each root reads the file afresh.
class DataManager {
 public:
  // The file is "SaveData" in `folder`; by default the persistent data folder.
  explicit DataManager(std::optional<std::filesystem::path> folder = std::nullopt);

  // Runs RefreshData.
  void Initialize() { RefreshData(); }
  // Loads the record, or makes and writes the default one for a missing, empty or unreadable file. True when a
  // record was read.
  bool RefreshData();
  // Writes the current record (or `data`, which becomes current) beside the file and renames it over.
  bool SaveData();
  bool SaveData(const mq::KRTHuoChaiRen::SaveData& data);
  const mq::KRTHuoChaiRen::SaveData& GetData() const { return GameData; }
  mq::KRTHuoChaiRen::SaveData& GetData() { return GameData; }

  const std::filesystem::path& FilePath() const { return path_; }

  mq::KRTHuoChaiRen::SaveData GameData;

 private:
  std::filesystem::path path_;
};

}  // namespace mq::KRTHuoChaiRen

// Act data comes with downloaded content: typed value texts, act entries (start times and properties) and the act
// assets' archive form must give their answer (a value, none, an error of the family) and never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battle/act/act.h"
#include "battle/act/act_mgr.h"
#include "battle/act/data/act_set_data.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/core/text_utils.h"
#include "toolkit/battle_base/mixed_value.h"

namespace {

class FuzzAct : public HRX::Act::Act {
 public:
  using Act::Act;
  bool Update(const HRX::Act::TimeDeltaInfo&) override { return true; }
};
HRX_ACT_KIND(FuzzAct);

const char* const kAssetTypes[] = {"HRX::Act::ActAssetFilter", "HRX::Act::ActSetData", "HRX::Act::SkillTimeline",
                                   "HRX::Act::TrackAssetList", "HRX::Act::TrackInfo"};

// Lines of the text: the first is the raw start time, each further one "name|value|type".
void ParseEntry(std::string_view text) {
  const auto lines = platform::Split(text, '\n');
  HRX::Act::ActData entry;
  entry.type = "FuzzAct";
  entry.RawStartTime = std::string(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto parts = platform::Split(lines[i], '|');
    entry.RawProperties.push_back({std::string(parts[0]), parts.size() > 1 ? std::string(parts[1]) : "",
                                   parts.size() > 2 ? std::string(parts[2]) : "float"});
  }
  HRX::Act::ActSetData set;
  set.AllActData = {entry, entry};
  try {
    HRX::Act::ActMgr::ParseActSetDataProperties(set);
  } catch (const platform::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      for (const auto& [name, parser] : HRX::Act::MixedValue::StringParserMap()) {
        (void)HRX::Act::MixedValue::FromString(text, name);
      }
      break;
    case 1:
      ParseEntry(text);
      break;
    default: {
      const char* type = kAssetTypes[(data[0] / 3) % std::size(kAssetTypes)];
      const std::span<const std::uint8_t> bytes(data + 1, size - 1);
      try {
        platform::Object& asset = platform::DecodeAsset(type, bytes, "fuzz", {});
        platform::AssetStore::ReleaseImmediate(dynamic_cast<platform::Asset*>(&asset));
      } catch (const platform::Error&) {
      }
    }
  }
  return 0;
}

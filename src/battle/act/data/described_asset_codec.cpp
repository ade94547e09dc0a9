// The act engine's configuration assets register the described-field archive form.
#include "battle/act/data/described_asset_codec.h"

#include "battle/act/data/act_set_data.h"
#include "battle/act/data/skill_timeline.h"
#include "platform/anim/described_asset_codec.h"
#include "toolkit/battle_base/track_info.h"

namespace HRX::Act {
namespace {

constexpr std::string_view kKind = "act asset";

// The lambda is called on the spot, so the codecs are registered while static objects are
// initialized. The bool exists to give that call something to initialize.
[[maybe_unused]] const bool gRegistered = [] {
  platform::RegisterDescribedAssetCodec<ActAssetFilter>(kKind);
  platform::RegisterDescribedAssetCodec<ActSetData>(kKind);
  platform::RegisterDescribedAssetCodec<SkillTimeline>(kKind);
  platform::RegisterDescribedAssetCodec<TrackAssetList>(kKind);
  platform::RegisterDescribedAssetCodec<TrackInfo>(kKind);
  return true;
}();

}  // namespace

void EncodeDescribedFields(const platform::Object& asset, platform::BinaryWriter& writer) {
  // The platform qualifier matters: an unqualified call would also find this wrapper, which takes
  // the same parameters.
  platform::EncodeDescribedFields(asset, writer);
}

void DecodeDescribedFields(platform::Object& asset, platform::BinaryReader& reader,
                           const platform::AssetResolver& resolve) {
  // Passes the same kind text that the registrations above use.
  platform::DecodeDescribedFields(asset, reader, resolve, kKind);
}

}  // namespace HRX::Act

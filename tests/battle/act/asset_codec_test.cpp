/*
 * Checks the binary form of the act assets in both directions. A filter is decoded from bytes laid
 * out by hand, which pins the format itself; sets, timelines and tracks are encoded and decoded
 * again through RoundTrip. References between assets are stored as paths, which a resolver turns
 * back into objects on reading. Malformed bytes must end in an error of the platform's family.
 */
#include "battle/act/data/described_asset_codec.h"

#include <gtest/gtest.h>

#include "battle/act/data/act_set_data.h"
#include "battle/act/data/skill_timeline.h"
#include "toolkit/battle_base/track_info.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace HRX::Act {
namespace {

using AssetCodecTest = hrx::test::ClientTest;

// The copy is decoded under its own path, apart from the source asset. If the decoder made another
// type, the cast to a reference would throw and fail the test. Without a resolver argument an
// empty one is passed, which suits assets that hold no references.
template <typename T>
T& RoundTrip(const T& asset, const std::string& path, const platform::AssetResolver& resolve = {}) {
  platform::BinaryWriter writer;
  platform::EncodeAsset(asset, writer);
  return dynamic_cast<T&>(platform::DecodeAsset(T::kTypeName, writer.Data(), path, resolve));
}

TEST_F(AssetCodecTest, AFilterReadsFromBytesWrittenByHand) {
  // Counts take four bytes, lowest first, and names and texts have a one-byte length in front. A
  // field is its name, a tag for the kind of value, then the value: path is length 4, the name,
  // tag 4 for a text, length 3 and "a.b".
  const std::vector<std::uint8_t> bytes = {
      1,  0,   0,   0,                                     // one field
      6,  'a', 's', 's', 'e', 't', 's',                    // "assets"
      11, 1,   0,   0,   0,                                // a list of one
      12, 2,   0,   0,   0,                                // a record of two fields
      4,  'p', 'a', 't', 'h', 4,   3,   'a', '.', 'b',     // path = "a.b"
      8,  'e', 'x', 'c', 'l', 'u', 'd', 'e', 'd', 1,   1,  // excluded = true
  };
  auto& filter = dynamic_cast<ActAssetFilter&>(platform::DecodeAsset("HRX::Act::ActAssetFilter", bytes, "F", {}));
  ASSERT_EQ(filter.assets.size(), 1u);
  EXPECT_EQ(filter.assets[0].path, "a.b");
  EXPECT_TRUE(filter.assets[0].excluded);

  platform::BinaryWriter writer;
  platform::EncodeAsset(filter, writer);
  // Encoding must give back the same bytes, so a change of field order or tags fails here even if
  // reading and writing still agree with each other.
  EXPECT_EQ(writer.Data(), bytes);
}

TEST_F(AssetCodecTest, SetsTimelinesAndTracksKeepTheirFieldsAndReferences) {
  auto& set = platform::AssetStore::Make<ActSetData>("Act/Skill.asset");
  set.Name = "Skill";
  set.SCType = SpeedControlType::SCT_SHOW_TIME;
  ActData entry;
  entry.type = "ActSound";
  entry.RawStartTime = "#Hit,0.2";
  entry.CreateWhenCanceled = true;
  entry.RawProperties = {{"volume", "0.5", "float"}};
  set.AllActData = {entry};
  ActSetData& readSet = RoundTrip(set, "Copy/Skill.asset");
  EXPECT_EQ(readSet.Name, "Skill");
  EXPECT_EQ(readSet.SCType, SpeedControlType::SCT_SHOW_TIME);
  ASSERT_EQ(readSet.AllActData.size(), 1u);
  EXPECT_EQ(readSet.AllActData[0].RawStartTime, "#Hit,0.2");
  EXPECT_TRUE(readSet.AllActData[0].CreateWhenCanceled);
  EXPECT_TRUE(readSet.AllActData[0].Enable);
  EXPECT_EQ(readSet.AllActData[0].RawProperties[0].value, "0.5");

  auto& timeline = platform::AssetStore::Make<SkillTimeline>("Act/Timeline.asset");
  SkillTimelineItem item;
  item.actSetData = &set;
  item.time = 0.5f;
  item.externalArgs = {{"Target", "enemy"}};
  // The second item has no set, to cover an empty reference beside a filled one.
  timeline.actSets = {item, SkillTimelineItem{}};
  std::vector<std::string> asked;
  // The resolver answers with readSet rather than the original set, so the check below proves that
  // the link came from the resolver. It is asked once, with the original's path; the empty
  // reference does not reach it.
  SkillTimeline& readTimeline = RoundTrip(timeline, "Copy/Timeline.asset", [&](const std::string& path) {
    asked.push_back(path);
    return platform::Handle<platform::Object>(&readSet);
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"Act/Skill.asset"}));
  ASSERT_EQ(readTimeline.Count(), 2u);
  EXPECT_EQ(readTimeline[0].actSetData.Get(), &readSet);
  EXPECT_EQ(readTimeline[1].actSetData.Get(), nullptr);
  EXPECT_EQ(readTimeline[0].GetExternalArgs(), (ActArgs{{"Target", "enemy"}}));

  auto& track = platform::AssetStore::Make<TrackInfo>("Tracks/Arc.asset");
  track.YMoveCurve = platform::KeyframeCurve({{0, 0, 0, 4}, {1, 0, -4, 0}});
  track.frameRandomOffsetY = {0.25f};
  track.TrackTime = 2;
  TrackInfo& readTrack = RoundTrip(track, "Copy/Arc.asset");
  EXPECT_EQ(readTrack.YMoveCurve, track.YMoveCurve);
  EXPECT_EQ(readTrack.TrackTime, 2);
  EXPECT_EQ(readTrack.yMoveCurveWithOffset.Length(), 2u);  // built on load
}

TEST_F(AssetCodecTest, BytesThatHoldNoAssetAreRefused) {
  // The first case lacks even the field count. In the fourth, the bytes 255, 255, 255, 127 make a
  // list count of 2147483647 with no items after it, which must be refused and not trusted.
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {1, 0, 0, 0, 5, 'w', 'r', 'o', 'n', 'g', 0},                            // no such field
      {1, 0, 0, 0, 6, 'a', 's', 's', 'e', 't', 's', 4, 0},                    // a text for a list
      {1, 0, 0, 0, 6, 'a', 's', 's', 'e', 't', 's', 11, 255, 255, 255, 127},  // a count the bytes cannot hold
      {1, 0, 0, 0, 6, 'a', 's', 's', 'e', 't', 's', 99},                      // an unknown tag
  };
  for (const auto& bytes : bad) {
    // Error is the base type, so a more specific error derived from it passes too.
    EXPECT_THROW(platform::DecodeAsset("HRX::Act::ActAssetFilter", bytes, "F", {}), platform::Error);
  }
}

}  // namespace
}  // namespace HRX::Act

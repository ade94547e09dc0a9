/*
 * Samples keyframe curves, then the tracks built from them, then the registry that finds tracks by
 * name. In a track the route curve gives the share of the way from start to end, and the axis
 * curves add offsets to that point, so the exact values pinned in the curve test underlie the
 * positions checked later. The registry test puts its assets in a fake layer first, and TrackMgr
 * carries its contents from one call to the next, so its steps depend on their order.
 */
#include "toolkit/battle_base/track_info.h"

#include <gtest/gtest.h>

#include "battle/act/track/track_mgr.h"
#include "framework/fake_asset_layer.h"
#include "platform/math/keyframe_curve.h"

namespace HRX::Act {
namespace {

using platform::Keyframe;
using platform::KeyframeCurve;
using platform::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(KeyframeCurveTest, EvaluatesHermiteSegmentsAndHoldsItsEnds) {
  const KeyframeCurve ease = KeyframeCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625. A straight line would give 0.25 here, while at 0.5 both
  // shapes read the same.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
  EXPECT_FLOAT_EQ(ease.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(ease.Evaluate(2), 1);
  // A straight line through tangents of 1; keys given out of order are sorted.
  const KeyframeCurve line({{2, 2, 1, 1}, {0, 0, 1, 1}});
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 1.5f);
  // Out tangent 4 of a key at (0, 0) to (1, 0) with in tangent 0: h10 * 4 at s = 0.5 is 0.5.
  EXPECT_FLOAT_EQ(KeyframeCurve({{0, 0, 0, 4}, {1, 0, 0, 0}}).Evaluate(0.5f), 0.5f);
  // An infinite tangent steps.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FLOAT_EQ(KeyframeCurve({{0, 3, 0, inf}, {1, 7, 0, 0}}).Evaluate(0.9f), 3);
  EXPECT_FLOAT_EQ(KeyframeCurve().Evaluate(0.5f), 0);
  // A key whose time is not a number has no place in the order, so the curve drops it and ends up
  // empty.
  EXPECT_EQ(KeyframeCurve({{std::nanf(""), 1, 0, 0}}).Length(), 0u);
}

TEST(TrackInfoTest, DefaultTracksRunStraightFromStartToEndWithinTheirTime) {
  TrackInfo track;
  const Vector3 start(0, 0, 0);
  const Vector3 end(10, 0, 0);
  ExpectNear(track.Evaluate(0.5f, start, end), {5, 0, 0});
  ExpectNear(track.Evaluate(2, start, end), end);
  ExpectNear(track.Evaluate(-1, start, end), start);
  ExpectNear(track.Evaluate(0.5f), {0, 0, 0});
  // A route that overshoots stays on the line; the offsets still apply.
  track.RouteCurve = KeyframeCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  track.YMoveCurve = KeyframeCurve({{0, 2, 0, 0}, {1, 2, 0, 0}});
  // The route reads 1.5 at this key, which would put x at 15. It is clamped to 1, giving x = 10,
  // and the Y curve adds its 2.
  ExpectNear(track.Evaluate(0.5f, start, end), {10, 2, 0});
}

TEST(TrackInfoTest, JitterPadsTheAmplitudesAndMovesOnlyTheKeysItCovers) {
  const KeyframeCurve curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  std::vector<float> amplitudes{0.5f};
  for (int draw = 0; draw < 20; ++draw) {
    const KeyframeCurve jittered = TrackInfo::AddRandomOffsetToKeyFrame(curve, &amplitudes);
    ASSERT_EQ(jittered.Length(), 3u);
    EXPECT_LE(std::abs(jittered.Keys()[0].value), 0.5f);
    EXPECT_EQ(jittered.Keys()[1].value, 1);
    EXPECT_EQ(jittered.Keys()[2].value, 0);
  }
  // The vector is changed in place: it grows to one amplitude per key, and the zeros added are why
  // keys 1 and 2 held still above.
  EXPECT_EQ(amplitudes, (std::vector<float>{0.5f, 0, 0}));
  EXPECT_EQ(TrackInfo::AddRandomOffsetToKeyFrame(curve, nullptr), curve);

  TrackInfo track;
  track.XMoveCurve = curve;
  track.frameRandomOffsetX = {0, 3, 0};
  track.randomOffsetX = true;
  track.OnLoaded();
  const Vector3 start(0, 0, 0);
  const Vector3 end(0, 0, 10);
  bool moved = false;
  // The path runs along z, so x comes from the X curve alone and is 1 at the middle key without
  // jitter. Several tries keep one draw close to zero from failing the test.
  for (int draw = 0; draw < 20 && !moved; ++draw) moved = track.Evaluate(0.5f, start, end, true).x != 1;
  EXPECT_TRUE(moved);
  // Jitter is not written back: the stored curve still gives x = 1, with z halfway to 10.
  ExpectNear(track.Evaluate(0.5f, start, end, false), {1, 0, 5});
  const auto copy = track.GetRandomTrack();
  EXPECT_EQ(copy->RouteCurve, track.RouteCurve);
  EXPECT_EQ(copy->XMoveCurve.Keys()[0].value, 0);
}

TEST(TrackInfoTest, ACopyTakesTheTimeAndAxisCurvesOnly) {
  TrackInfo source;
  source.TrackTime = 3;
  source.RouteCurve = KeyframeCurve::EaseInOut(0, 0, 1, 2);
  source.ZMoveCurve = KeyframeCurve::EaseInOut(0, 1, 1, 1);
  source.randomOffsetZ = true;
  const auto copy = TrackInfo::CreateFrom(source);
  EXPECT_EQ(copy->TrackTime, 3);
  EXPECT_EQ(copy->ZMoveCurve, source.ZMoveCurve);
  // The route falls back to the default ease that ends at 1, not the source's, which ends at 2.
  EXPECT_EQ(copy->RouteCurve, KeyframeCurve::EaseInOut(0, 0, 1, 1));
  EXPECT_FALSE(copy->randomOffsetZ);
}

using TrackMgrTest = HRX::test::ContentTest;

TEST_F(TrackMgrTest, TracksRegisterUnderTheirNameAndTheLaterOfOneNameWins) {
  auto& list = platform::AssetStore::Make<TrackAssetList>("Tracks/List.asset");
  auto& first = platform::AssetStore::Make<TrackInfo>("Tracks/A/Arc.asset");
  auto& second = platform::AssetStore::Make<TrackInfo>("Tracks/B/Arc.asset");
  auto& wave = platform::AssetStore::Make<TrackInfo>("Tracks/Wave.asset");
  // Two paths share the file name Arc, which is the key without folder or extension. Missing.asset
  // is listed but not in the layer, and must not stop the entries after it.
  list.assets = {"Tracks/A/Arc.asset", "Tracks/Missing.asset", "Tracks/B/Arc.asset", "Tracks/Wave.asset"};
  layer->Add("Tracks/List.asset", list);
  layer->Add("Tracks/A/Arc.asset", first);
  layer->Add("Tracks/B/Arc.asset", second);
  layer->Add("Tracks/Wave.asset", wave);
  TrackMgr::Init("Tracks/List.asset");
  EXPECT_EQ(TrackMgr::GetTrack("Arc"), &second);
  EXPECT_EQ(TrackMgr::GetTrack("Wave"), &wave);
  EXPECT_EQ(TrackMgr::GetTrack("Missing"), nullptr);
  EXPECT_EQ(FindTrack("Wave"), &wave);  // what the layers below the act engine reach
  EXPECT_EQ(FindTrack("Missing"), nullptr);
  EXPECT_TRUE(list.Contains("Tracks/Wave.asset"));

  list.assets = {"Tracks/A/Arc.asset"};
  // Reload leaves the registry as it was, so Wave is still found. ReloadTrackResource reads the
  // shortened list again, which drops Wave and gives Arc back to the first asset.
  TrackMgr::Reload();
  EXPECT_EQ(TrackMgr::GetTrack("Wave"), &wave);
  TrackMgr::ReloadTrackResource();
  EXPECT_EQ(TrackMgr::GetTrack("Arc"), &first);
  EXPECT_EQ(TrackMgr::GetTrack("Wave"), nullptr);
  TrackMgr::DeInit();
  EXPECT_EQ(TrackMgr::GetTrack("Arc"), nullptr);
  EXPECT_EQ(FindTrack("Arc"), nullptr);
  TrackMgr::Init("Tracks/None.asset");
  EXPECT_EQ(TrackMgr::GetTrack("Arc"), nullptr);
}

}  // namespace
}  // namespace HRX::Act

// A track: the path of a moving effect between a start and an end point. The route curve turns normalised time into
// progress along the straight line from start to end; three axis curves add an offset along world X, Y and Z at that
// progress, so that the path can arc or wave. Each axis can be jittered: every key of its curve moves by a random
// amount up to its entry of the amplitude list. Registered tracks are shared: only the jitter operations change
// one. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math/keyframe_curve.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"

namespace HRX::Act {

class TrackInfo : public platform::Asset {
  HRX_OBJECT(TrackInfo, platform::Asset, "HRX::Act::TrackInfo")

 public:
  static void Describe(platform::Type<TrackInfo>& type);

  TrackInfo() = default;

  // A track with the defaults and the source's time and axis curves (its route curve, jitter flags and amplitude
  // lists are not taken).
  static std::unique_ptr<TrackInfo> CreateFrom(const TrackInfo& source);

  // Builds the jittered copies of the axis curves; the archives call it once the asset is read.
  void OnLoaded();

  // A new curve of `curve`'s keys, each value moved by a uniform random amount in [-frameOffset[i], frameOffset[i]].
  // The list is first padded with zeros up to the number of keys; a null or empty list gives a plain copy.
  static platform::KeyframeCurve AddRandomOffsetToKeyFrame(const platform::KeyframeCurve& curve,
                                                           std::vector<float>* frameOffset);
  // Draws new jitter of one axis into `curveWithOffset`; nothing for a null target or a null or empty list.
  static void UpdateMoveCurveWithOffset(const platform::KeyframeCurve& curve, platform::KeyframeCurve* curveWithOffset,
                                        std::vector<float>* frameOffset);
  void UpdateXMoveCurveWithOffset();
  void UpdateYMoveCurveWithOffset();
  void UpdateZMoveCurveWithOffset();
  void UpdateMoveCurvesWithOffset();

  // A new track with this one's route curve and time and freshly jittered axis curves.
  std::unique_ptr<TrackInfo> GetRandomTrack();

  // The axis offsets at the route progress of `timePercent`.
  platform::Vector3 Evaluate(float timePercent) const;
  // The point between start and end at the route progress, plus the axis offsets.
  platform::Vector3 Evaluate(float timePercent, platform::Vector3 start, platform::Vector3 end) const;
  // As above; with `randomOffset` new jitter is drawn first, and each axis whose flag is set uses its jittered curve.
  platform::Vector3 Evaluate(float timePercent, platform::Vector3 start, platform::Vector3 end, bool randomOffset);

  platform::KeyframeCurve RouteCurve = platform::KeyframeCurve::EaseInOut(0, 0, 1, 1);
  platform::KeyframeCurve XMoveCurve = platform::KeyframeCurve::EaseInOut(0, 0, 1, 0);
  platform::KeyframeCurve YMoveCurve = platform::KeyframeCurve::EaseInOut(0, 0, 1, 0);
  platform::KeyframeCurve ZMoveCurve = platform::KeyframeCurve::EaseInOut(0, 0, 1, 0);
  bool randomOffsetX = false;
  bool randomOffsetY = false;
  bool randomOffsetZ = false;
  std::vector<float> frameRandomOffsetX;
  std::vector<float> frameRandomOffsetY;
  std::vector<float> frameRandomOffsetZ;
  platform::KeyframeCurve xMoveCurveWithOffset;
  platform::KeyframeCurve yMoveCurveWithOffset;
  platform::KeyframeCurve zMoveCurveWithOffset;
  float TrackTime = 1;  // seconds

 private:
  platform::Vector3 EvaluateWith(float timePercent, platform::Vector3 start, platform::Vector3 end,
                                 const platform::KeyframeCurve& x, const platform::KeyframeCurve& y,
                                 const platform::KeyframeCurve& z) const;
};

// The list of the track assets to load, a configuration asset.
class TrackAssetList : public platform::Asset {
  HRX_OBJECT(TrackAssetList, platform::Asset, "HRX::Act::TrackAssetList")

 public:
  static void Describe(platform::Type<TrackAssetList>& type);

  TrackAssetList() = default;

  bool Contains(const std::string& assetPath) const;

  std::string directory;  // kept for the editor
  std::vector<std::string> assets;
};

// The track registry belongs to the act engine above this layer; code below it (the UI's track-timed actions) finds
// tracks through this hook, which the registry installs when it initialises.
using TrackLookup = TrackInfo* (*)(std::string_view name);
void SetTrackLookup(TrackLookup lookup);
// The registered track of that name; null without a registry or such a track.
TrackInfo* FindTrack(std::string_view name);

}  // namespace HRX::Act

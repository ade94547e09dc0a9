/*
 * Turns a normalised time into a point on a track and keeps the jittered forms of its axis curves.
 * OnLoaded builds the jittered copies once, the Update methods redraw them in place, and
 * GetRandomTrack bakes one draw into a separate track. The Evaluate overloads share one scheme:
 * the route curve maps time to progress, and the axis curves are read at that progress, not at the
 * time. FindTrack goes through a function pointer that has to be installed first.
 */
#include "toolkit/battle_base/track_info.h"

#include <algorithm>

#include "platform/core/random.h"

namespace HRX::Act {
namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The keys of `curve` with jitter drawn from `frameOffset`, which is first padded with zeros to the key count.
std::vector<platform::Keyframe> JitteredKeys(const platform::KeyframeCurve& curve, std::vector<float>& frameOffset) {
  // Works on a copy of the keys, so the source curve keeps its exact values.
  std::vector<platform::Keyframe> keys = curve.Keys();
  // Only grows the list: surplus entries stay and are ignored. The caller's list really changes,
  // so later draws find it already padded.
  if (frameOffset.size() < keys.size()) frameOffset.resize(keys.size(), 0.0f);
  auto& random = platform::Random::Shared();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const float amplitude = frameOffset[i];
    // Only the value moves, not the key's time. A key of value 1 with amplitude 0.2 ends between
    // 0.8 and 1.2; a padded entry of 0 leaves its key where it was.
    keys[i].value += random.Range(-amplitude, amplitude);
  }
  return keys;
}

}  // namespace

HRX_REGISTER(TrackInfo);
HRX_REGISTER(TrackAssetList);

void TrackInfo::Describe(platform::Type<TrackInfo>& type) {
  // The three jittered curves are not described as fields, since OnLoaded derives them from the
  // ones that are.
  type.Field("RouteCurve", &TrackInfo::RouteCurve)
      .Field("XMoveCurve", &TrackInfo::XMoveCurve)
      .Field("YMoveCurve", &TrackInfo::YMoveCurve)
      .Field("ZMoveCurve", &TrackInfo::ZMoveCurve)
      .Field("randomOffsetX", &TrackInfo::randomOffsetX)
      .Field("randomOffsetY", &TrackInfo::randomOffsetY)
      .Field("randomOffsetZ", &TrackInfo::randomOffsetZ)
      .Field("frameRandomOffsetX", &TrackInfo::frameRandomOffsetX)
      .Field("frameRandomOffsetY", &TrackInfo::frameRandomOffsetY)
      .Field("frameRandomOffsetZ", &TrackInfo::frameRandomOffsetZ)
      .Field("TrackTime", &TrackInfo::TrackTime);
}

std::unique_ptr<TrackInfo> TrackInfo::CreateFrom(const TrackInfo& source) {
  auto made = std::make_unique<TrackInfo>();
  made->TrackTime = source.TrackTime;
  made->XMoveCurve = platform::KeyframeCurve(source.XMoveCurve.Keys());
  made->YMoveCurve = platform::KeyframeCurve(source.YMoveCurve.Keys());
  made->ZMoveCurve = platform::KeyframeCurve(source.ZMoveCurve.Keys());
  return made;
}

void TrackInfo::OnLoaded() {
  // An axis without amplitudes gets a plain copy here. Evaluate relies on that when the axis flag
  // is set but the list is empty, because the update step then leaves the copy untouched.
  xMoveCurveWithOffset = AddRandomOffsetToKeyFrame(XMoveCurve, &frameRandomOffsetX);
  yMoveCurveWithOffset = AddRandomOffsetToKeyFrame(YMoveCurve, &frameRandomOffsetY);
  zMoveCurveWithOffset = AddRandomOffsetToKeyFrame(ZMoveCurve, &frameRandomOffsetZ);
}

platform::KeyframeCurve TrackInfo::AddRandomOffsetToKeyFrame(const platform::KeyframeCurve& curve,
                                                             std::vector<float>* frameOffset) {
  if (!frameOffset || frameOffset->empty()) return platform::KeyframeCurve(curve.Keys());
  return platform::KeyframeCurve(JitteredKeys(curve, *frameOffset));
}

void TrackInfo::UpdateMoveCurveWithOffset(const platform::KeyframeCurve& curve,
                                          platform::KeyframeCurve* curveWithOffset, std::vector<float>* frameOffset) {
  if (!curveWithOffset || !frameOffset || frameOffset->empty()) return;
  // Each draw starts from the unjittered curve, so repeated updates do not add up and a key stays
  // within its amplitude.
  curveWithOffset->SetKeys(JitteredKeys(curve, *frameOffset));
}

void TrackInfo::UpdateXMoveCurveWithOffset() {
  UpdateMoveCurveWithOffset(XMoveCurve, &xMoveCurveWithOffset, &frameRandomOffsetX);
}
void TrackInfo::UpdateYMoveCurveWithOffset() {
  UpdateMoveCurveWithOffset(YMoveCurve, &yMoveCurveWithOffset, &frameRandomOffsetY);
}
void TrackInfo::UpdateZMoveCurveWithOffset() {
  UpdateMoveCurveWithOffset(ZMoveCurve, &zMoveCurveWithOffset, &frameRandomOffsetZ);
}
void TrackInfo::UpdateMoveCurvesWithOffset() {
  UpdateXMoveCurveWithOffset();
  UpdateYMoveCurveWithOffset();
  UpdateZMoveCurveWithOffset();
}

// The copy takes the route curve's keys: a route curve is never changed once loaded, so sharing and copying read
// the same.
std::unique_ptr<TrackInfo> TrackInfo::GetRandomTrack() {
  auto made = std::make_unique<TrackInfo>();
  made->RouteCurve = RouteCurve;
  made->TrackTime = TrackTime;
  // The jitter goes into the new track's main curves and its flags stay false, so its path is
  // fixed from then on. The flags of this track are not consulted: a filled amplitude list is
  // enough.
  made->XMoveCurve = AddRandomOffsetToKeyFrame(XMoveCurve, &frameRandomOffsetX);
  made->YMoveCurve = AddRandomOffsetToKeyFrame(YMoveCurve, &frameRandomOffsetY);
  made->ZMoveCurve = AddRandomOffsetToKeyFrame(ZMoveCurve, &frameRandomOffsetZ);
  return made;
}

platform::Vector3 TrackInfo::EvaluateWith(float timePercent, platform::Vector3 start, platform::Vector3 end,
                                          const platform::KeyframeCurve& x, const platform::KeyframeCurve& y,
                                          const platform::KeyframeCurve& z) const {
  // The second clamp keeps a route curve that overshoots from leaving the segment. With start x 0,
  // end x 10, progress 0.5 and an X offset of 2 at 0.5, the result has x 5 + 2 = 7.
  const float s = Clamp01(RouteCurve.Evaluate(Clamp01(timePercent)));
  return start + (end - start) * s + platform::Vector3(x.Evaluate(s), y.Evaluate(s), z.Evaluate(s));
}

platform::Vector3 TrackInfo::Evaluate(float timePercent) const {
  const float s = Clamp01(RouteCurve.Evaluate(Clamp01(timePercent)));
  return {XMoveCurve.Evaluate(s), YMoveCurve.Evaluate(s), ZMoveCurve.Evaluate(s)};
}

platform::Vector3 TrackInfo::Evaluate(float timePercent, platform::Vector3 start, platform::Vector3 end) const {
  return EvaluateWith(timePercent, start, end, XMoveCurve, YMoveCurve, ZMoveCurve);
}

platform::Vector3 TrackInfo::Evaluate(float timePercent, platform::Vector3 start, platform::Vector3 end,
                                      bool randomOffset) {
  if (!randomOffset) return Evaluate(timePercent, start, end);
  // All three axes are redrawn on each such call, whatever their flags, so two calls with the same
  // time can give different points. For one steady random path, take a track from GetRandomTrack
  // and evaluate that.
  UpdateMoveCurvesWithOffset();
  return EvaluateWith(timePercent, start, end, randomOffsetX ? xMoveCurveWithOffset : XMoveCurve,
                      randomOffsetY ? yMoveCurveWithOffset : YMoveCurve,
                      randomOffsetZ ? zMoveCurveWithOffset : ZMoveCurve);
}

void TrackAssetList::Describe(platform::Type<TrackAssetList>& type) {
  type.Field("directory", &TrackAssetList::directory).Field("assets", &TrackAssetList::assets);
}

bool TrackAssetList::Contains(const std::string& assetPath) const {
  // Paths match by exact, case-sensitive text; the directory is not prepended.
  return std::find(assets.begin(), assets.end(), assetPath) != assets.end();
}

namespace {
// Null until SetTrackLookup runs; FindTrack then answers null instead of calling through it.
TrackLookup gTrackLookup = nullptr;
}  // namespace

void SetTrackLookup(TrackLookup lookup) { gTrackLookup = lookup; }

TrackInfo* FindTrack(std::string_view name) { return gTrackLookup ? gTrackLookup(name) : nullptr; }

}  // namespace HRX::Act

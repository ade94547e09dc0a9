/*
 * Reads a map camera's JSON setting into a table of height entries and answers lookups between
 * height, field of view, view distance and dxf, the product of the last two. Load runs Read and
 * Apply, which sort the table by height, compute each entry's distance and dxf from a pitch, and
 * then copy out the entries named min, max and world_min. A custom height range replaces the min
 * and max entries in the table, while the loaded copies stay behind to restore them. The distances
 * rest on the pitch at the time they were computed, so loading and range changes read the live
 * camera through MapCameraMgr.
 */
#include "map/view/camera/map_camera_setting.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "map/core/json_helper.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace HRX::Map {
namespace {

using Json = nlohmann::ordered_json;

// Entry names with a role of their own. kMin and kMax serve also as keys inside
// building_lod_scale, where their values are in turn names of height entries.
const char* const kMin = "min";
const char* const kMax = "max";
const char* const kWorldMin = "world_min";

// The pitch of the camera container as it stands; 45 degrees without one.
float CurrentPitch() {
  MapCameras* group = MapCameraMgr::MapCamera();
  platform::Transform* container = group ? group->transform() : nullptr;
  if (!container) {
    Map* map = Map::currentMap();
    container = map && map->camera() ? map->camera()->transform() : nullptr;
  }
  return container ? platform::EulerAngles(container->Rotation()).x : 45.0f;
}

// Below this sine of the pitch the camera looks along the ground, not down at it.
constexpr float kMinLookDownSine = 1e-3f;

// Length of the view ray from the camera down to the ground, with the pitch in degrees: height 100
// at pitch 30 gives 100 / 0.5 = 200. The pitch has to look down, because a sine of 0 leaves no
// finite distance.
float ViewDistance(float height, float pitch) { return height / std::sin(pitch * platform::kDeg2Rad); }

// The number has to be stored as text: "100" in quotes is read, a bare JSON 100 is refused. The
// exception ends the whole load, not just this entry.
float NumericString(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) throw platform::FormatError(std::string("camera height needs \"") + key + "\" as text");
  auto value = platform::ParseFloat(it->get_ref<const std::string&>());
  if (!value) throw platform::FormatError(std::string("camera height \"") + key + "\" is not a number");
  return *value;
}

std::string RequiredString(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) throw platform::FormatError(std::string("camera setting needs \"") + key + "\"");
  return it->get<std::string>();
}

}  // namespace

MapCameraSetting::MapCameraSetting() = default;
MapCameraSetting::~MapCameraSetting() = default;

void MapCameraSetting::Load(const std::string& filePath) {
  const std::size_t slash = filePath.rfind('/');
  const std::string fileName = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
  // Cuts at the first dot, not the last: "cfg/world.cam.json" becomes "world". A name without a
  // dot is kept whole, since substr takes npos as the rest of the string.
  mName = fileName.substr(0, fileName.find('.'));

  std::optional<platform::Bytes> bytes = MapModuleResourceMgr::LoadTextBytes(filePath);
  // Unloads the text on each way out of the function from here on: the early return, normal
  // completion or an exception. It holds only a reference, so filePath has to outlive it, which a
  // parameter of this function does.
  struct Release {
    const std::string& path;
    ~Release() { MapModuleResourceMgr::UnloadText(path); }
  } release{filePath};
  // A missing or empty file changes nothing but mName and logs nothing here; the other members
  // keep what they held.
  if (!bytes || bytes->empty()) return;
  try {
    Read(*bytes);
  } catch (const platform::Error& e) {
    platform::Console::Error("Camera setting " + filePath + " is damaged and keeps its initial values: " + e.what());
    // Apply writes members as it goes, so a failure halfway leaves a mix of new and old values.
    // The reset wipes that mix, together with anything an earlier load had stored; mName is not
    // touched.
    ResetToInitialValues();
  }
}

void MapCameraSetting::ResetToInitialValues() {
  mCameraHeightSettings.clear();
  mCameraMinHeightSetting.reset();
  mCameraMaxHeightSetting.reset();
  mCameraWorldMapMinHeightSetting.reset();
  mCustomCameraMinHeightSetting.reset();
  mCustomCameraMaxHeightSetting.reset();
  mBuildingScaleConfig.reset();
  mXBorderClampConfigPath.reset();
  mZBorderClampConfigPath.reset();
  mRotationXAngle = 45;
  mRotationYAngle = 0;
  mEnableCalculateEdgeSize = false;
  mEdgeXOffset = 0;
  mEdgeZOffset = 0;
  mCameraRisingTransitionSize = 4;
  mCamerOrginPos = {0, 0, 0};
}

// Load catches platform::Error, which the JSON library's exceptions do not derive from. Rethrowing
// them as FormatError keeps one error family for a damaged setting.
void MapCameraSetting::Read(std::span<const std::uint8_t> bytes) {
  try {
    Apply(bytes);
  } catch (const nlohmann::json::exception& e) {
    throw platform::FormatError(std::string("camera setting has a value of the wrong kind: ") + e.what());
  }
}

void MapCameraSetting::Apply(std::span<const std::uint8_t> bytes) {
  // With the last argument false, a syntax error throws nothing and yields a discarded value. That
  // is not an object either, so the next check covers bad syntax and a wrong top-level type alike.
  const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!root.is_object()) throw platform::FormatError("camera setting is not a JSON object");

  if (auto heights = root.find("camera_heights"); heights != root.end() && heights->is_array()) {
    // Cleared only when the file brings an array of its own; without one, the entries already held
    // stay.
    mCameraHeightSettings.clear();
    for (const Json& entry : *heights) {
      CameraHeightSetting setting;
      setting.name = RequiredString(entry, "name");
      setting.cameraHeight = NumericString(entry, "height");
      setting.fov = NumericString(entry, "fov");
      mCameraHeightSettings.push_back(std::move(setting));
    }
    // GetFOVAtHeight and GetDistFovByVDF walk neighbouring entries and rely on ascending heights.
    // The stable sort keeps entries of equal height in file order.
    std::stable_sort(mCameraHeightSettings.begin(), mCameraHeightSettings.end(),
                     [](const auto& a, const auto& b) { return a.cameraHeight < b.cameraHeight; });
    float pitch = CurrentPitch();
    // A container that does not look down yet (a root not turned before its first setting loads) gives no distance
    // to the ground: the pitch this setting turns the root to serves instead.
    if (!(std::sin(pitch * platform::kDeg2Rad) > kMinLookDownSine)) {
      // Read straight from the JSON because mRotationXAngle is not updated until further down and
      // still holds its earlier value here.
      pitch = JsonHelper::ReadFloat(root, "rotation_x_angle", mRotationXAngle);
    }
    for (CameraHeightSetting& setting : mCameraHeightSettings) {
      setting.viewDistance = ViewDistance(setting.cameraHeight, pitch);
      // For example, height 100 at pitch 30 gives distance 200, and with a field of view of 40 the
      // dxf is 8000.
      setting.dxf = setting.fov * setting.viewDistance;
    }
    // Has to come after the loop above, because the role entries are copies and would otherwise
    // lack their distance and dxf.
    FindRoleEntries();
  }
  mRotationXAngle = JsonHelper::ReadFloat(root, "rotation_x_angle", mRotationXAngle);
  mRotationYAngle = JsonHelper::ReadFloat(root, "rotation_y_angle", mRotationYAngle);
  if (auto origin = root.find("orgin_pos"); origin != root.end() && origin->is_string()) {
    const std::string& text = origin->get_ref<const std::string&>();
    float parts[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      const std::size_t comma = text.find(',', start);
      const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      auto value = platform::ParseFloat(part);
      if (!value) throw platform::FormatError("camera setting \"orgin_pos\" needs three numbers");
      parts[i] = *value;
      if (comma == std::string::npos && i < 2) throw platform::FormatError("camera setting \"orgin_pos\" needs three numbers");
      // After the third part without a comma, npos + 1 wraps to 0, which does no harm because the
      // loop ends there.
      start = comma + 1;
    }
    mCamerOrginPos = {parts[0], parts[1], parts[2]};
  }
  mCameraRisingTransitionSize =
      JsonHelper::ReadFloat(root, "camera_rising_transition_size", mCameraRisingTransitionSize);
  if (auto scale = root.find("building_lod_scale"); scale != root.end() && scale->is_object()) {
    // Looks names up in the table, so camera_heights must have been read by now. A missing name
    // throws, whereas a name that matches no entry gives null and leaves zeros in the config.
    const CameraHeightSetting* low = GetCameraHeightSetting(RequiredString(*scale, kMin));
    const CameraHeightSetting* high = GetCameraHeightSetting(RequiredString(*scale, kMax));
    auto centre = scale->find("camera_height_when_city_is_at_center");
    if (centre == scale->end()) throw platform::FormatError("building_lod_scale needs its city height");
    auto config = std::make_unique<KeepScaleConfig>();
    config->cameraFovWhenScaleIsOne = low ? low->fov : 0;
    config->cameraHeightWhenScaleIsBaseScale = low ? low->cameraHeight : 0;
    config->cameraBaseScale = 1;
    config->maximumCameraHeight = high ? high->cameraHeight : 0;
    config->minimumCameraHeight = low ? low->cameraHeight : 0;
    std::optional<float> city;
    // A city height that is not text, or does not parse, becomes 0; only a missing key throws.
    if (centre->is_string()) city = platform::ParseFloat(centre->get_ref<const std::string&>());
    config->maximumCameraHeightWhenCityIsInCenter = city.value_or(0);
    mBuildingScaleConfig = std::move(config);
  }
  if (auto edge = root.find("calculate_edge_size"); edge != root.end() && edge->is_object()) {
    mEnableCalculateEdgeSize = JsonHelper::ReadBoolean(*edge, "enable", mEnableCalculateEdgeSize);
    mEdgeXOffset = JsonHelper::ReadFloat(*edge, "x_offset", mEdgeXOffset);
    mEdgeZOffset = JsonHelper::ReadFloat(*edge, "z_offset", mEdgeZOffset);
  }
  if (auto clamp = root.find("border_clamp"); clamp != root.end() && clamp->is_object()) {
    if (clamp->contains("x")) mXBorderClampConfigPath = JsonHelper::ReadString(*clamp, "x", std::nullopt);
    if (clamp->contains("z")) mZBorderClampConfigPath = JsonHelper::ReadString(*clamp, "z", std::nullopt);
  }
}

// Stores copies rather than pointers, so the loaded values survive when a custom range overwrites
// the table. A name without an entry clears its member, and of duplicate names the lowest entry
// wins.
void MapCameraSetting::FindRoleEntries() {
  auto find = [this](const char* name) -> std::optional<CameraHeightSetting> {
    const CameraHeightSetting* entry = GetCameraHeightSetting(name);
    return entry ? std::optional(*entry) : std::nullopt;
  };
  mCameraMinHeightSetting = find(kMin);
  mCameraMaxHeightSetting = find(kMax);
  mCameraWorldMapMinHeightSetting = find(kWorldMin);
}

const CameraHeightSetting* MapCameraSetting::GetCameraHeightSetting(const std::string& settingName) const {
  for (const CameraHeightSetting& setting : mCameraHeightSettings) {
    if (setting.name == settingName) return &setting;
  }
  return nullptr;
}

// A custom range takes precedence over the loaded entry. The pointer leads into a member, so it
// must not be kept across a load or a change of the range.
const CameraHeightSetting* MapCameraSetting::minHeightSetting() const {
  if (mCustomCameraMinHeightSetting) return &*mCustomCameraMinHeightSetting;
  return mCameraMinHeightSetting ? &*mCameraMinHeightSetting : nullptr;
}

const CameraHeightSetting* MapCameraSetting::maxHeightSetting() const {
  if (mCustomCameraMaxHeightSetting) return &*mCustomCameraMaxHeightSetting;
  return mCameraMaxHeightSetting ? &*mCameraMaxHeightSetting : nullptr;
}

float MapCameraSetting::cameraMinHeight() const {
  const CameraHeightSetting* setting = minHeightSetting();
  return setting ? setting->cameraHeight : 0;
}

float MapCameraSetting::cameraMaxHeight() const {
  const CameraHeightSetting* setting = maxHeightSetting();
  return setting ? setting->cameraHeight : 0;
}

// Unlike the min and max heights, this one has no custom override; 0 without a world_min entry.
float MapCameraSetting::cameraWorldMapMinHeight() const {
  return mCameraWorldMapMinHeightSetting ? mCameraWorldMapMinHeightSetting->cameraHeight : 0;
}

// Interpolates linearly between the two entries around the height. With entries 100/30 and 300/50,
// height 150 gives t = 0.25 and a field of view of 35. Heights beyond either end take that end's
// value, and an empty table gives 0.
float MapCameraSetting::GetFOVAtHeight(float cameraHeight) const {
  if (mCameraHeightSettings.empty()) return 0;
  const int last = static_cast<int>(mCameraHeightSettings.size()) - 1;
  int lower = 0;
  int upper = 0;
  for (int i = last; i >= 0; --i) {
    if (mCameraHeightSettings[static_cast<std::size_t>(i)].cameraHeight <= cameraHeight) {
      lower = i;
      upper = std::min(i + 1, last);
      break;
    }
  }
  const CameraHeightSetting& low = mCameraHeightSettings[static_cast<std::size_t>(lower)];
  const CameraHeightSetting& high = mCameraHeightSettings[static_cast<std::size_t>(upper)];
  // Below the lowest entry or from the highest one up, both indices name the same entry, and the
  // division below would be by zero.
  if (low.cameraHeight == high.cameraHeight) return high.fov;
  const float t = platform::Clamp01((cameraHeight - low.cameraHeight) / (high.cameraHeight - low.cameraHeight));
  return low.fov + t * (high.fov - low.fov);
}

void MapCameraSetting::SetCameraFOV(float currentCameraHeight, float) const {
  MapCameras* group = MapCameraMgr::MapCamera();
  Map* map = Map::currentMap();
  if (!group) return;
  // The current map's answer takes precedence; this setting's own table serves only while there is
  // no map.
  group->set_fieldOfView(map ? map->GetCameraFOVAtHeight(currentCameraHeight) : GetFOVAtHeight(currentCameraHeight));
}

// Replaces the min and max entries by ones at the given heights, with fields of view interpolated
// from the table as it stands. The table is not sorted again, so the new heights have to fit its
// ascending order.
void MapCameraSetting::SetCustomCameraHeightRange(float minHeight, float maxHeight) {
  const float pitch = CurrentPitch();
  auto make = [&](const char* entryName, float height) {
    CameraHeightSetting setting;
    setting.name = entryName;
    setting.cameraHeight = height;
    setting.fov = GetFOVAtHeight(height);
    setting.viewDistance = ViewDistance(height, pitch);
    setting.dxf = setting.fov * setting.viewDistance;
    return setting;
  };
  // Both are built before either is written, since make reads the very table that the loop below
  // changes.
  CameraHeightSetting custommax = make(kMax, maxHeight);
  CameraHeightSetting custommin = make(kMin, minHeight);
  mCustomCameraMaxHeightSetting = custommax;
  mCustomCameraMinHeightSetting = custommin;
  for (CameraHeightSetting& setting : mCameraHeightSettings) {
    if (setting.name == kMin) setting = custommin;
    else if (setting.name == kMax) setting = custommax;
  }
}

// Puts the loaded copies back into the table. An entry without a loaded copy is left as it is.
void MapCameraSetting::ClearCustomCameraHeightRange() {
  mCustomCameraMinHeightSetting.reset();
  mCustomCameraMaxHeightSetting.reset();
  for (CameraHeightSetting& setting : mCameraHeightSettings) {
    if (setting.name == kMin && mCameraMinHeightSetting) setting = *mCameraMinHeightSetting;
    else if (setting.name == kMax && mCameraMaxHeightSetting) setting = *mCameraMaxHeightSetting;
  }
}

float MapCameraSetting::GetCameraDXF(const std::string& settingName) const {
  const CameraHeightSetting* entry = GetCameraHeightSetting(settingName);
  return entry ? entry->dxf : 0;
}

// Matches by view distance at the present pitch, not by height, so entries computed under another
// pitch generally do not match. The tolerance is relative, 0.0002 at a distance of 200, to absorb
// float rounding; <= still lets two zero distances match.
const CameraHeightSetting* MapCameraSetting::GetCameraSettingFromHeight(float height) const {
  const float distance = ViewDistance(height, CurrentPitch());
  for (const CameraHeightSetting& setting : mCameraHeightSettings) {
    const float tolerance = 1e-6f * std::max(std::abs(setting.viewDistance), std::abs(distance));
    if (std::abs(setting.viewDistance - distance) <= tolerance) return &setting;
  }
  return nullptr;
}

float MapCameraSetting::GetCameraDXFFromHeight(float height) const {
  if (const CameraHeightSetting* entry = GetCameraSettingFromHeight(height)) return entry->dxf;
  const MapCameraSetting* active = MapCameraMgr::cameraSetting();
  // Between entries the active setting supplies the field of view, even when this object is a
  // different setting; its own table is used when none is active.
  const float fov = (active ? active : this)->GetFOVAtHeight(height);
  return ViewDistance(height, CurrentPitch()) * fov;
}

// The inverse lookup: finds the distance and field of view whose product is dxf. A value outside
// the min to max range is pulled to the nearer end. It returns false, with both results 0, when
// the min or max entry is missing or no neighbouring pair encloses the value.
bool MapCameraSetting::GetDistFovByVDF(float dxf, float& dist, float& fov) const {
  dist = 0;
  fov = 0;
  const CameraHeightSetting* lo = minHeightSetting();
  const CameraHeightSetting* hi = maxHeightSetting();
  if (!lo || !hi) return false;
  const float v = std::max(std::min(dxf, hi->dxf), lo->dxf);
  if (v <= lo->dxf) {
    dist = lo->viewDistance;
    fov = lo->fov;
    return true;
  }
  if (v >= hi->dxf) {
    dist = hi->viewDistance;
    fov = hi->fov;
    return true;
  }
  for (std::size_t k = 0; k + 1 < mCameraHeightSettings.size(); ++k) {
    const CameraHeightSetting& a = mCameraHeightSettings[k];
    const CameraHeightSetting& b = mCameraHeightSettings[k + 1];
    // An exact hit takes the stored entry without solving. The strict comparisons below then deal
    // only with values inside a pair.
    if (v == b.dxf) {
      dist = b.viewDistance;
      fov = b.fov;
      return true;
    }
    if (v > a.dxf && v < b.dxf) {
      double d = 0;
      double f = 0;
      if (GetDistFovWithTwoCameraInfo(a.viewDistance, a.fov, b.viewDistance, b.fov, v, d, f)) {
        dist = static_cast<float>(d);
        fov = static_cast<float>(f);
        return true;
      }
    }
  }
  return false;
}

// Moves distance and field of view together from the min to the max pair by one fraction t and
// looks for the t whose product is dxf. It fails, leaving zeros, unless minDist * minFOV <= dxf <=
// maxDist * maxFOV.
bool MapCameraSetting::GetDistFovWithTwoCameraInfo(double minDist, double minFOV, double maxDist, double maxFOV,
                                                   double dxf, double& dist, double& fov) {
  dist = 0;
  fov = 0;
  const double high = maxDist * maxFOV;
  const double low = minDist * minFOV;
  if (high < dxf || low > high || low > dxf) return false;
  if (low == dxf) {
    dist = minDist;
    fov = minFOV;
    return true;
  }
  if (high == dxf) {
    dist = maxDist;
    fov = maxFOV;
    return true;
  }
  // With one factor constant a division is enough: distance 100 and dxf 4000 give a field of view
  // of 40. The divisor cannot be 0 here, as both products would then be 0 and the equality checks
  // above would have returned.
  if (maxDist == minDist) {
    dist = minDist;
    fov = dxf / minDist;
    return true;
  }
  if (maxFOV == minFOV) {
    dist = dxf / minFOV;
    fov = minFOV;
    return true;
  }
  // For distances 100 to 300 and fields of view 30 to 50, t = 0.5 gives 200 * 40 = 8000, so a dxf
  // of 8000 is found at the first halving.
  auto product = [&](double t) { return (minDist + t * (maxDist - minDist)) * (minFOV + t * (maxFOV - minFOV)); };
  constexpr int kHalvings = 20;
  double lower = 0;
  double upper = 1;
  double lowerProduct = low;
  double upperProduct = high;
  std::optional<double> found;
  // Each halving keeps the product at lower below dxf and the one at upper above it, so a solution
  // always lies between them.
  for (int i = 0; i < kHalvings && !found; ++i) {
    if (lowerProduct == dxf) {
      found = lower;
      break;
    }
    if (upperProduct == dxf) {
      found = upper;
      break;
    }
    const double m = (lower + upper) / 2;
    const double pm = product(m);
    if (pm == dxf) {
      found = m;
    } else if (pm < dxf) {
      if (lower == m) found = m;
      lower = m;
      lowerProduct = pm;
    } else {
      if (upper == m) found = m;
      upper = m;
      upperProduct = pm;
    }
  }
  // Without an exact hit, lower is within 2^-20 of a solution: over a distance span of 200 that is
  // less than 0.0002.
  const double t = found.value_or(lower);
  dist = minDist + t * (maxDist - minDist);
  fov = minFOV + t * (maxFOV - minFOV);
  return true;
}

}  // namespace HRX::Map

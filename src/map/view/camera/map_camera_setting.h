// One camera setting of the map module, read from a JSON file named after it: the camera root's pitch and yaw, a table
// of named camera heights with the vertical field of view at each, the building scale and the border clamp curves.
// The heights "min" and "max" bound the camera; "world_min" is the lowest height outside a city. Main thread only.
#pragma once

#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

class KeepScaleConfig;

struct CameraHeightSetting {
  std::string name;
  float viewDistance = 0;  // along the view direction: cameraHeight / sin(pitch)
  float cameraHeight = 0;
  float fov = 0;  // vertical, degrees
  float dxf = 0;  // fov * viewDistance
};

class MapCameraSetting {
 public:
  MapCameraSetting();
  ~MapCameraSetting();

  // Reads the file through the map's resource facade and releases it, also when it is missing. A file that is not a
  // JSON object, or a height entry without its keys or with a height or fov that is not a numeric string, raises
  // FormatError.
  // A damaged file is logged with its path and leaves the setting at its initial values (the name is kept).
  void Load(const std::string& filePath);
  // Applies the file's bytes; raises FormatError for a damaged file, leaving the setting part-way changed.
  void Read(std::span<const std::uint8_t> bytes);

  const CameraHeightSetting* GetCameraHeightSetting(const std::string& name) const;
  // The custom range while one is set, else the "min" and "max" entries (0 without them).
  float cameraMinHeight() const;
  float cameraMaxHeight() const;
  float cameraWorldMapMinHeight() const;
  float GetOutofCityCameraHeight() const { return cameraWorldMapMinHeight(); }
  // Linear between the entries around the height, held at the ends.
  float GetFOVAtHeight(float cameraHeight) const;
  // Sets every camera of the camera manager's group to the field of view at that height.
  void SetCameraFOV(float currentCameraHeight, float maxCameraHeight) const;
  // dxf of the first entry of that name; 0 without one.
  float GetCameraDXF(const std::string& name) const;
  // The first entry whose view distance equals that of the height at the camera container's pitch, or null.
  const CameraHeightSetting* GetCameraSettingFromHeight(float height) const;
  // That entry's dxf; else the height's view distance times the active setting's field of view at the height.
  float GetCameraDXFFromHeight(float height) const;
  // Turns a dxf back into a view distance and a field of view between the "min" and "max" entries (custom ones while
  // set); false, with both 0, when no pair of entries brackets it.
  bool GetDistFovByVDF(float dxf, float& dist, float& fov) const;
  // The point on the segment from (minDist, minFOV) to (maxDist, maxFOV) whose product is dxf, by bisection; false
  // when dxf lies outside the two products or they are in the wrong order.
  static bool GetDistFovWithTwoCameraInfo(double minDist, double minFOV, double maxDist, double maxFOV, double dxf,
                                          double& dist, double& fov);
  void SetCustomCameraHeightRange(float minHeight, float maxHeight);
  void ClearCustomCameraHeightRange();

  KeepScaleConfig* buildingScaleConfig() const { return mBuildingScaleConfig.get(); }
  const std::string& name() const { return mName; }
  const std::optional<std::string>& xBorderClampConfigPath() const { return mXBorderClampConfigPath; }
  const std::optional<std::string>& zBorderClampConfigPath() const { return mZBorderClampConfigPath; }
  float rotationXAngle() const { return mRotationXAngle; }
  float rotationYAngle() const { return mRotationYAngle; }
  bool enableCalculateEdgeSize() const { return mEnableCalculateEdgeSize; }
  float edgeXOffset() const { return mEdgeXOffset; }
  float edgeZOffset() const { return mEdgeZOffset; }
  float cameraRisingTransitionSize() const { return mCameraRisingTransitionSize; }
  const std::vector<CameraHeightSetting>& cameraHeightSettings() const { return mCameraHeightSettings; }

  platform::Vector3 mCamerOrginPos{0, 0, 0};

 private:
  const CameraHeightSetting* minHeightSetting() const;
  const CameraHeightSetting* maxHeightSetting() const;
  void FindRoleEntries();
  void Apply(std::span<const std::uint8_t> bytes);
  void ResetToInitialValues();

  std::vector<CameraHeightSetting> mCameraHeightSettings;
  std::optional<CameraHeightSetting> mCameraMinHeightSetting;
  std::optional<CameraHeightSetting> mCameraMaxHeightSetting;
  std::optional<CameraHeightSetting> mCameraWorldMapMinHeightSetting;
  std::optional<CameraHeightSetting> mCustomCameraMinHeightSetting;
  std::optional<CameraHeightSetting> mCustomCameraMaxHeightSetting;
  std::unique_ptr<KeepScaleConfig> mBuildingScaleConfig;
  std::optional<std::string> mXBorderClampConfigPath;
  std::optional<std::string> mZBorderClampConfigPath;
  std::string mName;
  float mRotationXAngle = 45;
  float mRotationYAngle = 0;
  bool mEnableCalculateEdgeSize = false;
  float mEdgeXOffset = 0;
  float mEdgeZOffset = 0;
  float mCameraRisingTransitionSize = 4;
};

}  // namespace HRX::Map

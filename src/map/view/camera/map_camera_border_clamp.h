// Limits a proposed camera root position to the allowed height band and to what the camera may look at: the map's
// rectangle widened by a bounce margin, or a custom look-at rectangle, narrowed at the borders by margins from height
// curves (BorderClampConfig) or from the size of the visible ground. When the current map has a look-at region
// polygon, the polygon takes the place of the rectangle. A component of the camera root; main thread.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "map/core/curve_config.h"
#include "platform/assets/asset.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// Border curve of one axis: camera height to margin in world units, with extra margins on the low (bottom) and the
// high (top) side of the axis at the minimum (Min) and maximum (Max) camera height. A configuration asset.
class BorderClampConfig : public platform::Asset, public CurveConfig {
  HRX_OBJECT(BorderClampConfig, platform::Asset, "HRX::Map::BorderClampConfig")

 public:
  static void Describe(platform::Type<BorderClampConfig>& type);

  BorderClampConfig() : CurveConfig(0, 15, 50, 5) {}

  // The curve at that height; the described key list (time, value) serves while the curve has no keys of its own.
  float Evaluate(float cameraHeight) const;

  float bottomMinOffset = 0;
  float bottomMaxOffset = 0;
  float topMinOffset = 0;
  float topMaxOffset = 0;
  std::vector<platform::Vector2> curveKeys;  // (camera height, margin), as the content writes them
};

class MapCameraBorderClampByCurve : public platform::Component {
  HRX_OBJECT(MapCameraBorderClampByCurve, platform::Component, "HRX::Map::MapCameraBorderClampByCurve")

 public:
  // Stores the custom rectangle and uses it in place of the map's.
  void SetLookAtRange(float lookAtMinX, float lookAtMinZ, float lookAtMaxX, float lookAtMaxZ);
  // (min x, min z, width, depth).
  platform::Rect GetLookAtRange() const;
  void ClearLookAtRange();
  void SetBounceRange(float bounceRange) { mBounceRange = bounceRange; }
  float bounceRange() const { return mBounceRange; }
  bool useCustomRange() const { return mUseCustomRange; }

  // Works on the current map, the camera manager's root and active setting; the position unchanged without a map.
  platform::Vector3 ClampPosition(platform::Vector3 newCameraPos, bool clampBorder) const;

  // Camera positions (min, max) whose x and z bound the move: margins from the clamp curves, or from the viewport.
  std::pair<platform::Vector3, platform::Vector3> GetCameraMoveRangeByConfig(const platform::Vector3& p,
                                                                             bool clampBorder) const;
  std::pair<platform::Vector3, platform::Vector3> CalculateCameraMoveRange(const platform::Vector3& p,
                                                                           bool clampBorder) const;

  // Assets; none (or gone) means no curve margin on that axis.
  platform::Handle<BorderClampConfig> xClampConfig;
  platform::Handle<BorderClampConfig> zClampConfig;

 private:
  // The look-at rectangle corners as camera positions at height y, and the rectangle's width and depth.
  void LookAtCorners(float y, float bounce, platform::Vector3& min, platform::Vector3& max, float& width,
                     float& depth) const;

  float mLookAtMinX = 0;
  float mLookAtMinZ = 0;
  float mLookAtMaxX = 0;
  float mLookAtMaxZ = 0;
  float mBounceRange = 0;
  bool mUseCustomRange = false;
};

// Keeps the camera from flying low over the circular border of a circular map, centred at half the map's size.
class MapCameraBorderCollisionCheck {
 public:
  static platform::Vector3 CheckCollision(const platform::Vector3& lastCameraPos, const platform::Vector3& newCameraPos,
                                          float cameraColliderRadius, float borderRadius, float borderHeight);
};

// Sets the far clip plane of the current map's cameras so that the ground at the upper edge of the view lies just
// inside it. The near clip plane is never changed; nearClipOffset is not used.
class MapCameraClipPlaneUpdate {
 public:
  static void UpdateClipPlane(float nearClipOffset, float farClipOffset);
  // The far plane for a camera at that position and pitch (degrees) with that vertical field of view; none when the
  // upper edge of the view does not come down to the ground, which leaves the far plane as it is.
  static std::optional<float> FarClipPlane(const platform::Vector3& cameraPos, float pitch, float fov,
                                           float farClipOffset);
};

// The last few root positions with their frame times and the average speeds over them; a diagnostic.
class CameraStatistics {
 public:
  struct Item {
    platform::Vector3 position{0, 0, 0};
    float time = 0;
  };

  explicit CameraStatistics(int itemCountInHistory);
  // Records the position at the current frame time and recomputes both averages. A pair of entries with the same
  // time is left out of the averages.
  void Add(const platform::Vector3& position);
  void Add(const platform::Vector3& position, float time);

  float horizontalAverageSpeed() const { return mHorizontalAverageSpeed; }
  float verticalAverageSpeed() const { return mVerticalAverageSpeed; }
  int count() const { return mNextEmptySlot; }
  const std::vector<Item>& history() const { return mPositionHistory; }

 private:
  int mNextEmptySlot = 0;
  std::vector<Item> mPositionHistory;
  float mHorizontalAverageSpeed = 0;
  float mVerticalAverageSpeed = 0;
};

}  // namespace HRX::Map

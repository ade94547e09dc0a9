// Geometry of a camera's view: whether a point is in sight, where view rays meet a plane, and the corners of the
// view on the ground. CameraView keeps the ground corners of its own camera's view.
#pragma once

#include <array>
#include <optional>

#include "platform/math/shapes.h"
#include "platform/render/camera.h"

namespace HRX {

class CameraTools {
 public:
  using Corners = std::optional<std::array<platform::Vector3, 5>>;

  // In front of the camera and inside its viewport (edges included).
  static bool IsInCameraView(platform::Vector3 worldPos, const platform::Camera& camera);
  // The corners of the view on the plane: [0] from the viewport's (0, 0), [1] (1, 0), [2] (1, 1), [3] (0, 1), [4]
  // the centre. Made when absent. The first ray that misses ends the call with false: it is set to zero, those
  // before it are written, the rest keep their values.
  static bool GetPlaneCorners(platform::Vector3 normal, platform::Vector3 planePoint, const platform::Camera& camera,
                              Corners& corners);
  static bool GetPlaneCorners(const platform::Plane& plane, const platform::Camera& camera, Corners& corners);
  // Where the ray enters the plane in front of its origin; zero and false for a parallel ray or a plane behind.
  static bool GetRayPlaneIntersection(const platform::Plane& plane, const platform::Ray& ray,
                                      platform::Vector3& intersection);
  static bool GetRayPlaneIntersection(platform::Vector3 normal, platform::Vector3 planePoint, const platform::Ray& ray,
                                      platform::Vector3& intersection);
};

class CameraView : public platform::Behaviour {
  HRX_OBJECT(CameraView, platform::Behaviour, "HRX::CameraView")

 public:
  CameraTools::Corners mCorners;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void Compute();

  platform::Handle<platform::Camera> mCamera;
  platform::Handle<platform::Transform> mCameraTransform;
  platform::Vector3 mOriPos{0, 0, 0};
  platform::Vector3 mOriAng{0, 0, 0};
};

}  // namespace HRX

/*
 * Answers view questions by projecting points into a camera's viewport and by casting viewport
 * rays onto a plane. The corner search sends five rays, one per entry of kViewportPoints, through
 * the ray and plane intersection and stops at the first miss. Overloads that take a normal and a
 * point build a Plane and forward to the main version. CameraView applies this to its own camera,
 * filling mCorners on its first frame and again from OnFrame.
 */
#include "framework/scene_utils/camera_tools.h"

namespace HRX {

HRX_REGISTER(CameraView);

namespace {

// Viewport points of the corners in the order of the view's border, then the centre.
constexpr platform::Vector2 kViewportPoints[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};

}  // namespace

bool CameraTools::IsInCameraView(platform::Vector3 worldPos, const platform::Camera& camera) {
  const platform::Vector3 viewport = camera.WorldToViewportPoint(worldPos);
  if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return false;
  // A point behind a perspective camera can also project into the 0 to 1 range, so the side of the
  // eye is tested separately. A point exactly level with the eye gives 0 and counts as out of
  // view.
  const platform::Transform& eye = camera.Transform();
  const platform::Vector3 toPoint = platform::Normalized(worldPos - eye.Position());
  return platform::Dot(toPoint, eye.Forward()) > 0;
}

bool CameraTools::GetPlaneCorners(platform::Vector3 normal, platform::Vector3 planePoint,
                                  const platform::Camera& camera, Corners& corners) {
  return GetPlaneCorners(platform::Plane(normal, planePoint), camera, corners);
}

bool CameraTools::GetPlaneCorners(const platform::Plane& plane, const platform::Camera& camera, Corners& corners) {
  if (!corners) corners.emplace();
  for (int i = 0; i < 5; ++i) {
    const platform::Ray ray = camera.ViewportPointToRay({kViewportPoints[i].x, kViewportPoints[i].y, 1});
    if (!GetRayPlaneIntersection(plane, ray, (*corners)[i])) return false;
  }
  return true;
}

bool CameraTools::GetRayPlaneIntersection(const platform::Plane& plane, const platform::Ray& ray,
                                          platform::Vector3& intersection) {
  const float d = platform::Dot(ray.direction, plane.normal);
  // A ray almost parallel to the plane has d near 0, and the division below would give a huge or
  // infinite distance.
  if (platform::Approximately(d, 0)) {
    intersection = platform::Vector3(0);
    return false;
  }
  // Takes the plane as the points p with dot(normal, p) + distance = 0. For the ground (normal (0,
  // 1, 0), distance 0) and a ray from (0, 10, 0) straight down, d is -1 and enter is -10 / -1 =
  // 10, which puts the hit at (0, 0, 0).
  const float enter = (-platform::Dot(ray.origin, plane.normal) - plane.distance) / d;
  // An origin lying on the plane gives 0 and counts as a miss.
  if (enter > 0) {
    intersection = ray.origin + platform::Normalized(ray.direction) * enter;
    return true;
  }
  intersection = platform::Vector3(0);
  return false;
}

bool CameraTools::GetRayPlaneIntersection(platform::Vector3 normal, platform::Vector3 planePoint,
                                          const platform::Ray& ray, platform::Vector3& intersection) {
  return GetRayPlaneIntersection(platform::Plane(normal, planePoint), ray, intersection);
}

void CameraView::OnFirstFrame() {
  mCamera = GetComponent<platform::Camera>();
  mCameraTransform = &Transform();
  mOriPos = Transform().Position();
  mOriAng = Transform().EulerAnglesWorld();
  Compute();
}

void CameraView::OnFrame() {
  const platform::Transform* eye = mCameraTransform.Get();
  if (!eye) return;
  if (platform::ApproximatelyEqual(eye->Position(), mOriPos) &&
      platform::ApproximatelyEqual(eye->EulerAnglesWorld(), mOriAng)) {
    return;
  }
  Compute();
}

void CameraView::Compute() {
  if (const platform::Camera* camera = mCamera.Get()) {
    // The ground is the horizontal plane through the world origin. Without a camera component this
    // is skipped and mCorners stays as it was, absent at first.
    CameraTools::GetPlaneCorners(platform::vec::kUp, platform::Vector3(0), *camera, mCorners);
  }
}

}  // namespace HRX

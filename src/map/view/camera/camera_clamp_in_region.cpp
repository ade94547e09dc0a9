/*
 * Reads a ground polygon and turns a move across one of its edges into a slide along that edge.
 * Load wraps Read with the release of the file and the handling of damaged data. ClampAndSlide
 * walks the edges through GetSlideIntersection, which finds the crossing, projects the rest of the
 * move onto the edge and lets Clamp keep the result between the edge's ends. The geometry runs in
 * double and returns to float only for the result.
 */
#include "map/view/camera/camera_clamp_in_region.h"

#include <cmath>

#include "map/core/file/map_file_io.h"
#include "map/core/map_resource_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {
namespace {

// A fraction of the edge's or the move's length, not a distance: an edge 50 long also catches
// moves up to 5 beyond each end.
constexpr double kEndTolerance = 0.1;
constexpr double kOppositeTolerance = 1e-6;

Vector3d Flat(const Vector3d& v) { return Vector3d(v.x, 0, v.z); }

Vector3d FlatNormalized(double x, double z) {
  Vector3d v(x, 0, z);
  v.Normalize();
  return v;
}

}  // namespace

std::shared_ptr<CameraClampInRegion> CameraClampInRegion::Load(const std::string& dataPath) {
  std::shared_ptr<const platform::Bytes> bytes = MapModuleResourceMgr::LoadTextStream(dataPath);
  struct Release {
    const std::string& path;
    ~Release() { MapModuleResourceMgr::UnloadText(path); }
  } release{dataPath};
  if (!bytes) return nullptr;
  try {
    return Read(*bytes);
  } catch (const platform::Error& e) {
    platform::Console::Error("Camera look-at region " + dataPath + " is damaged and left out: " + e.what());
    return nullptr;
  }
}

std::shared_ptr<CameraClampInRegion> CameraClampInRegion::Read(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  reader.ReadI32();
  // A vertex takes 12 bytes, three float32 values.
  const std::int32_t count = MapFileIO::ReadCount(reader, 12);
  auto region = std::make_shared<CameraClampInRegion>();
  region->mRegionVertices.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const platform::Vector3 v = MapFileIO::ReadVector3(reader);
    region->mRegionVertices.emplace_back(v.x, v.y, v.z);
  }
  return region;
}

bool CameraClampInRegion::ClampAndSlide(const platform::Vector3& oldPos, const platform::Vector3& newPos,
                                        platform::Vector3& clampedPos) const {
  clampedPos = newPos;
  const std::size_t n = mRegionVertices.size();
  if (n == 0) return false;
  const Vector3d from(oldPos.x, oldPos.y, oldPos.z);
  const Vector3d to(newPos.x, newPos.y, newPos.z);
  for (std::size_t i = 0; i < n; ++i) {
    Vector3d hit;
    SlideInfo si;
    // The modulo closes the polygon: with 4 vertices the last edge runs from vertex 3 to vertex 0.
    if (GetSlideIntersection(from, to, mRegionVertices[i], mRegionVertices[(i + 1) % n], hit, si)) {
      clampedPos = {static_cast<float>(si.end.x), static_cast<float>(si.end.y), static_cast<float>(si.end.z)};
      return true;
    }
  }
  return false;
}

bool CameraClampInRegion::GetSlideIntersection(const Vector3d& oldPos, const Vector3d& newPos,
                                               const Vector3d& edgeStart, const Vector3d& edgeEnd,
                                               Vector3d& hitPoint, SlideInfo& si) {
  // The region lies on the ground: heights take no part.
  const Vector3d m = Flat(newPos - oldPos);
  const Vector3d e = Flat(edgeEnd - edgeStart);
  const Vector3d w = Flat(oldPos - edgeStart);
  // The edge turned by a quarter: an edge along +z gets the normal +x, which is inwards for
  // clockwise vertices.
  const Vector3d normal = FlatNormalized(e.z, -e.x);
  const double den = e.z * m.x - e.x * m.z;
  // Zero when the two are parallel or either has no length on the ground; the divisions below rely
  // on this return.
  if (den == 0) return false;
  // s is the position along the edge, t along the move. In (x, z), for the edge (0, 0) to (0, 10)
  // and the move (2, 5) to (-2, 7), den is -40, s 0.6 and t 0.5. The hit is (0, 6), and the
  // remaining move (-2, 1) slides it to (0, 7).
  const double s = (m.x * w.z - m.z * w.x) / den;
  const double t = (e.x * w.z - e.z * w.x) / den;
  auto inRange = [](double v) { return v >= -kEndTolerance && v <= 1 + kEndTolerance; };
  if (!inRange(s) || !inRange(t)) return false;
  hitPoint = oldPos + m * t;
  // A small t means the move starts on the edge. Heading along the edge or inwards is then free;
  // without this a view centre resting there would be caught again and again.
  if (std::abs(t) <= kEndTolerance && Vector3d::Dot(m.GetNormalized(), normal) >= 0) return false;
  const Vector3d along = e.GetNormalized();
  const Vector3d slide = hitPoint + along * Vector3d::Dot(Flat(newPos - hitPoint), along);
  si.start = hitPoint;
  si.end = Clamp(slide, edgeStart, edgeEnd);
  return true;
}

Vector3d CameraClampInRegion::Clamp(const Vector3d& p, const Vector3d& start, const Vector3d& end) {
  const Vector3d toStart = Flat(start - p).GetNormalized();
  const Vector3d toEnd = Flat(end - p).GetNormalized();
  // Seen from a point between the ends, the ends lie in opposite directions and the dot product is
  // -1. Otherwise the nearer vertex is returned as it is, with its own height.
  if (std::abs(Vector3d::Dot(toStart, toEnd) + 1) <= kOppositeTolerance) return p;
  return Flat(start - p).GetMagnitude() < Flat(end - p).GetMagnitude() ? start : end;
}

}  // namespace HRX::Map

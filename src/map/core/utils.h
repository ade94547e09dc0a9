// The world map's static toolbox. Two halves: the read and write primitives of the map's binary files (each read takes
// a reader at the value and leaves it behind it; each write appends exactly what the read expects), and the geometry,
// list, colour, hierarchy and path helpers the map code shares. The ground plane is XZ with y up: a 2D point (x, y)
// stands for (x, 0, y), and a ground rectangle's y axis is world z. Tolerances default to 0.0001.
//
// The readers check every count against the bytes left before they allocate: a negative count, or one larger than
// what the rest of the data could hold, raises FormatError; data that ends early raises IndexError.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/core/map_core_def.h"
#include "map/core/property_data.h"
#include "platform/core/binary_io.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace platform {
class Camera;
class Material;
class Object;
class SceneObject;
class Texture;
class Transform;
}  // namespace platform

namespace HRX::Map {

namespace config {
enum class GridType : std::int32_t;
class MapLayerData;
}  // namespace config

class IObstacle;
class MapLayerCoordinateConverter;
class MeshCfg;
class ModelLODGroupManager;
struct TriangleTypeSetting;
enum class PrefabOutlineType : std::int32_t;
enum LayerTypeMask : std::int32_t;
enum class CheckMapCollisionOperation : std::int32_t;

using platform::BinaryReader;
using platform::BinaryWriter;
using platform::Bounds;
using platform::Color;
using platform::Color32;
using platform::Quaternion;
using platform::Rect;
using platform::RectInt;
using platform::Vector2;
using platform::Vector2Int;
using platform::Vector3;
using platform::Vector4;

// The ground rectangle between two corners.
inline Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

class Utils {
 public:
  // ---- Read primitives ----

  // An int32 element count, refused when negative or when `minElementBytes` times it exceeds what is left.
  static std::int32_t ReadCount(BinaryReader& reader, std::size_t minElementBytes);
  // An int32 byte count and that much UTF-8; a count below 1 is the empty string. Invalid UTF-8 decodes to U+FFFD.
  static std::string ReadString(BinaryReader& reader);
  static Version ReadVersion(BinaryReader& reader);
  static Vector2 ReadVector2(BinaryReader& reader);
  static Vector3 ReadVector3(BinaryReader& reader);
  static Vector4 ReadVector4(BinaryReader& reader);
  static Quaternion ReadQuaternion(BinaryReader& reader);  // stored x, y, z, w
  static Color ReadColor(BinaryReader& reader);
  static Color32 ReadColor32(BinaryReader& reader);
  static Vector2Int ReadVector2Int(BinaryReader& reader);
  // Stored as minimum then maximum corner; a negative size stays negative.
  static Rect ReadRect(BinaryReader& reader);
  static RectInt ReadRectInt(BinaryReader& reader);
  // Stored as two corners in either order.
  static Bounds ReadBounds(BinaryReader& reader);

  static std::vector<std::int32_t> ReadIntArray(BinaryReader& reader);
  // No array (nullopt) for a count of 0.
  static std::optional<std::vector<float>> ReadFloatArray(BinaryReader& reader);
  static std::vector<std::uint16_t> ReadUInt16Array(BinaryReader& reader);
  static std::vector<bool> ReadBoolArray(BinaryReader& reader);
  static std::vector<std::string> ReadStringArray(BinaryReader& reader);
  static std::vector<Vector2> ReadVector2Array(BinaryReader& reader);
  static std::vector<Vector3> ReadVector3Array(BinaryReader& reader);
  static std::vector<Quaternion> ReadQuaternionArray(BinaryReader& reader);
  static std::vector<Color> ReadColorArray(BinaryReader& reader);
  static std::vector<Color32> ReadColor32Array(BinaryReader& reader);
  static std::vector<std::int32_t> ReadIntList(BinaryReader& reader) { return ReadIntArray(reader); }
  static std::vector<Vector3> ReadVector3List(BinaryReader& reader) { return ReadVector3Array(reader); }
  // Entries of a type outside PropertyType are a type and a name alone and are not kept.
  static PropertyDatas ReadProperties(BinaryReader& reader);
  // The int32 at the reader's position; the position stays.
  static std::int32_t PeekID(BinaryReader& reader);

  // ---- Write primitives ----

  // A missing or empty string is the four bytes 00 00 00 00.
  static void WriteString(BinaryWriter& writer, std::string_view text);
  static void WriteVersion(BinaryWriter& writer, const Version& version);
  static void WriteVector2(BinaryWriter& writer, const Vector2& v);
  static void WriteVector3(BinaryWriter& writer, const Vector3& v);
  static void WriteVector4(BinaryWriter& writer, const Vector4& v);
  static void WriteQuaternion(BinaryWriter& writer, const Quaternion& q);
  static void WriteColor(BinaryWriter& writer, const Color& c);
  static void WriteColor32(BinaryWriter& writer, const Color32& c);
  static void WriteVector2Int(BinaryWriter& writer, const Vector2Int& v);
  static void WriteRect(BinaryWriter& writer, const Rect& r);
  static void WriteRectInt(BinaryWriter& writer, const RectInt& r);
  static void WriteBounds(BinaryWriter& writer, const Bounds& b);
  static void WriteIntArray(BinaryWriter& writer, std::span<const std::int32_t> values);
  static void WriteFloatArray(BinaryWriter& writer, const std::optional<std::vector<float>>& values);
  static void WriteFloatArray(BinaryWriter& writer, std::span<const float> values);
  static void WriteUInt16Array(BinaryWriter& writer, std::span<const std::uint16_t> values);
  static void WriteBoolArray(BinaryWriter& writer, const std::vector<bool>& values);
  static void WriteStringArray(BinaryWriter& writer, std::span<const std::string> values);
  static void WriteVector2Array(BinaryWriter& writer, std::span<const Vector2> values);
  static void WriteVector3Array(BinaryWriter& writer, std::span<const Vector3> values);
  static void WriteQuaternionArray(BinaryWriter& writer, std::span<const Quaternion> values);
  static void WriteColorArray(BinaryWriter& writer, std::span<const Color> values);
  static void WriteColor32Array(BinaryWriter& writer, std::span<const Color32> values);
  static void WriteIntList(BinaryWriter& writer, std::span<const std::int32_t> values) {
    WriteIntArray(writer, values);
  }
  static void WriteVector3List(BinaryWriter& writer, std::span<const Vector3> values) {
    WriteVector3Array(writer, values);
  }
  static void WriteProperties(BinaryWriter& writer, const PropertyDatas& properties);
  // Writes `data` at absolute `position` and leaves the next write where it would have gone without the jump.
  static void WriteAndJump(BinaryWriter& writer, std::int64_t position, std::int32_t data);
  static void WriteAndJump(BinaryWriter& writer, std::int64_t position, std::int64_t data);

  // The box of two corners in either order.
  static Bounds CreateBounds(const Vector3& a, const Vector3& b);

  // ---- Generic helpers ----

  // Fisher-Yates with the run's shared random source.
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    auto& random = platform::Random::Shared();
    const auto count = static_cast<std::int32_t>(list.size());
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t j = random.Range(i, count);
      std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
  }

  // The elements as obstacles, in order.
  template <typename T>
  static std::vector<IObstacle*> ToObstacleList(std::span<T* const> list) {
    std::vector<IObstacle*> obstacles;
    obstacles.reserve(list.size());
    for (T* element : list) obstacles.push_back(element);
    return obstacles;
  }
  template <typename T>
  static std::vector<IObstacle*> ToObstacleList(const std::vector<T*>& list) {
    return ToObstacleList(std::span<T* const>(list));
  }

  // ---- Tolerant comparisons ----
  static constexpr float kDefaultEsp = 0.0001f;
  static bool Approximately(float a, float b, float esp = kDefaultEsp);
  static bool GE(float a, float b, float esp = kDefaultEsp);
  static bool LE(float a, float b, float esp = kDefaultEsp);
  static bool GT(float a, float b, float esp = kDefaultEsp);
  static bool LT(float a, float b, float esp = kDefaultEsp);
  // The strict tests of GT and LT under another name; no default tolerance.
  static bool GTE(float a, float b, float esp);
  static bool LTE(float a, float b, float esp);
  static bool Approximately(const Vector3& a, const Vector3& b, float esp = kDefaultEsp);
  // The engine's own float equality: |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float), so near
  // zero only a difference of a few denormals counts as none.
  static bool EngineApproximately(float a, float b);

  // ---- Easing from s to e; t is not clamped ----
  static float EaseInQuad(float s, float e, float t);
  static float EaseInCubic(float s, float e, float t);
  static float EaseInQuart(float s, float e, float t);
  static float EaseInQuint(float s, float e, float t);
  static float EaseOutQuad(float s, float e, float t);
  static float EaseOutCubic(float s, float e, float t);
  static float EaseOutQuart(float s, float e, float t);
  // At t = 1 this stops 2^-10 short of e.
  static float EaseOutExpo(float s, float e, float t);

  // ---- Rectangles and boxes ----
  static Bounds TransformBounds(const Bounds& box, const platform::Matrix4& mat);
  static Bounds TransformBounds(const Bounds& box, const platform::Transform& transform);
  static Bounds TransformBounds(const Bounds& box, const Vector3& position, const Vector3& scale,
                                const Quaternion& rotation);
  static Rect TransformRect(const Rect& rect, const Vector3& position, const Vector3& scale,
                            const Quaternion& rotation);
  static Rect TransformRect(const Rect& rect, const platform::Transform& transform);
  // Edges included.
  static bool FullContains(const Rect& a, const Rect& b);
  // Starts from the zero box at the origin, so the result always holds the origin.
  static Bounds CreateBounds(std::span<const Vector3> vertices);
  // Starts from +-10000000 per axis; an empty polygon gives extents of -10000000.
  static Bounds CreateBoundsOfPolygon(const std::vector<Vector3>& polygon);
  static Bounds RectToBounds(const Rect& r);
  static Rect BoundsToRect(const Bounds& b);
  // Touching edges overlap.
  static bool RectOverlap(const Rect& a, const Rect& b);
  static bool RectOverlap(float minXA, float minYA, float maxXA, float maxYA, float minXB, float minYB, float maxXB,
                          float maxYB);
  static bool RectIntOverlap(const RectInt& a, const RectInt& b);
  // Strict: touching rectangles do not intersect. `intersection` is the overlap, or all zero.
  static bool GetRectIntersection(const Rect& a, const Rect& b, Rect& intersection);
  static Rect ExpandRect(const Rect& r, float size);
  static bool RectEmpty(const Rect& r);
  static Rect CalculateRect(std::span<const Vector3> points);
  static bool PointInRect2D(const Vector2& p, const Vector2& rectMin, const Vector2& rectMax);
  static bool IsInBlock(const Vector3& pos, int x, int y, float blockSize);
  static bool IsHitRectangle(const Vector3& pos, const Vector3& center, float radius);
  static Vector3 ClampPoint(const Vector3& p, const Vector3& min, const Vector3& max);
  static void ClampToRange(std::vector<Vector3>* polygon, float minX, float minZ, float maxX, float maxZ);

  // ---- Intersection and distance in the plane ----
  // Points on the edges a-c and b-c are inside, points on a-b are not; a degenerate triangle holds nothing.
  static bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c);
  // Touching counts; the vertices must be counter-clockwise.
  static bool TriangleCircleIntersection2D(float centerX, float centerY, float radius,
                                           std::span<const Vector2> vertices);
  static bool TriangleRectangleIntersection2D(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY, float v0X,
                                              float v0Y, float v1X, float v1Y, float v2X, float v2Y);
  // A segment wholly inside the rectangle does not cross it.
  static bool LineRectIntersectionTest(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                       const Vector2& rectMax);
  static bool LineLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  // True only when the segment enters the rectangle from outside; `point` is the entry point (written always).
  static bool GetLineRectIntersection(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                      const Vector2& rectMax, Vector2& point);
  // Start points count, end points do not; parallel segments never intersect.
  static bool SegmentSegmentIntersectionTest(const Vector2& aStart, const Vector2& aEnd, const Vector2& bStart,
                                             const Vector2& bEnd);
  // Whether one circle lies inside the other (the difference of the radii, not their sum).
  static bool IsCircleCircleOverlap(float x1, float z1, float r1, float x2, float z2, float r2);
  static bool IsRectCircleIntersected(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY, float circleX,
                                      float circleY, float circleRadius);
  // The radius takes no part: the distance from the circle's centre to the rectangle.
  static float GetRectToCircleDistance(const Vector2& rectCenter, const Vector2& rectSize, const Vector2& circleCenter,
                                       float circleRadius);
  // Distance to the infinite line through s and e; `inBetween` tells whether the point projects onto the segment.
  static float GetPointToSegmentDistance(const Vector3& point, const Vector3& s, const Vector3& e, bool& inBetween);
  // Where to insert a vertex near `localPos` into a closed polygon.
  static int FindNearestEdgeDistance(const Vector3& localPos, const std::vector<Vector3>& polygonVertices);
  // Where to insert a vertex near `localPos` into a closed (`loop`) or open polyline.
  static int FindNearestEdgeDistance(const Vector3& localPos, std::span<const Vector3> polygonVertices, bool loop);
  static bool IsConvexHullFullOutsideOfCircle(std::span<const Vector3> polygon, const Vector3& center, float radius);
  static bool IsConvexHullFullInsideOfCircle(std::span<const Vector3> polygon, const Vector3& center, float radius);
  static bool IsPolygonFullInsideOfPolygon(std::span<const Vector3> innerRegion, std::span<const Vector3> outerRegion);
  static Vector3 CalculateBaryCentricCoord(float x0, float z0, float x1, float z1, float x2, float z2, float px,
                                           float pz);
  static bool IsPolygonCW(std::span<const Vector3> closedPolygon);
  static float HeightToViewDistance(float xRot, float height);

  // ---- Projection from the screen and the camera onto the ground ----
  // Where the camera's ray through the screen point meets the plane y = planeHeight (also behind the camera); zero
  // without a camera or for a ray parallel to the plane.
  static Vector3 FromScreenToWorldPosition(const Vector3& screenPos, const platform::Camera* camera,
                                           float planeHeight = 0);
  static Vector3 FromViewportToWorldPosition(const Vector3& viewportPos, const platform::Camera& camera);
  // The screen point in the world as an orthographic camera of that size sees it; the camera's size is restored.
  static Vector3 FromScreenToWorldPosition2D(const Vector3& screenPos, platform::Camera* camera,
                                             float orthographicSize);
  // The larger ground extent of the screen's corners, as a square.
  static Vector2 GetViewportSizeFromScreen(const platform::Camera& camera);
  static Vector3 GetDirectionVectorFromScreenPoint(const platform::Camera& camera, float fov,
                                                   const Vector2& screenPoint);
  // The ground rectangle under a screen rectangle; all zero unless all four corner rays hit the ground ahead.
  static Rect GetXZPlaneRect(const Rect& screenRect, const platform::Camera& camera);
  // The width of the current map's first camera's near plane at that field of view (degrees); 1 without a current map
  // or camera.
  static float CalculateViewportWidth(float fov);

  // ---- Angles ----
  // Degrees between two 2D directions; a zero direction acts as the zero vector (90 degrees).
  static float GetAngleBetween(const Vector2& dir0, const Vector2& dir1);
  // Signed degrees, positive when A.z * B.x - A.x * B.z > 0.
  static float Angle(const Vector3& dirA, const Vector3& dirB);
  // A positive angle turns +z towards +x.
  static Vector3 RotateY(const Vector3& dir, float angle);

  // ---- Scalars, keys, lists and grids ----
  static constexpr float gScaleFactor = 10000;
  static float MapTo(float a, float oldMin, float oldMax, float newMin, float newMax);
  static Vector2Int ClampCoordinate(const Vector2Int& coord, int rows, int cols);
  // One addition for a negative x (no remainder): Mod(-7, 5) is -2.
  static int Mod(int x, int y);
  static std::int32_t MakeInt32Key(std::int32_t a, std::int32_t b);
  static std::int64_t MakeInt64Key(std::int32_t a, std::int32_t b);
  static std::int32_t F2I(float v);
  static float I2F(std::int32_t v);
  static std::int32_t UpScale(float v);
  static double DownScale(std::int64_t v);
  static bool IsPOT(int v);
  static Vector2Int CalculateSmallestPOTTextureSize(int totalPixelsCount);
  // Flattened with the first dimension outermost.
  static std::vector<std::int16_t> ConvertToShortGrids(std::span<const std::int32_t> grids);
  static std::vector<std::uint8_t> ConvertToByteGrids(std::span<const std::int32_t> grids);
  static bool ParseFloat(std::optional<std::string_view> text, float& val);
  static bool ParseInt(std::optional<std::string_view> text, int& val);
  static std::string IntArrayToStringList(std::span<const std::int32_t> values);
  // Elements of a not in b, in a's order, duplicates of a kept.
  template <typename T>
  static std::vector<T> Substract(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    for (const T& v : a) {
      if (std::find(b.begin(), b.end(), v) == b.end()) out.push_back(v);
    }
    return out;
  }
  static Vector3 Abs(const Vector3& v);
  static Vector2 ToVector2(const Vector3& v) { return {v.x, v.z}; }
  static Vector3 ToVector3(const Vector2& v) { return {v.x, 0, v.y}; }
  static std::vector<Vector3> ToVector3List(std::span<const Vector3> values) { return {values.begin(), values.end()}; }
  static std::vector<std::int32_t> ToIntList(std::span<const std::int32_t> values) {
    return {values.begin(), values.end()};
  }
  // A copy whose capacity is its count.
  template <typename T>
  static std::vector<T> CalculateCopy(const std::vector<T>& list) {
    std::vector<T> copy;
    copy.reserve(list.size());
    copy.insert(copy.end(), list.begin(), list.end());
    return copy;
  }
  static std::vector<Vector3> ConvertToVector3List(std::span<const Vector2> list);
  static std::vector<Vector2> ConvertToVector2List(std::span<const Vector3> list);
  template <typename T>
  static void ReverseList(std::vector<T>& list) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count / 2; ++i) std::swap(list[i], list[count - 1 - i]);
  }
  template <typename T>
  static std::vector<T> GetReverseList(const std::vector<T>& polygon) {
    return std::vector<T>(polygon.rbegin(), polygon.rend());
  }
  static Vector3 CalculateCentroid(std::span<const platform::SceneObject* const> objects);
  static Vector2 CalculateCentroid(std::span<const Vector2> vertices);
  static Vector3 CalculateCentroid(std::span<const Vector3> vertices);
  static int FindVertex(std::span<const Vector3> vertices, const Vector3& v, float esp);
  static int FindVertexXZ(std::span<const Vector3> vertices, const Vector3& v, float esp);
  static int FindOrAddVertex(std::vector<Vector3>& vertices, const Vector3& v, float esp, bool& added);

  // ---- Colours ----
  // "RRGGBB" in hexadecimal; a pair that does not parse gives 0; alpha 255. Needs at least six characters.
  static Color32 ConvertToColor32(std::string_view text);
  // Lower-case "rrggbb".
  static std::string FormatColorRGBStr(const Color32& color);
  static std::vector<Color> Color32ToColorArray(std::span<const Color32> input);
  static std::vector<Color32> ColorToColor32Array(std::span<const Color> input);
  static bool IsAlphaFormat(int format) { return false; }

  // ---- Materials and assets ----
  // The texture properties the material holds.
  static std::vector<std::string> GetTexturePropertyNames(const platform::Material* material);
  // Copies every value of `src` into `target` but keeps the target's own river mask texture.
  static void CopyRiverMaterial(const platform::Material* src, platform::Material* target);
  // A new texture of targetX by targetY holding the picture drawn scaled into a render target of that size; the
  // caller owns it. Needs the display to draw with (raises MissingObject without one).
  static platform::Texture& ResizeTexture(platform::Texture& texture2D, int targetX, int targetY);
  // A new scene object showing `text` in the world (WorldText over a mesh renderer with the default font's
  // material, whose render queue becomes `renderQueue`), tilted xRot degrees about x; the caller owns it.
  static platform::SceneObject& CreateTextGameObject(const std::string& name, const std::string& text,
                                                     const Color& color, int fontSize = 32, float xRot = 70,
                                                     int renderQueue = 3100);
  // Assets are not found by id in the client.
  static platform::Object* GetAssetFromGuid(std::string_view guid) { return nullptr; }
  static std::string GetAssetGuid(const platform::Object* assetObject) { return {}; }
  // True when the folder, which must exist, holds no files and no folders.
  static bool IsFolderEmpty(const std::string& folder);
  static void ClearFolderContent(const std::string& dir) {}

  // ---- Scene hierarchy ----
  static void SetLayerRecursively(platform::SceneObject* go, int layerNumber);
  static void DestroyObject(platform::SceneObject* obj);
  static void HideGameObject(platform::SceneObject* gameObject) {}
  static platform::Transform& GetRootTransform(platform::Transform& t);
  // Depth first, the object before its children; null for an empty name.
  static platform::SceneObject* FindGameObject(platform::SceneObject* obj, std::string_view name);
  static bool IsChild(const platform::Transform& root, const platform::Transform& child);
  static bool IsDescendant(const platform::Transform& t, std::span<platform::SceneObject* const> nodes);
  static std::string GetHierarchyPath(const platform::Transform& t);
  static bool SameHierarchy(const platform::Transform& a, const platform::Transform& b);
  static bool IsTransformIdentity(const platform::SceneObject& gameObject);
  static bool IsNotDefaultRotationOrScale(const Quaternion& rotation, const Vector3& scale);

  // ---- Paths and names; an extension starts at the first "." ----
  static std::string GetFolderPath(std::string_view path);
  static std::string GetPathName(std::string_view path, bool includeExtension);
  static std::string GetExtension(std::string_view path);
  static std::string RemoveExtension(std::string_view path);
  static std::string GetNameWithLOD(std::string_view path, bool includeExtension);
  // The number of a path ending in "_lod" and digits; -1 for any other path.
  static int GetPrefabNameLOD(std::string_view prefabPath);
  // The level-0 asset path of the current map's model template with that id; nothing without a map or a template.
  static std::optional<std::string> GetModelTemplatePath(std::int32_t modelTemplateID);
  static std::string ConvertToEngineAssetsPath(std::string_view path);
  static std::string TryToGetValidConfigFilePath() { return {}; }
  static std::string ConvertToServerTypeName(PropertyType propType);

  // ---- Map-specific builders ----
  // A new converter for the grid type; null for a type the map does not know.
  static std::unique_ptr<MapLayerCoordinateConverter> GetMapLayerCoordinateConverter(config::GridType shape);
  // One model LOD group per group of the layer record, in record order, with the record's id, level, combine flag and
  // leader; an empty manager for a record without groups.
  static std::unique_ptr<ModelLODGroupManager> CreateLODGroupManager(const config::MapLayerData& layerData);
  static constexpr std::uint16_t kMaxTriangleTypeID = 2000;
  // The walkable state of each triangle type, indexed by type id, from the first triangle of each type; nothing for
  // no triangles. Types above kMaxTriangleTypeID get no entry, and neither do triangles beyond the list of states.
  static std::optional<std::vector<std::optional<TriangleTypeSetting>>> CreateTriangleTypeSettings(
      std::span<const std::uint16_t> triangleTypes, const std::vector<bool>& triangleStates);

  // ---- Obstacles (map/core/obstacles/obstacle.h) ----
  class ObstacleProxy;
  // One list of outline points per obstacle, in order; the shrink radius takes no part.
  static std::vector<std::vector<Vector3>> CreatePolygonsFromObstacles(std::span<IObstacle* const> obstacles,
                                                                       PrefabOutlineType type,
                                                                       float borderLineShrinkRadius);
  // The outline gatherers over the current map's layers. The obstacles of the model layer of that name: one proxy
  // per outline of each object's model template, offset by the object's position; empty for an absent layer or
  // one of another class.
  static std::vector<ObstacleProxy> GetModelLayerObstacles(const std::string& name);
  // The obstacles of the railway layer: one proxy per collider outline, offset zero.
  static std::vector<ObstacleProxy> GetRailwayLayerObstacles();
  // The collision layer gives no obstacles.
  static std::vector<ObstacleProxy> GetCollisionLayerObstacles(PrefabOutlineType outlineType,
                                                               CheckMapCollisionOperation operation,
                                                               bool treatSpecialRegionAsObstacle,
                                                               bool ignoreSpecialRegionOfAreaType0);
  // Obstacles and navigation meshes are made by the map editing tool, not at run time: both answer none.
  static std::optional<std::vector<ObstacleProxy>> CreateObstacles(LayerTypeMask typeMask, bool useLayerOffset,
                                                                   PrefabOutlineType type,
                                                                   CheckMapCollisionOperation operation,
                                                                   bool treatSpecialRegionAsObstacle,
                                                                   bool ignoreSpecialRegionsWithAreaType0);
  static std::shared_ptr<MeshCfg> CreateNavMesh(LayerTypeMask typeMask, std::int32_t xTileCount,
                                                std::int32_t yTileCount, PrefabOutlineType type, bool useDelaunay,
                                                NavigationCreateMode createMode, bool treatSpecialRegionAsObstacle,
                                                bool oceanAreaWalkable, float radius = 0, float minimumAngle = 100,
                                                float maximumArea = 180000);
};

}  // namespace HRX::Map

/*
 * Lays the rails out once in the constructor, as ground segments with one slot per piece, then
 * decides for a viewport which pieces are active. OnAddObjectData files a rail piece in the slot
 * its two indices name, and OnRemoveObjectData takes it out again, because slots and tunnels are
 * plain pointers. UpdateViewport intersects the circle around the viewport with the segments,
 * turns the stretch into a slot range, marks those pieces and compares the marks with
 * mVisibleObjects. Segments and slot lists share the rail index, so both must be built in the same
 * order.
 */
#include "map/layers/railway/railway_layer_data.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/core/scale/keep_scale.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// A leader's bounds: the whole map, whatever its size.
const platform::Rect kLeaderBounds{0, 0, 10000, 10000};
constexpr float kShortestRail = 0.00001f;
constexpr std::size_t kScratchCapacity = 100;
// More pieces than any railway has: a record that asks for more is damaged.
constexpr double kMostPieces = 1000000;

// Pieces per rail; none where no piece length or rail length is given. Each rail takes a slot list and a segment
// even without pieces, so the rails count against the bound as one slot each at least.
std::size_t SlotCount(const RailInfo& info) {
  // Rounding up gives a cut-off last piece a slot of its own: 95 m of rail in 10 m pieces takes 10
  // slots. The test keeps a zero length out of the division.
  const bool measured = info.railPrefabLength > 0 && info.railTotalLength > 0;
  const double slots = measured ? std::ceil(static_cast<double>(info.railTotalLength) / info.railPrefabLength) : 0;
  // The comparison is negated so that a product that is not a number is refused too. Four rails of
  // 250000 pieces just pass; 250001 each raise the error.
  if (!(std::max(slots, 1.0) * std::max(info.railCount, 1) <= kMostPieces)) {
    throw platform::FormatError(platform::Format("the railway would take {0} pieces of {1} m on each of its {2} rails",
                                                 slots, info.railPrefabLength, info.railCount));
  }
  return static_cast<std::size_t>(slots);
}

}  // namespace

// IsInViewRange reads these bounds, so a leader added outside loading is shown at once if the
// viewport meets the big rectangle, however far off its own piece lies.
platform::Rect RailObjectData::GetBounds() const { return mIsGroupLeader ? kLeaderBounds : ModelData::GetBounds(); }

RailwayLayerData::RailwayLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                                   std::unique_ptr<ModelLODGroupManager> groupManager,
                                   const KeepScaleConfig* scaleConfig, const RailInfo& info)
    : MapObjectLayerData(header, std::move(lodConfig), std::move(groupManager)),
      mRailWidth(info.railWidth),
      mRailCount(std::max(info.railCount, 0)),
      mRailTotalLength(info.railTotalLength),
      mRailPrefabLength(info.railPrefabLength),
      mRailwayCenter(info.railwayCenter) {
  // Both lists are scratch space for UpdateViewport, emptied after each pass but kept as members
  // so their storage is reused.
  mNextVisibleObjects.reserve(kScratchCapacity);
  mNextInvisibleObjects.reserve(kScratchCapacity);
  if (scaleConfig) mScaleUpdater = std::make_unique<KeepScaleUpdater>(std::vector<const KeepScaleConfig*>{scaleConfig});
  // Runs before the loop, so an oversized record raises its error before a slot list is allocated.
  const std::size_t slots = SlotCount(info);
  // On the ground a Vector2 holds world x in x and world z in y; the height is dropped.
  const platform::Vector2 centre{mRailwayCenter.x, mRailwayCenter.z};
  for (std::int32_t rail = 0; rail < mRailCount; ++rail) {
    mRailwayObjects.emplace_back(slots, nullptr);
    // With four rails the angles are 180, 270, 360 and 450 degrees. Rail 0 therefore points along
    // negative x: from a centre at 0 with a length of 100 it ends at x = -100.
    const platform::Vector3 along = GetRailRotation(GetRailAngle(rail, mRailCount)) * platform::Vector3(1, 0, 0);
    const platform::Vector3 end3 = mRailwayCenter + along * mRailTotalLength;
    LineSegment segment{centre, {end3.x, end3.z}, {0, 0}};
    const platform::Vector2 d = segment.end - segment.start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A rail too short to divide by keeps the direction (0, 0), which
    // GetCircleLineSegmentIntersection recognises and rejects.
    if (length >= kShortestRail) segment.dir = d / length;
    mRailSegments.push_back(segment);
  }
}

RailwayLayerData::~RailwayLayerData() = default;

void RailwayLayerData::OnDestroy() {
  mTunnels.clear();
  mRailwayObjects.clear();
  mNextVisibleObjects.clear();
  mNextInvisibleObjects.clear();
  MapObjectLayerData::OnDestroy();
}

// The count must be above zero. The constructor keeps to this by calling it only inside the loop
// over the rails.
float RailwayLayerData::GetRailAngle(std::int32_t rail, std::int32_t count) {
  return 360.0f / static_cast<float>(count) * static_cast<float>(rail) + 180;
}

platform::Quaternion RailwayLayerData::GetRailRotation(float angle) { return platform::Euler(0, angle, 0); }

// Uses the ground distance only, not the direction, so the point is taken to lie on a rail. With
// 10 m pieces a point 25 m from the centre gives 2, and so does one at exactly 20 m. The piece
// length must be above zero.
std::int32_t RailwayLayerData::GetRailSegmentIndex(const platform::Vector3& worldPosition, float pieceLength) const {
  const double dx = static_cast<double>(worldPosition.x) - mRailwayCenter.x;
  const double dz = static_cast<double>(worldPosition.z) - mRailwayCenter.z;
  return platform::FloorToInt(std::sqrt(dx * dx + dz * dz) / pieceLength);
}

bool RailwayLayerData::IsInViewRange(const MapObjectData& object, const platform::Rect& rect) {
  return QuadTreeIntersectionTest::IntersectCondition(object.GetBounds(), rect);
}

void RailwayLayerData::OnAddObjectData(MapObjectData* object) {
  Map* map = Map::currentMap();
  // While loading, or without a current map, objects come out inactive and a later viewport update
  // has to show them.
  const bool active = !isLoading && map && IsInViewRange(*object, map->viewport);
  if (auto* piece = dynamic_cast<RailObjectData*>(object)) {
    if (piece->type() == RailObjectType::Tunnel) {
      mTunnels.push_back(piece);
    } else if (piece->railIndex() >= 0 && piece->railIndex() < mRailCount) {
      auto& slots = mRailwayObjects[static_cast<std::size_t>(piece->railIndex())];
      const std::int32_t slot = piece->segmentIndex();
      // A piece with an index out of range gets no slot, so Mark never reaches it. A second piece
      // for the same slot replaces the first, which the next full update then hides if it was
      // visible.
      if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size()) slots[static_cast<std::size_t>(slot)] = piece;
    }
  }
  // An object that comes out active outside loading is shown at once: later updates only act on changes, so it
  // would otherwise stay without a view while it stays in view.
  if (active) {
    SetObjectActiveFromAction(object, true, mCurrentLOD);
  } else {
    SetObjectActiveImpl(object, false);
  }
  SetObjectScale(object);
}

// UpdateViewport follows the slot pointers without a lookup, so a piece that leaves the layer must
// leave its slot or the tunnel list as well.
void RailwayLayerData::OnRemoveObjectData(MapObjectData* object) {
  auto* piece = dynamic_cast<RailObjectData*>(object);
  if (!piece) return;
  if (piece->type() == RailObjectType::Tunnel) {
    mTunnels.erase(std::remove(mTunnels.begin(), mTunnels.end(), piece), mTunnels.end());
    return;
  }
  if (piece->railIndex() < 0 || piece->railIndex() >= mRailCount) return;
  auto& slots = mRailwayObjects[static_cast<std::size_t>(piece->railIndex())];
  const std::int32_t slot = piece->segmentIndex();
  // Only its own slot: a later piece that took the slot stays.
  if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size() && slots[static_cast<std::size_t>(slot)] == piece) {
    slots[static_cast<std::size_t>(slot)] = nullptr;
  }
}

void RailwayLayerData::SetObjectScale(MapObjectData* object) {
  if (!mScaleUpdater) return;
  float scale = mScaleUpdater->currentScaleFactor();
  // A factor of 0 counts as not worked out yet and is computed now; if it is still 0, the object
  // keeps the scale it has.
  if (scale == 0) scale = mScaleUpdater->UpdateObjectScaleAtHeight();
  if (scale != 0) SetScale(object, scale);
}

void RailwayLayerData::SetScale(MapObjectData* object, float scale) {
  // Only z takes the factor. x and y are set to 1, replacing what the object had there.
  object->SetScale({1, 1, scale});
  NotifyScaleChange(object);
}

void RailwayLayerData::RefreshObjectsInViewport() {
  if (Map* map = Map::currentMap()) UpdateViewport(map->viewport, 0);
}

bool RailwayLayerData::GetCircleLineSegmentIntersection(const platform::Vector2& centre, float radius,
                                                        const LineSegment& rail, float& start, float& end) const {
  start = 0;
  end = 0;
  const platform::Vector2 s = rail.start;
  const platform::Vector2 d = rail.dir;
  const platform::Vector2 toCentre = centre - s;
  const float along = glm::dot(toCentre, d);
  // The part of toCentre at right angles to the rail; its squared length is compared, which saves
  // a root.
  const platform::Vector2 off = toCentre - d * along;
  const float reach = mRailWidth / 2 + radius;
  if (glm::dot(off, off) > reach * reach) return false;
  const float a = glm::dot(d, d);
  if (a <= 0) return false;  // a rail without length has no stretch to show
  // Solves for the points s + d * t at the radius from the centre; d has unit length, so t is in
  // metres. For a rail from (0, 0) along (1, 0) and a circle at (20, 3) with radius 5, b is -40, k
  // is 384 and the discriminant 64, giving t1 = 16 and t2 = 24.
  const float b = 2 * glm::dot(s - centre, d);
  const float k = glm::dot(s - centre, s - centre) - radius * radius;
  const float discriminant = b * b - 4 * a * k;
  if (discriminant < 0) return false;
  const float root = std::sqrt(discriminant);
  const float t1 = (-b - root) / (2 * a);
  const float t2 = (-b + root) / (2 * a);
  const float length = mRailTotalLength;
  const auto within = [length](float t) { return t >= 0 && t <= length; };
  // Accepts a circle that enters or leaves within the rail, or covers it from end to end. If both
  // crossings lie beyond the same end, the rail is missed. Crossings at -3 and 12 on a 100 m rail
  // become the stretch 0 to 12.
  if (!within(t1) && !within(t2) && !(t1 <= 0 && t2 >= length)) return false;
  start = std::clamp(t1, 0.0f, length);
  end = std::clamp(t2, 0.0f, length);
  return true;
}

// An active piece is only flagged, which spares it from the hide list; an inactive one is queued
// to be shown. Null stands for an empty slot.
void RailwayLayerData::Mark(RailObjectData* piece) {
  if (!piece) return;
  if (piece->IsObjActive()) {
    piece->visibilityValue = 1;
  } else {
    mNextVisibleObjects.push_back(piece);
  }
}

bool RailwayLayerData::UpdateViewport(const platform::Rect& viewport, float zoom) {
  if (!mShowTunnels) {
    mShowTunnels = true;
    // Walks a copy, because showing a tunnel calls out and OnRemoveObjectData may erase from
    // mTunnels meanwhile.
    const std::vector<RailObjectData*> tunnels = mTunnels;
    for (RailObjectData* tunnel : tunnels) {
      if (GetObjectData(tunnel->GetEntityID()) == tunnel) SetObjectActive(tunnel, true, mCurrentLOD);
    }
  }
  bool lodChanged = false;
  if (!Tolerance::EngineApproximately(zoom, mLastZoom)) {
    mLastZoom = zoom;
    lodChanged = SetZoom(zoom);
  }
  // Comes after the zoom step, so a change of zoom alone still switches and reports the level.
  if (viewport == mLastViewport) return lodChanged;

  const platform::Vector2 centre = viewport.Center();
  // Half the diagonal, so the circle reaches the corners: a viewport of 60 by 80 gives 50. Pieces
  // somewhat outside its sides are therefore shown too.
  const float radius =
      std::sqrt(viewport.width / 2 * (viewport.width / 2) + viewport.height / 2 * (viewport.height / 2));
  for (std::size_t rail = 0; rail < mRailSegments.size(); ++rail) {
    auto& slots = mRailwayObjects[rail];
    // Slots exist only where the piece length is above zero, so this also protects the divisions
    // below and the call to front().
    if (slots.empty()) continue;
    const auto lastSlot = static_cast<std::int32_t>(slots.size()) - 1;
    float start = 0;
    float end = 0;
    if (GetCircleLineSegmentIntersection(centre, radius, mRailSegments[rail], start, end)) {
      const std::int32_t first = std::clamp(platform::FloorToInt(start / mRailPrefabLength), 0, lastSlot);
      // Rounding up takes in one piece beyond the stretch. With 10 m pieces, 16 to 24 gives slots
      // 1 to 3, although slot 2 already reaches 30 m.
      const std::int32_t last = std::clamp(platform::CeilToInt(end / mRailPrefabLength), 0, lastSlot);
      for (std::int32_t slot = first; slot <= last; ++slot) Mark(slots[static_cast<std::size_t>(slot)]);
    }
    Mark(slots.front());
  }
  // Only collects, so the view is not called while this map is being walked. Flags go back to 0
  // for the next update, and the type test keeps tunnels off the hide list.
  for (const auto& [objectID, object] : mVisibleObjects) {
    auto* piece = dynamic_cast<RailObjectData*>(object);
    if (!piece) continue;
    if (piece->visibilityValue != 1 && piece->type() == RailObjectType::Rail) mNextInvisibleObjects.push_back(piece);
    piece->visibilityValue = 0;
  }
  // Showing and hiding call out to the view; the lists are emptied whatever a callee raises, and a piece the callee
  // takes out of the layer meanwhile is passed over.
  struct Clear {
    std::vector<RailObjectData*>& a;
    std::vector<RailObjectData*>& b;
    ~Clear() {
      a.clear();
      b.clear();
    }
  } clear{mNextInvisibleObjects, mNextVisibleObjects};
  for (RailObjectData* piece : mNextInvisibleObjects) {
    if (GetObjectData(piece->GetEntityID()) == piece) SetObjectActive(piece, false, mCurrentLOD);
  }
  for (RailObjectData* piece : mNextVisibleObjects) {
    if (GetObjectData(piece->GetEntityID()) == piece) SetObjectActive(piece, true, mCurrentLOD);
  }
  // Stored last: if a callee raises, the same viewport is worked through again on the next call.
  mLastViewport = viewport;
  return lodChanged;
}

}  // namespace HRX::Map

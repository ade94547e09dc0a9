// The data of the railway layer: a star of straight rails from one centre outwards, each cut into equal pieces, and
// tunnel pieces. It culls by geometry instead of a quad tree: each rail is a segment, and the pieces of the stretch
// of it that lies inside the circle around the viewport are shown; the first piece of every rail and every tunnel are
// always shown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/layers/layer_record_types.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_layer_data.h"

namespace HRX::Map {

class KeepScaleConfig;
class KeepScaleUpdater;

class RailObjectData : public ModelData {
 public:
  RailObjectData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                 const platform::Quaternion& rotation, const platform::Vector3& scale, ModelTemplate* modelTemplate,
                 RailObjectType type, bool isGroupLeader, std::int32_t groupID, std::int32_t railIndex,
                 std::int32_t segmentIndex)
      : ModelData(id, flag, position, rotation, scale, modelTemplate, true),
        mType(type),
        mIsGroupLeader(isGroupLeader),
        mLODGroupID(groupID),
        mRailIndex(railIndex),
        mSegmentIndex(segmentIndex) {}

  std::int32_t GetModelLODGroupID() const override { return mLODGroupID; }
  // A group's leader stands for the whole group, so it counts as seen from everywhere on the map.
  platform::Rect GetBounds() const override;

  RailObjectType type() const { return mType; }
  bool isGroupLeader() const { return mIsGroupLeader; }
  std::int32_t railIndex() const { return mRailIndex; }        // which rail
  std::int32_t segmentIndex() const { return mSegmentIndex; }  // which piece along it, from the centre

 private:
  RailObjectType mType;
  bool mIsGroupLeader;
  std::int32_t mLODGroupID;  // 0 for none
  std::int32_t mRailIndex;
  std::int32_t mSegmentIndex;
};

// What the loader hands the data about the rails.
struct RailInfo {
  float railWidth = 0;
  std::int32_t railCount = 0;
  float railPrefabLength = 0;  // of one piece
  float railTotalLength = 0;   // of every rail
  platform::Vector3 railwayCenter{0, 0, 0};
};

// A rail on the ground: start, end and the unit direction between ((0, 0) when shorter than 0.00001).
struct LineSegment {
  platform::Vector2 start{0, 0};
  platform::Vector2 end{0, 0};
  platform::Vector2 dir{0, 0};
};

class RailwayLayerData : public MapObjectLayerData {
 public:
  // Rail i runs from the centre along the x axis turned by 360 / count * i + 180 degrees about y; a negative count is
  // none, and rails without a piece length or a length have no slots. Raises FormatError for rails of more than a
  // million pieces in all, so that a damaged record allocates nothing for them.
  RailwayLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                   std::unique_ptr<ModelLODGroupManager> groupManager, const KeepScaleConfig* scaleConfig,
                   const RailInfo& info);
  ~RailwayLayerData() override;

  void OnDestroy() override;
  // The update for the map's viewport at zoom 0.
  void RefreshObjectsInViewport() override;
  // True when the level changed. Shows the tunnels on the first call, then the pieces near the viewport; the same
  // viewport twice does nothing.
  bool UpdateViewport(const platform::Rect& viewport, float zoom) override;
  void OnAddObjectData(MapObjectData* object) override;
  void OnRemoveObjectData(MapObjectData* object) override;
  bool IsAbleToAdd(const MapObjectData&) const override { return true; }

  // Touching edges count.
  static bool IsInViewRange(const MapObjectData& object, const platform::Rect& rect);
  void SetObjectScale(MapObjectData* object);
  void SetScale(MapObjectData* object, float scale);

  // The piece of a rail that holds a point `pieceLength` apart from the next, by its distance from the centre.
  std::int32_t GetRailSegmentIndex(const platform::Vector3& worldPosition, float pieceLength) const;
  std::int32_t CalculateRailSegmentIndex(const platform::Vector3& worldPosition) const {
    return GetRailSegmentIndex(worldPosition, mRailPrefabLength);
  }
  // Whether the circle meets the rail, with the stretch [start, end] of it inside the circle, in metres from its
  // start; a rail wholly inside counts.
  bool GetCircleLineSegmentIntersection(const platform::Vector2& centre, float radius, const LineSegment& rail,
                                        float& start, float& end) const;
  // The angle of rail i of count, in degrees, and the turn about y by an angle.
  static float GetRailAngle(std::int32_t rail, std::int32_t count);
  static platform::Quaternion GetRailRotation(float angle);

  const std::vector<LineSegment>& railSegments() const { return mRailSegments; }
  // Per rail, one slot per piece; empty slots hold null.
  const std::vector<std::vector<RailObjectData*>>& railwayObjects() const { return mRailwayObjects; }
  const std::vector<RailObjectData*>& tunnels() const { return mTunnels; }
  std::int32_t railCount() const { return mRailCount; }
  float railPrefabLength() const { return mRailPrefabLength; }

 private:
  void Mark(RailObjectData* piece);

  bool mShowTunnels = false;
  std::unique_ptr<KeepScaleUpdater> mScaleUpdater;
  float mLastZoom = 0;
  platform::Rect mLastViewport{0, 0, 0, 0};
  float mRailWidth;
  std::int32_t mRailCount;
  float mRailTotalLength;
  float mRailPrefabLength;
  platform::Vector3 mRailwayCenter;
  std::vector<LineSegment> mRailSegments;
  std::vector<std::vector<RailObjectData*>> mRailwayObjects;
  std::vector<RailObjectData*> mTunnels;
  std::vector<RailObjectData*> mNextVisibleObjects;
  std::vector<RailObjectData*> mNextInvisibleObjects;
};

}  // namespace HRX::Map

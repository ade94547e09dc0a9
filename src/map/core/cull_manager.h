// Tells registered objects when they enter or leave the camera's viewport. Each object has a fixed circle or
// axis-aligned rectangle on the ground plane (x, z) and is filed in the square cell that holds its centre. A viewport
// move visits only the cells around the old and the new viewport: cells that lie wholly inside switch their objects at
// once, and only the objects of the cells on the viewport's border are tested one by one. An update visits the cells
// that left the range, the interior cells that are new and the border cells; a border cell whose objects cannot change
// is passed over without testing them.
//
// The map owns one with 80-unit cells that it updates every frame; tile-object layers own their own. Callbacks run
// synchronously inside UpdateViewport and are never called for an object's initial state. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/core/spatial/rectangles.h"
#include "platform/core/run_local.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace HRX::Map {

class CullManager {
 public:
  // (id, customParam, visible).
  using VisibilityChangeCallback = std::function<void(std::int64_t, const std::any&, bool)>;

  class CullObject {
   public:
    std::int64_t id = 0;
    std::any customParam;
    float halfWidth = 0;
    float halfHeight = 0;
    float centerX = 0;
    float centerZ = 0;
    VisibilityChangeCallback visibilityChangeCallback;
    bool visible = false;
    bool isCircle = false;
  };

  class CullGrid {
   public:
    // True while the cell lies strictly inside the viewport's cell range and its objects were all reported visible.
    bool isFullyVisible() const { return mIsFullyVisible; }
    void set_isFullyVisible(bool value) { mIsFullyVisible = value; }

    // In registration order, held in the cell itself so that reporting a cell reads one array. An object
    // unregistered while its cell is being reported keeps its place, with id 0, until the report is over.
    std::vector<CullObject> mObjects;

   private:
    friend class CullManager;

    // The objects' shapes, visibility and ids, parallel to mObjects, kept apart so that testing a cell reads one
    // short array. The bounds say when a whole cell cannot change: every shape surely meets a viewport that meets
    // each of the sure-visible boxes, and surely misses one that misses the union of the reach boxes.
    struct Shape {
      float centerX, centerZ, halfWidth, halfHeight;
      bool isCircle;
      bool visible;  // as the object's own field
      std::int64_t id;
    };
    struct Bounds {
      float minX, minZ, maxX, maxZ;
    };
    std::vector<Shape> mShapes;
    int mVisibleCount = 0;
    Bounds mSureVisible{};       // the largest minimum and smallest maximum of the objects' sure-visible boxes
    Bounds mReach{};             // the union of the boxes the objects can reach
    bool mBoundsTrusted = true;  // false while a shape holds a value that is not finite
    bool mIsFullyVisible = false;
    // While a report of the cell runs, callbacks may be running from its objects: the lists keep their places,
    // removals leave id 0 behind and registrations wait in the manager until the last report of the cell ends.
    int mReporting = 0;
    bool mHasRemoved = false;
  };

  CullManager();
  CullManager(const CullManager&) = delete;
  CullManager& operator=(const CullManager&) = delete;
  ~CullManager();

  // `name` and `gridVisible` are accepted for the callers' sake and change nothing. With useRectDifference the
  // manager switches whole cells by the difference of the old and new cell rectangles, without widening or threshold.
  void Init(const platform::Vector3& mapOrigin, const std::string& name, int gridSize, float mapWidth, float mapHeight,
            float updateDeltaDistanceThreshold, bool useRectDifference, bool gridVisible);

  // 0 and isVisible false when the centre lies outside the grid; the callback must not be empty.
  std::int64_t RegisterCircle(float radius, float centerX, float centerZ, VisibilityChangeCallback callback,
                              std::any customParam, bool& isVisible);
  std::int64_t RegisterRectangle(float halfWidth, float halfHeight, float centerX, float centerZ,
                                 VisibilityChangeCallback callback, std::any customParam, bool& isVisible);
  // False for 0 and for an id not registered here.
  bool UnregisterCullObject(std::int64_t id);

  // Against the current map's unwidened viewport; touching edges count as overlap.
  static bool IsCircleVisible(float radius, float centerX, float centerZ);
  static bool IsRectVisible(float halfWidth, float halfHeight, float centerX, float centerZ);

  void UpdateViewport(const platform::Rect& newViewport);
  // Drops everything without calling any callback. From a callback, no further callback is called and the drop
  // waits until the update returns.
  void OnDestroy();

  std::size_t objectCount() const { return mObjects.size(); }
  const platform::Rect& lastUpdateViewport() const { return mLastUpdateViewport; }
  int horizontalGridCount() const { return mHorizontalGridCount; }
  int verticalGridCount() const { return mVerticalGridCount; }

 private:
  struct CellRange {
    int minX, minY, maxX, maxY;
  };

  std::int64_t Register(float halfWidth, float halfHeight, float centerX, float centerZ, bool isCircle,
                        VisibilityChangeCallback callback, std::any customParam, bool& isVisible);
  int Column(float x) const;
  int Row(float z) const;
  CellRange RangeOf(const platform::Rect& rect) const;
  CullGrid* GridAt(int column, int row);
  static bool IsVisible(const CullGrid::Shape& shape, const CullGrid::Bounds& view);
  static void RefreshBounds(CullGrid& grid);
  static void AddToBounds(CullGrid& grid, const CullGrid::Shape& shape);
  static void Append(CullGrid& grid, CullObject object);
  // Once no report of the cell runs: drops what was unregistered and takes in what waited.
  void EndReport(CullGrid& grid);
  // Whether no object of the cell can report a change for this viewport.
  static bool IsSettled(const CullGrid& grid, const platform::Rect& viewport);
  static void Prefetch(const CullGrid& grid);
  void SetAll(CullGrid& grid, bool visible);
  void TestObjects(CullGrid& grid, const platform::Rect& viewport);
  class ReportScope;
  // Stores and calls back one object's visibility; inside a ReportScope of its cell.
  void Report(CullGrid& grid, std::size_t index, bool visible);
  void UpdateByGrid(const platform::Rect& newViewport);
  void UpdateByRectDifference(const platform::Rect& newViewport);
  void EndUpdate();
  void Teardown();

  float mGridSize = 0;
  float mMapWidth = 0;
  float mMapHeight = 0;
  int mHorizontalGridCount = 0;
  int mVerticalGridCount = 0;
  platform::Vector3 mMapOrigin{0, 0, 0};
  std::vector<CullGrid> mGrids;
  platform::Rect mLastUpdateViewport;
  float mUpdateDeltaDistanceThresholdSqr = 0;
  // Id to the index of the object's cell.
  std::unordered_map<std::int64_t, std::size_t> mObjects;

  std::unique_ptr<RectDifference> mRectDiffCalculator;
  RectI mOldRect;
  RectI mNewRect;
  std::vector<platform::RectInt> mVisibleRects;
  std::vector<platform::RectInt> mInvisibleRects;

  // The interior cells of the last grid update: all of them fully visible, so an update visits only the interior
  // cells that are new. Empty (minimum above maximum) before the first update, while an update reports its cells and
  // after one in which a callback ran another.
  CellRange mLastInterior{0, 0, -1, -1};
  struct Visit {
    enum Kind { kLeave, kBorder, kEnter };
    CullGrid* grid;
    Kind kind;
  };
  std::vector<Visit> mVisits;
  // Registered while their cell was being reported, in registration order.
  struct Waiting {
    std::size_t cell;
    CullObject object;
  };
  std::vector<Waiting> mWaiting;
  int mUpdating = 0;               // depth of UpdateViewport calls, nested ones from callbacks included
  std::uint64_t mGridUpdates = 0;  // grid updates begun, so that one can tell that a callback ran another
  bool mTeardownPending = false;

  // The last id handed out, shared by every cull manager of the run.
  static platform::RunLocal<std::int64_t> mNextCullObjectID;
};

}  // namespace HRX::Map

// The game's wrappers of the map engine's layers. The facade makes one wrapper per registered layer kind, under the
// key of its registry entry and over the node of that name below the root's "MapLayer" node; each remembers that
// the view changed and, in its per-frame update, passes the facade's viewport and zoom to the matching engine layer
// of the current map. Wrappers skip their work while there is no current map or no such engine layer.
// Main thread only, except where a member says otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class Map;
class MapLayerBase;
class IDynamicObjectData;
namespace config {
class MapLayerData;
}  // namespace config

class MapLayer {
 public:
  // Takes the first descendant of layerRootNode named name (direct children first, then depth first) as its node;
  // none when there is no root or no such descendant.
  MapLayer(std::string name, platform::SceneObject* layerRootNode);
  virtual ~MapLayer() = default;
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  const std::string& LayerName() const { return mLayerName; }
  // Whether the node is active in the hierarchy; false without a node. Setting (de)activates the node.
  virtual bool LayerEnable() const;
  virtual void SetLayerEnable(bool enable);
  virtual bool DirtyFlag() const { return mDirtyFlag; }
  virtual void SetDirtyFlag(bool dirty) { mDirtyFlag = dirty; }

  // The wrappers of this library ignore the record (the facade passes none) and return true.
  virtual bool Load(const config::MapLayerData* layerData) = 0;
  virtual void Unload() = 0;
  virtual void SetLookAtPosition(const platform::Vector3& pos) = 0;
  virtual void SetZoom(float zoom) = 0;
  // The engine layer's level of detail; -1 tells the facade that there is no engine layer.
  virtual int GetCurrentLOD() const = 0;
  virtual void Update() {}
  virtual void OnCurrentMapChange() {}

 protected:
  // The common step: when dirty, clears the flag and passes the facade's viewport and zoom to the engine layer.
  // Returns what the layer's viewport update returned; false when nothing was updated.
  bool UpdateEngineLayer(MapLayerBase* layer);
  // For wrappers that set their name and node themselves (plug-in proxies).
  MapLayer() = default;

  std::string mLayerName;
  platform::Handle<platform::SceneObject> mLayerNode;

 private:
  bool mDirtyFlag = false;
};

// The wrapper of the map's level-of-detail layer. It raises OnLODChanged with the layer's new level and the map
// camera's height in the frames where the layer's viewport update reports a change of level.
class MapLayerLOD final : public MapLayer {
 public:
  using LODChangedHandler = platform::Delegate<void(int lod, float cameraHeight)>;

  explicit MapLayerLOD(std::string name, platform::SceneObject* layerRootNode = nullptr)
      : MapLayer(std::move(name), layerRootNode) {}

  // Adding and removing handlers is safe from any thread.
  void AddOnLODChanged(LODChangedHandler handler);
  void RemoveOnLODChanged(const LODChangedHandler& handler);
  bool HasOnLODChangedHandlers() const;
  // The level of detail that the level-of-detail layer's configuration gives for a camera height. Raises
  // MissingObject without a current map or without that layer.
  int GetLODFromCameraHeight(float height) const;

  bool Load(const config::MapLayerData* layerData) override;
  void Unload() override {}
  void SetLookAtPosition(const platform::Vector3& pos) override { SetDirtyFlag(true); }
  void SetZoom(float zoom) override { SetDirtyFlag(true); }
  // The engine layer's level of detail; 0 without a map or an engine layer.
  int GetCurrentLOD() const override;
  void Update() override;

 protected:
  // Tells the handlers. Main thread.
  void OnLODChanged(int lod, float cameraHeight);

 private:
  friend struct MapLayerLODAccess;

  mutable std::mutex mHandlersLock;
  platform::Event<int, float> mOnLODChanged;
};

// A wrapper whose per-frame step is the common one alone: when dirty, the view goes to the engine layer that Layer
// names on the current map. Load marks it dirty when MarksDirtyOnLoad; its level is the engine layer's, or
// MissingLOD without one.
template <MapLayerBase* (*Layer)(const Map&), bool MarksDirtyOnLoad, int MissingLOD>
class ViewportLayerWrapper : public MapLayer {
 public:
  using MapLayer::MapLayer;
  bool Load(const config::MapLayerData*) override {
    if (MarksDirtyOnLoad) SetDirtyFlag(true);
    return true;
  }
  void Unload() override {}
  void SetLookAtPosition(const platform::Vector3&) override { SetDirtyFlag(true); }
  void SetZoom(float) override { SetDirtyFlag(true); }
  int GetCurrentLOD() const override;
  void Update() override;

 protected:
  static MapLayerBase* EngineLayer();
};

MapLayerBase* CircleBorderLayerOf(const Map& map);
MapLayerBase* RiverLayerOf(const Map& map);
MapLayerBase* SplineLayerOf(const Map& map);
MapLayerBase* DecorationLayerOf(const Map& map);
MapLayerBase* DynamicObjectLayerOf(const Map& map);
MapLayerBase* FrontLayerOf(const Map& map);
MapLayerBase* GroundLayerOf(const Map& map);

class MapLayerCircleBorder final : public ViewportLayerWrapper<&CircleBorderLayerOf, false, -1> {
 public:
  using ViewportLayerWrapper::ViewportLayerWrapper;
  // The asset path of the circle-border layer's first object; none without the layer or when it is empty.
  std::optional<std::string> GetBorderPrefabPath() const;
};
class MapLayerRiver final : public ViewportLayerWrapper<&RiverLayerOf, false, -1> {
 public:
  using ViewportLayerWrapper::ViewportLayerWrapper;
};
class MapLayerSpline final : public ViewportLayerWrapper<&SplineLayerOf, true, 0> {
 public:
  using ViewportLayerWrapper::ViewportLayerWrapper;
};
// The dynamic object layer's wrapper: the viewport step, and the game's way to add and remove run-time entities on
// the current map's layer (nothing without one).
class MapLayerDynamicObject final : public ViewportLayerWrapper<&DynamicObjectLayerOf, false, -1> {
 public:
  using ViewportLayerWrapper::ViewportLayerWrapper;

  // An entity of the same id leaves the layer first, so adding again replaces it.
  static void AddEntity(const std::shared_ptr<IDynamicObjectData>& entity);
  static void AddEntities(std::span<const std::shared_ptr<IDynamicObjectData>> entities);
  static void RemoveEntity(std::int32_t entityID);
};

// The front tile-object layer's wrapper: the viewport step only while the camera is (or was, before its last move)
// at most mMaxUpdateHeight high; a view change seen higher up is dropped until the view changes again.
// After a viewport step with a zoom that moved it rescales the layer's scalable decorations; the NPC reports and the
// obstacle display go to the layer unchanged.
class MapLayerFront final : public ViewportLayerWrapper<&FrontLayerOf, true, 0> {
 public:
  using ViewportLayerWrapper::ViewportLayerWrapper;
  void Update() override;
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  void OnHideNPC(std::int64_t npcID);
  void ShowObstacle(bool visible);

  float mMaxUpdateHeight = 3100;
  // The zoom of the last rescale of the layer's objects.
  float mCurrentZoom = 0;
};

// The base of the plug-in proxy wrappers that the game logic supplies for its plug-in layers. The facade makes one per
// plug-in layer name through the class the plug-in list names as the layer's proxy (a module class of kind
// kClassKind, made by CreateMapLayerPlugin<T>), and gives it its name and its node below "MapLayer". Its per-frame
// step runs UpdateImpl in the frames after the view changed.
class MapLayerPlugin : public MapLayer {
 public:
  static constexpr const char* kClassKind = "HRX.Map.MapLayerPlugin";

  bool Load(const config::MapLayerData*) override { return true; }
  void Unload() override {}
  void SetLookAtPosition(const platform::Vector3&) override { SetDirtyFlag(true); }
  void SetZoom(float) override { SetDirtyFlag(true); }
  void Update() override;

 protected:
  MapLayerPlugin() = default;
  virtual void UpdateImpl() = 0;

 private:
  friend class MapMgr;
  void Attach(std::string name, platform::SceneObject* layerRootNode);
};

// The factory a module describes for a plug-in proxy class T:
//   {"Game.MarkerProxy", HRX::Map::MapLayerPlugin::kClassKind, &HRX::Map::CreateMapLayerPlugin<Game::MarkerProxy>}
template <typename T>
void* CreateMapLayerPlugin() {
  static_assert(std::is_base_of_v<MapLayerPlugin, T>);
  // Handed over as the base pointer; the facade takes ownership at once.
  return static_cast<MapLayerPlugin*>(std::make_unique<T>().release());
}

class IGroundLayerLODSwitchTransitionHandler;

// The blended ground layer's wrapper: nothing without that layer; the viewport step when dirty, then the layer's
// level-switch transition every frame. The transition calls go to the current map's blended ground layer.
class MapLayerGround final : public ViewportLayerWrapper<&GroundLayerOf, true, 0> {
 public:
  using ViewportLayerWrapper::ViewportLayerWrapper;
  void Update() override;
  // Plays the switch to the level of that camera height.
  void LODSwitchCameraToHeight(float cameraHeight, const platform::Vector3& viewCenter);
  void SetLODSwitchTransitionHandler(std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler);
  void EnableLODSwitchTransition(bool enable);
};

}  // namespace HRX::Map

// The animated switch of a ground layer to and from its whole-map level (the one generated cell that covers the
// layer's width). The layer owns one BlendTerrainLODTransition; the host attaches the handler that plays it, which
// reports how long it lasts (0: until its own UpdateTransition says it is done). At most one transition runs.
// Main thread only.
#pragma once

#include <memory>

#include "map/core/model/model_template.h"
#include "platform/math/math.h"

namespace HRX::Map {

class IGroundLayerLODSwitchTransitionHandler {
 public:
  virtual ~IGroundLayerLODSwitchTransitionHandler() = default;
  virtual void OnDestroy() = 0;
  virtual void OnStartTransition(int lastLOD, int curLOD, float forceToCameraHeight,
                                 const platform::Vector3& newViewCenter) = 0;
  virtual void OnFinishTransition(int lastLOD, int curLOD, float forceToCameraHeight) = 0;
  // True when the transition has finished; asked for its answer only by handlers of duration 0.
  virtual bool UpdateTransition(int lastLOD, int curLOD, float percentage) = 0;
  // Seconds; 0 lets UpdateTransition end it.
  virtual float GetTransitionDuration() = 0;
};

class BlendTerrainLODTransition {
 public:
  void Start(int startLOD, int endLOD, float forceToCameraHeight, const platform::Vector3& newViewCenter);
  // True when the transition finished this frame (always without a handler).
  bool Update(float forceToCameraHeight);
  void OnDestroy();

  // The host shares the handler with the transition; the transition keeps it alive while attached.
  void set_lodSwitchHandler(std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler) {
    lodSwitchHandler = std::move(handler);
  }

  float lodSwitchHeight = 0;  // a height at which a layer would start a transition by itself; nothing sets it
  int startLOD = 0;
  int endLOD = 0;
  Ticker transitionTicker;
  std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> lodSwitchHandler;
  bool started = false;
};

}  // namespace HRX::Map

namespace platform {
class SceneObject;
}  // namespace platform

namespace HRX::Map {

// The layer side of the transitions, shared by the ground layers: a level change to or from a whole-map level starts
// the transition (unless a forced one runs, transitions are off or no handler is attached), and the layer's view root
// is shown for the near levels and hidden once a switch to the far level has finished.
class GroundLODTransitions {
 public:
  virtual ~GroundLODTransitions() = default;

  void EnableLODSwitchTransition(bool enable) { mEnableTransition = enable; }
  bool enableTransition() const { return mEnableTransition; }
  float forceToCameraHeight() const { return mForceToCameraHeight; }
  // Right after a level change of the layer's viewport update, with the map's view centre.
  void OnLODChange(int lastLOD, int curLOD, const platform::Vector3& newViewCenter);
  // False while a transition runs.
  bool StartTransition(int lastLOD, int curLOD, const platform::Vector3& newViewCenter, float targetCameraHeight = 0);
  // Once a frame, by the host.
  void UpdateLODTransition();
  BlendTerrainLODTransition& transition() { return mTransition; }

 protected:
  virtual platform::SceneObject* TransitionRoot() const = 0;
  virtual bool IsWholeMapLOD(int lod) const = 0;

  // The ground layers' viewport step: the data's level from the zoom; on a change the data switches its cells and
  // OnLODChange hears of it with the map's view centre, else the data follows the viewport. True when the level
  // changed.
  template <class Data>
  bool StepLevels(Data& data, const platform::Rect& viewport, float zoom) {
    const bool changed = data.UpdateLOD(zoom);
    if (changed) {
      data.OnLODChanged(data.lastLOD(), data.currentLOD(), viewport);
      OnLODChange(data.lastLOD(), data.currentLOD(), MapViewCenter());
    } else {
      data.UpdateViewport(viewport);
    }
    return changed;
  }
  // The current map's view centre; the origin without a map.
  static platform::Vector3 MapViewCenter();
  // Sets the world height of a layer's root, keeping its x and z; nothing for no root.
  static void PlaceRootAtHeight(platform::SceneObject* root, float y);

  BlendTerrainLODTransition mTransition;
  bool mEnableTransition = true;
  float mForceToCameraHeight = 0;  // above 0 while a forced transition runs
};

}  // namespace HRX::Map

// The map's touch pipeline. The touch source (EngineInput by default) takes the engine's touches from the framework's
// input registry once a frame and keeps one record per finger; TouchManager is the static facade over it and tags
// each record, at its first request, with the UI flags: over a UI element, and whether the UI blocks map clicks or
// drags there (from the mask layer under the finger). RawMapMgr hands the gestures, once a frame, the records the UI
// does not block completely. The camera actions read every record through MapTouchManager and test the flags
// themselves. Frame order: InputMgr::Update (the game logic's), then the map facade's RawMapMgr::Update and camera
// pass. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/view/input/touch_records.h"
#include "platform/input/input.h"
#include "platform/math/math.h"

namespace HRX::UI {
class HRXUIMaskLayer;
}

namespace HRX::Map {

// The contract of a touch source.
class ITouchManagerImpl {
 public:
  virtual ~ITouchManagerImpl() = default;
  // Records held.
  virtual std::int32_t touchCount() = 0;
  // Fingers the device reports.
  virtual std::int32_t deviceTouchCount() = 0;
  // Null for an index out of range.
  virtual ITouch* GetTouch(std::int32_t index) = 0;
  virtual void ClearTouches() = 0;
  virtual void Update() = 0;
  virtual void RegisterTouch() = 0;
  virtual void UnRegisterTouch() = 0;
};

// The touch source over the framework's input registry. A finger's record lives from the frame it goes down until
// the registry's run after the frame it is lifted in (where its state is Release). A finger the engine stops
// reporting without an end loses its record one run later.
//
// The mouse wheel: in a frame in which the wheel turned while no finger is down, and the UI under the pointer does
// not block map drags, the source holds one more record at the pointer, in state Release, carrying the turn as its
// scroll delta; it goes at the next run. A turn in the frame right after such a record waits one frame (summed with
// what follows), so that every wheel record is a zoom step of its own from the height reached.
class EngineInput : public ITouchManagerImpl {
 public:
  // The key of its handler in the input registry.
  static constexpr const char* kHandlerId = "EngineInput";

  EngineInput();

  std::int32_t touchCount() override { return static_cast<std::int32_t>(mTouchies.size()); }
  std::int32_t deviceTouchCount() override { return platform::Input::TouchCount(); }
  ITouch* GetTouch(std::int32_t index) override;
  void ClearTouches() override { mTouchies.clear(); }
  void Update() override {}
  // Registers OnTouchStateChanged under kHandlerId, replacing what is registered there.
  void RegisterTouch() override;
  void UnRegisterTouch() override;

  // The registry's multi-touch handler; never claims the touches.
  bool OnTouchStateChanged(const std::vector<platform::Touch>& touches);

 private:
  EngineTouch* Find(std::int32_t fingerId);
  void AddWheelRecord();

  std::vector<std::unique_ptr<EngineTouch>> mTouchies;
  platform::Vector2 mPendingScroll{0, 0};
  bool mWheelLastRun = false;
  // The registered handler holds this weakly: it does nothing once the source is gone.
  std::shared_ptr<EngineInput*> mSelf;
};

// What the UI says about a screen position.
struct UIFlags {
  bool overUI = false;
  bool blockClick = false;
  bool blockDrag = false;
};

class TouchManager {
 public:
  // The engine layer named "UI".
  static int UILayer();

  // Installs the source; without one, a new EngineInput.
  static void Init(std::unique_ptr<ITouchManagerImpl> impl = nullptr);
  static ITouchManagerImpl* impl();
  // 0 without a source.
  static std::int32_t touchCount();
  static std::int32_t deviceTouchCount();
  // The source's record, with its UI flags computed at its first request; null out of range or without a source.
  static ITouch* GetTouch(std::int32_t index);
  // Forwarded to the source when there is one.
  static void ClearTouches();
  static void Update();
  static void RegisterTouch();
  static void UnRegisterTouch();
  // Appends every record that is not blocked for both clicks and drags.
  static void debugGetTouches4Map(std::vector<ITouch*>& list);

  // Asks the UI about a screen position: the topmost UI hit there, and the mask layer on it (or, for a hit that is no
  // UI element, on it or its nearest parent). A UI element without a mask layer blocks both. The mask layer found
  // becomes HRXUIMaskLayer's shared m_GlobalBlockClick (cleared first); its judge functions, when set, decide for the
  // position and are written back to the layer.
  static UIFlags _GetUIFlags(platform::Vector2 position);
};

// The map's touch pump.
class RawMapMgr {
 public:
  // The touch facade with the default source.
  static void Init();
  // Collects the records the UI does not block completely, runs the gestures on them, then updates the source.
  static void Update();
};

// The map module's touch source as the map facade hands it over: the touch facade, seen through the map's touch
// interface. One for the process; it has no state.
class MapTouchManagerProxy : public IMapTouchManager {
 public:
  static MapTouchManagerProxy* Instance();

  std::int32_t touchCount() override { return TouchManager::touchCount(); }
  IMapTouch* GetTouch(std::int32_t index) override { return TouchManager::GetTouch(index); }
};

}  // namespace HRX::Map

// InputMgr collects the engine's touches once per frame and offers them to handlers registered under text ids:
// multi-point handlers see the whole touch list, in registration order, until one claims it by returning true;
// single-point handlers all see a lone touch in the frame it begins. The device's back key raises OnReturnClick.
// An error raised by a handler ends Update at once and reaches the caller. Main thread, except the subscription to
// OnReturnClick, which any thread may change.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ordered_map.h"
#include "platform/input/input.h"
#include "platform/math/math.h"

namespace HRX {

// An event without arguments whose subscribers any thread may add and remove; it fires over a copy of them.
class ReturnClickEvent {
 public:
  void Add(platform::Delegate<void()> handler);
  bool Remove(const platform::Delegate<void()>& handler);
  void Invoke();

 private:
  std::mutex lock_;
  platform::Event<> handlers_;
};

class InputMgr {
 public:
  using MultiPointTouch = std::function<bool(const std::vector<platform::Touch>&)>;
  using SinglePointTouch = std::function<bool(const platform::Touch&)>;
  // Mouse-wheel handlers are kept by id; the registry does not call them.
  using MouseWheel = std::function<bool(platform::Vector3, platform::Vector2, int, int)>;

  // Empties the three handler tables and the touch list; TouchCount stays.
  static void Init();
  // Each stores the handler of `id`, or replaces it at the id's first place in the order.
  static void RegisterMultiPointTouch(const std::string& id, MultiPointTouch callback);
  static void RegisterSinglePointTouch(const std::string& id, SinglePointTouch callback);
  static void ResisterMouseWheel(const std::string& id, MouseWheel callback);
  // Nothing when `id` is absent.
  static void UnRegisterMultiPointTouch(const std::string& id);
  static void UnRegisterSinglePointTouch(const std::string& id);
  static void UnResisterMouseWheel(const std::string& id);

  // The per-frame poll; the game logic calls it before the map's frame update.
  static void Update();

  // Set to 0 by each Update; the registry never raises it.
  static int TouchCount();
  static void SetTouchCount(int count);

  // Raised when the device's back key goes down; subscriptions from any thread.
  static ReturnClickEvent& OnReturnClick();

  static void CheckButtonClick() {}
  static void CheckReturnBtn();
  static void CheckHomeBtn() {}
};

}  // namespace HRX

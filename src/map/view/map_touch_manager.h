// The touches the map module reads, from a touch source the host installs. The last source installed wins.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace HRX::Map {

enum class MapTouchState : std::int32_t {
  Touch = 0,     // the finger went down this frame
  Touching = 1,  // moved or held
  Release = 2,   // lifted or cancelled this frame
};

class IMapTouchHistory {
 public:
  virtual ~IMapTouchHistory() = default;
  virtual bool AddPoint(const platform::Vector2& point) = 0;
  virtual platform::Vector2 current() const = 0;
};

class IMapTouch {
 public:
  virtual ~IMapTouch() = default;
  virtual platform::Vector2 position() const = 0;
  virtual platform::Vector2 lastPosition() const = 0;
  virtual platform::Vector2 touchPosition() const = 0;
  virtual MapTouchState state() const = 0;
  virtual IMapTouchHistory* history() = 0;
  virtual bool isMoved() const = 0;
  virtual bool alive() const = 0;
  virtual void setAlive(bool alive) = 0;
  virtual std::int32_t fingerId() const = 0;
  virtual platform::Vector2 scrollDelta() const = 0;
  virtual bool blockUIClick() const = 0;
  virtual void setBlockUIClick(bool block) = 0;
  virtual bool blockUIDrag() const = 0;
  virtual void setBlockUIDrag(bool block) = 0;
  virtual void Reset() = 0;
};

class IMapTouchManager {
 public:
  virtual ~IMapTouchManager() = default;
  virtual std::int32_t touchCount() = 0;
  virtual IMapTouch* GetTouch(std::int32_t index) = 0;
};

class MapTouchManager {
 public:
  // The facade does not own the source.
  static void SetTouchManagerImpl(IMapTouchManager* impl);
  static IMapTouchManager* touchManagerImpl();
  // 0 and null while no source is installed.
  static std::int32_t touchCount();
  static IMapTouch* GetTouch(std::int32_t index);
};

}  // namespace HRX::Map

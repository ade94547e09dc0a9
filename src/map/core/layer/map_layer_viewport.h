// The pair of ground rectangles that decides when a layer must refresh what it shows: the outer one bounds what the
// layer keeps shown, the inner one is what the camera's viewport must keep covering. While the viewport stays between
// them nothing needs doing; once it leaves the outer one or stops covering the inner one, both are recentred on it.
// Rectangles are (x, z) of the world as (x, y). Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapLayerViewport {
 public:
  // Outer is the viewport grown by the offset on every side, inner shrunk by it; no size bounds apply here.
  MapLayerViewport(const platform::Rect& viewport, const platform::Vector2& offset, const platform::Vector2& minSize,
                   const platform::Vector2& maxSize);

  // True when the layer must refresh; passOutline tells that the viewport left the outer rectangle.
  bool Update(const platform::Rect& newViewport, bool& passOutline);
  void OnDestroy();

  const platform::Rect& outerViewport() const { return mOuterViewport; }
  const platform::Rect& innerViewport() const { return mInnerViewport; }
  const platform::Rect& lastOuterViewport() const { return mLastOuterViewport; }
  const platform::Rect& lastInnerViewport() const { return mLastInnerViewport; }
  // A debug display with child 0 for the outer and child 1 for the inner rectangle.
  void set_debugObject(platform::SceneObject* object) { mDebugObject = object; }

 private:
  void Recenter(platform::Rect& rect, platform::Rect& last, const platform::Vector2& center,
                const platform::Vector2& size, int debugChild);

  platform::Rect mOuterViewport;
  platform::Rect mInnerViewport;
  platform::Rect mLastOuterViewport;
  platform::Rect mLastInnerViewport;
  platform::Vector2 mMinSize;
  platform::Vector2 mMaxSize;
  platform::Vector2 mOffset;
  platform::Handle<platform::SceneObject> mDebugObject;
};

}  // namespace HRX::Map

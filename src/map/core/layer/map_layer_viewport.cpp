/*
 * Tests each new camera viewport against an outer and an inner rectangle and rebuilds both around
 * its centre when either test fails. Update makes the decision and Recenter does the work for one
 * rectangle, keeping its previous value and redrawing its debug outline if there is one.
 */
#include "map/core/layer/map_layer_viewport.h"

#include <algorithm>

#include "map/core/debug_shapes.h"

namespace HRX::Map {
namespace {

using platform::Rect;
using platform::Vector2;

bool Inside(const Rect& r, const Rect& outer) {
  return r.x >= outer.x && r.y >= outer.y && r.xMax() <= outer.xMax() && r.yMax() <= outer.yMax();
}

bool Covers(const Rect& r, const Rect& inner) {
  return r.x <= inner.x && r.y <= inner.y && r.xMax() >= inner.xMax() && r.yMax() >= inner.yMax();
}

}  // namespace

// The last rectangles start equal to the current ones, so they can be read before the first
// refresh.
MapLayerViewport::MapLayerViewport(const Rect& viewport, const Vector2& offset, const Vector2& minSize,
                                   const Vector2& maxSize)
    : mOuterViewport{viewport.x - offset.x, viewport.y - offset.y, viewport.width + 2 * offset.x,
                     viewport.height + 2 * offset.y},
      mInnerViewport{viewport.x + offset.x, viewport.y + offset.y, viewport.width - 2 * offset.x,
                     viewport.height - 2 * offset.y},
      mLastOuterViewport(mOuterViewport),
      mLastInnerViewport(mInnerViewport),
      mMinSize(minSize),
      mMaxSize(maxSize),
      mOffset(offset) {}

bool MapLayerViewport::Update(const Rect& newViewport, bool& passOutline) {
  // Cleared first, so the caller also gets false when nothing needs doing or only the inner test
  // fails.
  passOutline = false;
  const bool inside = Inside(newViewport, mOuterViewport);
  if (inside && Covers(newViewport, mInnerViewport)) return false;
  const Vector2 center = newViewport.Center();
  // The offset is spread over both sides here, half on each: width 100 and offset 20 give an inner
  // width of 80 and an outer of 120, before the size bounds apply.
  const Vector2 innerSize{newViewport.width - mOffset.x, newViewport.height - mOffset.y};
  const Vector2 outerSize{newViewport.width + mOffset.x, newViewport.height + mOffset.y};
  if (inside) {
    Recenter(mInnerViewport, mLastInnerViewport, center, innerSize, 1);
    Recenter(mOuterViewport, mLastOuterViewport, center, outerSize, 0);
    return true;
  }
  Recenter(mOuterViewport, mLastOuterViewport, center, outerSize, 0);
  Recenter(mInnerViewport, mLastInnerViewport, center, innerSize, 1);
  passOutline = true;
  return true;
}

void MapLayerViewport::Recenter(Rect& rect, Rect& last, const Vector2& center, const Vector2& size, int debugChild) {
  last = rect;
  // The maximum is applied last, so it wins if the two bounds conflict.
  const float width = std::min(std::max(size.x, mMinSize.x), mMaxSize.x);
  const float height = std::min(std::max(size.y, mMinSize.y), mMaxSize.y);
  rect = {center.x - width / 2, center.y - height / 2, width, height};
  platform::SceneObject* debug = mDebugObject.Get();
  // The display is optional, and one with too few children is left as it is.
  if (!debug || debug->Transform().ChildCount() <= static_cast<std::size_t>(debugChild)) return;
  auto* shape = debug->Transform().GetChild(static_cast<std::size_t>(debugChild)).Owner().GetComponent<DrawPolygon>();
  if (!shape) return;
  const platform::Vector3 corners[4] = {{rect.x, 0, rect.y},
                                        {rect.xMax(), 0, rect.y},
                                        {rect.xMax(), 0, rect.yMax()},
                                        {rect.x, 0, rect.yMax()}};
  shape->SetVertices(corners);
}

void MapLayerViewport::OnDestroy() {
  // The display given to set_debugObject is destroyed along with this object, so its giver must
  // not go on using it.
  platform::SceneObject::DestroyImmediate(mDebugObject.Get());
  mDebugObject.Reset();
}

}  // namespace HRX::Map

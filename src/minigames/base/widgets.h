// Small pieces of the mini-game base library: a named list of object references for level panels, the outline of a
// 2D polygon collider drawn with a line, the time-stamped debug print, and a marker component.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform {
class LineRenderer;
class PolygonCollider2D;
}  // namespace platform

namespace mq::MiniGameBase {

// References by name: names[i] names refObjects[i]. Look-ups count from 1 and give null for what is not there.
class ScrollRectItem : public platform::Behaviour {
  HRX_OBJECT(ScrollRectItem, platform::Behaviour, "mq::MiniGameBase::ScrollRectItem")

 public:
  static void Describe(platform::Type<ScrollRectItem>& type);

  std::vector<std::string> names;
  std::vector<platform::Handle<platform::Object>> refObjects;
  platform::Handle<platform::UiRect> rectTransform;
  std::vector<platform::Handle<platform::SceneObject>> refers;
  std::function<void(const std::string& eName, ScrollRectItem& item)> InvokeFunc;
  platform::Value data;  // free slot for the item's user
  float fdata = 0;

  platform::Object* Get(std::string_view name) const;
  platform::Object* Get(int index) const;
  void Deliver(const std::string& eName);
  int Length() const { return static_cast<int>(refObjects.size()); }

 private:
  void OnFirstFrame() override;
  void OnDestroy() override { InvokeFunc = nullptr; }
};

// Draws the outline of its object's 2D polygon collider with its object's line renderer, once when it starts:
// the collider's points in world space with z 0, closed by the first point again. A later change of the collider
// needs another UpdateOutline.
class OutlineGenerator : public platform::Behaviour {
  HRX_OBJECT(OutlineGenerator, platform::Behaviour, "mq::MiniGameBase::OutlineGenerator")

 public:
  static void Describe(platform::Type<OutlineGenerator>& type);

  platform::Handle<platform::PolygonCollider2D> polygonCollider;
  platform::Handle<platform::LineRenderer> lineRenderer;
  platform::Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 0.2f;

  // Nothing while the collider or the line renderer is missing.
  void UpdateOutline();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
};

// A component without behaviour that marks the colliders a line drawing made.
class LineDrawCollider : public platform::Component {
  HRX_OBJECT(LineDrawCollider, platform::Component, "mq::MiniGameBase::LineDrawCollider")

 public:
  LineDrawCollider() = default;
};

struct ObjEx {
  // One information line "<seconds since start>:<values joined by tabs>", an absent value written "null"; nothing
  // for an absent list.
  static void Print(const std::vector<platform::Value>* values);
  static void Print(std::span<const platform::Value> values);
  // The text of one value in a print line.
  static std::string Text(const platform::Value& value);
};

}  // namespace mq::MiniGameBase

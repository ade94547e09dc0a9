// Small pieces of the mini-game base library: a named list of object references for level panels, the
// time-stamped debug print, and a marker component.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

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
  std::function<void(const std::string& eventName, ScrollRectItem& item)> InvokeFunc;
  platform::Value data;  // free slot for the item's user
  float fdata = 0;

  platform::Object* Get(std::string_view name) const;
  platform::Object* Get(int index) const;
  void Deliver(const std::string& eventName);
  int Length() const { return static_cast<int>(refObjects.size()); }

 private:
  void OnFirstFrame() override;
  void OnDestroy() override { InvokeFunc = nullptr; }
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

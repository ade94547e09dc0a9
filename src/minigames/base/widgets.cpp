/*
 * Makes the mini-game base components known to the reflection layer, so that scripts and scene
 * data reach their fields and methods by name, and turns reflected values into text for the debug
 * print. The string look-up of the reference list runs through the index look-up, which holds the
 * one range check. The outline component finds its collider and line on creation, draws on its
 * first frame, and can be told to draw again later. Both print overloads end in the span form,
 * which takes the text of each value from Text.
 */
#include "minigames/base/widgets.h"

#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/frame_loop.h"

namespace mq::MiniGameBase {

HRX_REGISTER(ScrollRectItem);
HRX_REGISTER(LineDrawCollider);
HRX_REGISTER(OutlineGenerator);

void ScrollRectItem::Describe(platform::Type<ScrollRectItem>& type) {
  type.Field("names", &ScrollRectItem::names)
      .Field("refObjects", &ScrollRectItem::refObjects)
      .Field("rectTransform", &ScrollRectItem::rectTransform)
      .Field("refers", &ScrollRectItem::refers)
      .Field("fdata", &ScrollRectItem::fdata)
      .Method("Get",
              [](ScrollRectItem& self, std::span<const platform::Value> args) {
                // A string argument looks up by name and anything else is read as an integer index
                // counted from 1. Without an argument, or when nothing is found, the caller gets
                // an empty value; otherwise the object's id, not a pointer.
                if (args.empty()) return platform::Value();
                platform::Object* found = args[0].Is<std::string>() ? self.Get(args[0].As<std::string>())
                                                                    : self.Get(static_cast<int>(args[0].As<std::int64_t>()));
                return found ? platform::Value(found->Id()) : platform::Value();
              })
      .Method("Deliver",
              [](ScrollRectItem& self, std::span<const platform::Value> args) {
                self.Deliver(args.empty() ? std::string() : args[0].As<std::string>());
                return platform::Value();
              })
      .Method("Length", [](ScrollRectItem& self, std::span<const platform::Value>) { return platform::Value(self.Length()); });
}

// The first equal name wins, so a later duplicate can't be reached by name. The hit at position i
// is passed on as i + 1, and a name beyond the end of refObjects therefore gives null instead of
// reading past the list.
platform::Object* ScrollRectItem::Get(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return Get(static_cast<int>(i) + 1);
  }
  return nullptr;
}

// With three references, 1 to 3 are valid while 0 and 4 give null. The bound is the length of
// refObjects, not of names.
platform::Object* ScrollRectItem::Get(int index) const {
  if (index < 1 || index > Length()) return nullptr;
  return refObjects[static_cast<std::size_t>(index - 1)].Get();
}

void ScrollRectItem::Deliver(const std::string& eName) {
  if (!InvokeFunc) return;
  auto call = InvokeFunc;  // the receiver may replace itself
  call(eName, *this);
}

void ScrollRectItem::OnFirstFrame() {
  // A rect assigned beforehand is kept. On an object whose transform is not a UiRect the cast
  // gives null and the handle stays empty.
  if (!rectTransform) rectTransform = dynamic_cast<platform::UiRect*>(&Transform());
}

void OutlineGenerator::Describe(platform::Type<OutlineGenerator>& type) {
  type.Field("polygonCollider", &OutlineGenerator::polygonCollider)
      .Field("lineRenderer", &OutlineGenerator::lineRenderer)
      .Field("outlineColor", &OutlineGenerator::outlineColor)
      .Field("outlineWidth", &OutlineGenerator::outlineWidth)
      .Method("UpdateOutline", [](OutlineGenerator& self, std::span<const platform::Value>) {
        self.UpdateOutline();
        return platform::Value();
      });
}

void OutlineGenerator::OnCreate() {
  polygonCollider = GetComponent<platform::PolygonCollider2D>();
  lineRenderer = GetComponent<platform::LineRenderer>();
}

void OutlineGenerator::OnFirstFrame() {
  if (!polygonCollider || !lineRenderer) {
    platform::Console::Error("Polygon collider or line renderer is not assigned.");
    return;
  }
  UpdateOutline();
}

// A collider with four points gives five positions, the last one closing the loop, and one without
// points gives an empty line. Width and colour are set again on each call, so changes to
// outlineWidth or outlineColor show after the next call.
void OutlineGenerator::UpdateOutline() {
  platform::PolygonCollider2D* collider = polygonCollider.Get();
  platform::LineRenderer* line = lineRenderer.Get();
  if (!collider || !line) return;
  const std::vector<platform::Vector2>& points = collider->Points();
  const platform::Matrix4 toWorld = Transform().LocalToWorld();
  auto world = [&](platform::Vector2 p) { return platform::MultiplyPoint(toWorld, {p.x, p.y, 0}); };
  std::vector<platform::Vector3> positions;
  positions.reserve(points.size() + 1);
  for (platform::Vector2 p : points) {
    platform::Vector3 at = world(p);
    // Flattened only after the transform is applied, so a tilted object still has its tilt in x
    // and y.
    at.z = 0;
    positions.push_back(at);
  }
  // The closing position keeps the depth the transform gives it.
  if (!points.empty()) positions.push_back(world(points.front()));
  line->SetPositions(positions);
  line->SetWidth(outlineWidth, outlineWidth);
  line->SetColors(outlineColor, outlineColor);
}

std::string ObjEx::Text(const platform::Value& value) {
  if (value.IsEmpty()) return "null";
  if (value.Is<bool>()) return value.As<bool>() ? "True" : "False";
  if (value.Is<std::int64_t>()) return platform::FormatInt(value.As<std::int64_t>());
  if (value.Is<double>()) return platform::FormatDouble(value.As<double>());
  if (value.Is<std::string>()) return value.As<std::string>();
  // An object is written by its name; an id that no longer resolves reads like an absent value.
  if (value.Is<platform::ObjectId>()) {
    platform::Object* object = platform::Object::Resolve(value.As<platform::ObjectId>());
    return object ? object->Name() : "null";
  }
  if (value.Is<platform::ValueObjectRef>()) return value.As<platform::ValueObjectRef>() ? "table" : "null";
  if (value.Is<platform::ValueList>()) {
    std::string out;
    for (const auto& e : value.As<platform::ValueList>()) out += (out.empty() ? "" : "\t") + Text(e);
    return out;
  }
  return value.Describe();
}

void ObjEx::Print(std::span<const platform::Value> values) {
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The tab depends on the index and not on the text so far, so an empty first value still keeps
    // its column.
    if (i > 0) joined += '\t';
    joined += Text(values[i]);
  }
  platform::Console::Info(platform::Format("{0}:{1}", platform::FormatDouble(platform::Time::SinceStart()), joined));
}

void ObjEx::Print(const std::vector<platform::Value>* values) {
  if (!values) return;
  Print(std::span<const platform::Value>(*values));
}

}  // namespace mq::MiniGameBase

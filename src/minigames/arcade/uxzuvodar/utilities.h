// Small helpers of the car-park game: a palette of body colours, value pairs, rich-text wrappers for log lines, a
// component that switches its object off a while after it comes on, and a plain callback type.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/task.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace UxZuvoDar {

using SimpleCallback = std::function<void()>;

struct ColorPack {
  std::vector<platform::Color> bodyColors;
  // A uniformly drawn entry; white for an empty pack.
  platform::Color GetRandomBodyColor() const;
};

struct DuoInt {
  int firstValue = 0;
  int secondValue = 0;
};

struct DuoFloat {
  float firstValue = 0;
  float secondValue = 0;
  // A uniform value between the two.
  float RandomBetween() const;
  platform::Vector2 ToVector() const { return {firstValue, secondValue}; }
  static DuoFloat FromVector(platform::Vector2 v) { return {v.x, v.y}; }
};

struct DuoDouble {
  double firstValue = 0;
  double secondValue = 0;
};

// Rich-text mark-up for log lines.
class ColoredText {
 public:
  static std::string Colored(std::string_view text, std::string_view colour);
  static std::string Bold(std::string_view text);
  static std::string Italic(std::string_view text);
};

class ColorDebug {
 public:
  // "label = value", the label in `colour`.
  static std::string Value(std::string_view label, std::string_view value, std::string_view colour = "yellow");
};

// Deactivates its object `delay` seconds after the object becomes active.
class DelayedObjectDisabler : public platform::Behaviour {
  HRX_OBJECT(DelayedObjectDisabler, platform::Behaviour, "UxZuvoDar::DelayedObjectDisabler")

 public:
  static void Describe(platform::Type<DelayedObjectDisabler>& type);
  float delay = 1;

 private:
  void OnEnable() override;
  platform::Task<void> DisableLater();
};

// Markers of the editor; nothing in the game reads them.
struct ScreenshotResizeAttribute {};

}  // namespace UxZuvoDar

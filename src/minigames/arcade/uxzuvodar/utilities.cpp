/*
 * Draws colours and values from the shared random source, wraps text in rich-text tags, and runs a
 * component that deactivates its object through a delayed routine started on each enable.
 */
#include "minigames/arcade/uxzuvodar/utilities.h"

#include "platform/core/random.h"

namespace UxZuvoDar {

HRX_REGISTER(DelayedObjectDisabler);

platform::Color ColorPack::GetRandomBodyColor() const {
  // Answered before the draw, since an empty pack has no valid index.
  if (bodyColors.empty()) return platform::Color(1, 1, 1, 1);
  const int index = platform::Random::Shared().Range(0, static_cast<int>(bodyColors.size()));
  return bodyColors[static_cast<std::size_t>(index)];
}

float DuoFloat::RandomBetween() const {
  // Sorting lets the pair be stored either way round: 5 and 2 draw between 2 and 5.
  const float low = std::min(firstValue, secondValue);
  const float high = std::max(firstValue, secondValue);
  return platform::Random::Shared().Range(low, high);
}

std::string ColoredText::Colored(std::string_view text, std::string_view colour) {
  return "<color=" + std::string(colour) + ">" + std::string(text) + "</color>";
}

std::string ColoredText::Bold(std::string_view text) { return "<b>" + std::string(text) + "</b>"; }
std::string ColoredText::Italic(std::string_view text) { return "<i>" + std::string(text) + "</i>"; }

std::string ColorDebug::Value(std::string_view label, std::string_view value, std::string_view colour) {
  return ColoredText::Colored(label, colour) + " = " + std::string(value);
}

void DelayedObjectDisabler::Describe(platform::Type<DelayedObjectDisabler>& type) {
  type.Field("delay", &DelayedObjectDisabler::delay);
}

void DelayedObjectDisabler::OnEnable() {
  // An earlier countdown is stopped so that the time runs from the latest enable: with delay 1,
  // enabling at 0 and again at 0.6 switches off at 1.6.
  platform::Routines::Stop(this, "Disable");
  platform::Routines::Start(this, DisableLater(), "Disable");
}

platform::Task<void> DelayedObjectDisabler::DisableLater() {
  co_await platform::WaitSeconds(delay);
  Owner().SetActive(false);
}

}  // namespace UxZuvoDar

/*
 * Holds the helpers that the race's other code builds on: passing asset requests to the host's
 * loader, building asset paths, making instances, reading the pointer, and converting colours and
 * times. Apart from the stored loader they keep no state. An asset usually takes the path through
 * RacePaths, then a load, then Instantiate, which accepts whatever object the load produced, null
 * included.
 */
#include "minigames/action/vehiclerace/base.h"

#include <cmath>
#include <cstdio>

#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/input/input.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(BaseEntity);

void ResMgr::LoadAny(const std::string& path, std::function<void(platform::Object*)> completion) {
  platform::Console::Info(path);
  // Without a loader the completion is dropped uncalled, so a caller must not count on an answer.
  if (!loader_) return;
  // Calls a copy, so that a SetLoadFun made during the call cannot destroy the function while it
  // runs.
  const Loader ask = loader_;
  ask(path, std::move(completion));
}

bool PrimaryPointer::Down() {
  if (platform::Input::GetMouseButtonDown(0)) return true;
  return platform::Input::TouchCount() > 0 && platform::Input::GetTouch(0).phase == platform::TouchPhase::kBegan;
}

bool PrimaryPointer::Up() {
  if (platform::Input::GetMouseButtonUp(0)) return true;
  if (platform::Input::TouchCount() == 0) return false;
  const platform::TouchPhase phase = platform::Input::GetTouch(0).phase;
  // A cancelled touch counts as a release; otherwise a press that the system interrupts would
  // never end.
  return phase == platform::TouchPhase::kEnded || phase == platform::TouchPhase::kCanceled;
}

platform::Vector2 PrimaryPointer::Position() {
  // A touch takes precedence over the mouse position.
  if (platform::Input::TouchCount() > 0) return platform::Input::GetTouch(0).position;
  return platform::Input::MousePosition();
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Changes ASCII letters only, so the result does not depend on the locale and UTF-8 bytes pass
    // through intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

namespace RacePaths {
std::string Element(std::string_view name) { return std::string(kRoot) + "elements/" + std::string(name) + ".prefab"; }
std::string Level(std::string_view name) { return std::string(kRoot) + "levels/" + ToLower(name) + ".prefab"; }
std::string FlyingPart(std::string_view model) {
  return std::string(kRoot) + "elements/obstacles/collectable/" + ToLower(model) + ".prefab";
}
}  // namespace RacePaths

platform::SceneObject* Instantiate(platform::Object* asset, platform::Transform* parent) {
  // dynamic_cast of null yields null, so a failed load falls through both tests and returns null.
  if (auto* made = dynamic_cast<platform::Template*>(asset)) return &made->Instantiate(parent);
  if (auto* object = dynamic_cast<platform::SceneObject*>(asset)) return &platform::SceneObject::Clone(*object, parent);
  return nullptr;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

platform::Color ParseHtmlColor(std::string_view text) {
  const platform::Color none{0, 0, 0, 0};
  if (text.empty() || text[0] != '#') return none;
  const std::string_view digits = text.substr(1);
  std::vector<int> values;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return none;
    values.push_back(d);
  }
  // Alpha starts at 1, so the forms without alpha digits come out opaque.
  float channel[4] = {0, 0, 0, 1};
  if (values.size() == 3 || values.size() == 4) {
    // Multiplying by 17 doubles the digit: F is 255 and 8 is 136 (0x88), so "#F80" equals
    // "#FF8800".
    for (std::size_t i = 0; i < values.size(); ++i) channel[i] = static_cast<float>(values[i] * 17) / 255.0f;
  } else if (values.size() == 6 || values.size() == 8) {
    for (std::size_t i = 0; i < values.size() / 2; ++i) {
      channel[i] = static_cast<float>(values[2 * i] * 16 + values[2 * i + 1]) / 255.0f;
    }
  } else {
    return none;
  }
  return platform::Color{channel[0], channel[1], channel[2], channel[3]};
}

std::string TimeSpanText(double seconds) {
  if (seconds < 0) seconds = 0;
  // Rounds to whole ticks of 100 ns before splitting, so a fraction that rounds up carries into
  // the seconds. 3661.5 gives 36615000000 ticks and the text "01:01:01.5000000".
  const auto ticks = static_cast<long long>(std::llround(seconds * 1e7));
  const long long totalSeconds = ticks / 10000000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%07lld", totalSeconds / 3600, totalSeconds / 60 % 60,
                totalSeconds % 60, ticks % 10000000);
  return text;
}

}  // namespace mq::VuvozIvarIrezovo

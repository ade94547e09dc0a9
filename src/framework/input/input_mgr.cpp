#include "framework/input/input_mgr.h"

#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct InputState {
  int touchCount = 0;
  std::mutex returnLock;
  platform::Event<> onReturnClick;
  platform::OrderedMap<std::string, InputMgr::MouseWheel> mouseWheel;
  platform::OrderedMap<std::string, InputMgr::MultiPointTouch> multiPoint;
  platform::OrderedMap<std::string, InputMgr::SinglePointTouch> pointDown;
  std::vector<platform::Touch> touches;
};

platform::RunLocal<InputState> g_input;

template <typename Map, typename F>
void Store(Map& map, const std::string& id, F callback) {
  map.Set(id, std::move(callback));
}

}  // namespace

void InputMgr::Init() {
  InputState& s = *g_input;
  s.mouseWheel.Clear();
  s.multiPoint.Clear();
  s.pointDown.Clear();
  s.touches.clear();
}

void InputMgr::RegisterMultiPointTouch(const std::string& id, MultiPointTouch callback) {
  Store(g_input->multiPoint, id, std::move(callback));
}
void InputMgr::RegisterSinglePointTouch(const std::string& id, SinglePointTouch callback) {
  Store(g_input->pointDown, id, std::move(callback));
}
void InputMgr::ResisterMouseWheel(const std::string& id, MouseWheel callback) {
  Store(g_input->mouseWheel, id, std::move(callback));
}
void InputMgr::UnRegisterMultiPointTouch(const std::string& id) { g_input->multiPoint.Erase(id); }
void InputMgr::UnRegisterSinglePointTouch(const std::string& id) { g_input->pointDown.Erase(id); }
void InputMgr::UnResisterMouseWheel(const std::string& id) { g_input->mouseWheel.Erase(id); }

void InputMgr::Update() {
  InputState& s = *g_input;
  s.touches.clear();
  s.touchCount = 0;
  for (int i = 0; i < platform::Input::TouchCount(); ++i) s.touches.push_back(platform::Input::GetTouch(i));
  // Walked over copies, since a handler may register or remove handlers.
  std::vector<MultiPointTouch> multi;
  multi.reserve(s.multiPoint.size());
  for (const auto& entry : s.multiPoint) multi.push_back(entry.second);
  for (const auto& handler : multi) {
    if (handler && handler(s.touches)) break;
  }
  if (s.touches.size() == 1 && s.touches[0].phase == platform::TouchPhase::kBegan) {
    const platform::Touch touch = s.touches[0];
    std::vector<SinglePointTouch> single;
    for (const auto& entry : s.pointDown) single.push_back(entry.second);
    for (const auto& handler : single) {
      if (handler) handler(touch);
    }
  }
  CheckButtonClick();
  CheckReturnBtn();
}

void InputMgr::CheckReturnBtn() {
  if (!platform::Input::BackPressed()) return;
  InputState& s = *g_input;
  platform::Event<> handlers;
  {
    std::lock_guard lock(s.returnLock);
    handlers = s.onReturnClick;
  }
  handlers.Invoke();
}

int InputMgr::TouchCount() { return g_input->touchCount; }
void InputMgr::SetTouchCount(int count) { g_input->touchCount = count; }

void InputMgr::AddReturnClick(platform::Delegate<void()> handler) {
  InputState& s = *g_input;
  std::lock_guard lock(s.returnLock);
  s.onReturnClick.Add(std::move(handler));
}

bool InputMgr::RemoveReturnClick(const platform::Delegate<void()>& handler) {
  InputState& s = *g_input;
  std::lock_guard lock(s.returnLock);
  return s.onReturnClick.Remove(handler);
}

}  // namespace HRX

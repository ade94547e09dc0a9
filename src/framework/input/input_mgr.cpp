#include "framework/input/input_mgr.h"

#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct InputState {
  int TouchCount = 0;
  ReturnClickEvent OnReturnClick;
  platform::OrderedMap<std::string, InputMgr::MouseWheel> m_MouseWheelFunc;
  platform::OrderedMap<std::string, InputMgr::MultiPointTouch> m_MultiPointTouchFunc;
  platform::OrderedMap<std::string, InputMgr::SinglePointTouch> m_PointDownFunc;
  std::vector<platform::Touch> m_Touches;
};

platform::RunLocal<InputState> g_input;

template <typename Map, typename F>
void Store(Map& map, const std::string& id, F callback) {
  map.Set(id, std::move(callback));
}

}  // namespace

void InputMgr::Init() {
  InputState& s = *g_input;
  s.m_MouseWheelFunc.Clear();
  s.m_MultiPointTouchFunc.Clear();
  s.m_PointDownFunc.Clear();
  s.m_Touches.clear();
}

void InputMgr::RegisterMultiPointTouch(const std::string& id, MultiPointTouch callback) {
  Store(g_input->m_MultiPointTouchFunc, id, std::move(callback));
}
void InputMgr::RegisterSinglePointTouch(const std::string& id, SinglePointTouch callback) {
  Store(g_input->m_PointDownFunc, id, std::move(callback));
}
void InputMgr::ResisterMouseWheel(const std::string& id, MouseWheel callback) {
  Store(g_input->m_MouseWheelFunc, id, std::move(callback));
}
void InputMgr::UnRegisterMultiPointTouch(const std::string& id) { g_input->m_MultiPointTouchFunc.Erase(id); }
void InputMgr::UnRegisterSinglePointTouch(const std::string& id) { g_input->m_PointDownFunc.Erase(id); }
void InputMgr::UnResisterMouseWheel(const std::string& id) { g_input->m_MouseWheelFunc.Erase(id); }

void InputMgr::Update() {
  InputState& s = *g_input;
  s.m_Touches.clear();
  s.TouchCount = 0;
  for (int i = 0; i < platform::Input::TouchCount(); ++i) s.m_Touches.push_back(platform::Input::GetTouch(i));
  // Walked over copies, since a handler may register or remove handlers.
  std::vector<MultiPointTouch> multi;
  multi.reserve(s.m_MultiPointTouchFunc.size());
  for (const auto& entry : s.m_MultiPointTouchFunc) multi.push_back(entry.second);
  for (const auto& handler : multi) {
    if (handler && handler(s.m_Touches)) break;
  }
  if (s.m_Touches.size() == 1 && s.m_Touches[0].phase == platform::TouchPhase::kBegan) {
    const platform::Touch touch = s.m_Touches[0];
    std::vector<SinglePointTouch> single;
    for (const auto& entry : s.m_PointDownFunc) single.push_back(entry.second);
    for (const auto& handler : single) {
      if (handler) handler(touch);
    }
  }
  CheckButtonClick();
  CheckReturnBtn();
}

void InputMgr::CheckReturnBtn() {
  if (platform::Input::BackPressed()) g_input->OnReturnClick.Invoke();
}

int InputMgr::TouchCount() { return g_input->TouchCount; }
void InputMgr::SetTouchCount(int count) { g_input->TouchCount = count; }

ReturnClickEvent& InputMgr::OnReturnClick() { return g_input->OnReturnClick; }

void ReturnClickEvent::Add(platform::Delegate<void()> handler) {
  std::lock_guard lock(lock_);
  handlers_.Add(std::move(handler));
}

bool ReturnClickEvent::Remove(const platform::Delegate<void()>& handler) {
  std::lock_guard lock(lock_);
  return handlers_.Remove(handler);
}

void ReturnClickEvent::Invoke() {
  platform::Event<> handlers;
  {
    std::lock_guard lock(lock_);
    handlers = handlers_;
  }
  handlers.Invoke();
}

}  // namespace HRX

#include "framework/input/input_mgr.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct InputState {
  int TouchCount = 0;
  ReturnClickEvent OnReturnClick;
  platform::OrderedMap<std::string, InputMgr::MouseWheel> m_MouseWheelFunc;
  // Held shared, so that a handler removed or replaced while it runs lives until its call returns.
  platform::OrderedMap<std::string, std::shared_ptr<const InputMgr::MultiPointTouch>> m_MultiPointTouchFunc;
  platform::OrderedMap<std::string, std::shared_ptr<const InputMgr::SinglePointTouch>> m_PointDownFunc;
  std::vector<platform::Touch> m_Touches;
};

platform::RunLocal<InputState> g_input;

template <typename Map, typename F>
void Store(Map& map, const std::string& id, F callback) {
  map.Set(id, std::move(callback));
}

template <typename F>
void StoreShared(platform::OrderedMap<std::string, std::shared_ptr<const F>>& map, const std::string& id, F callback) {
  map.Set(id, std::make_shared<const F>(std::move(callback)));
}

// The handlers in registration order as they stand before the first call. Each is called only while it is still
// the one registered under its id: a handler removed or replaced by an earlier one of the same frame (whose owner may
// be gone with it) is skipped, and one added meanwhile waits for the next frame.
template <typename F>
std::vector<std::pair<std::string, std::shared_ptr<const F>>> Snapshot(
    const platform::OrderedMap<std::string, std::shared_ptr<const F>>& map) {
  std::vector<std::pair<std::string, std::shared_ptr<const F>>> handlers;
  for (const auto& entry : map) handlers.emplace_back(entry.first, entry.second);
  return handlers;
}

template <typename F>
bool StillRegistered(platform::OrderedMap<std::string, std::shared_ptr<const F>>& map, const std::string& id,
                     const std::shared_ptr<const F>& handler) {
  const auto* current = map.Find(id);
  return current && *current == handler;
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
  StoreShared(g_input->m_MultiPointTouchFunc, id, std::move(callback));
}
void InputMgr::RegisterSinglePointTouch(const std::string& id, SinglePointTouch callback) {
  StoreShared(g_input->m_PointDownFunc, id, std::move(callback));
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
  // A handler may register or remove handlers, its own included.
  for (const auto& [id, handler] : Snapshot(s.m_MultiPointTouchFunc)) {
    if (!StillRegistered(g_input->m_MultiPointTouchFunc, id, handler)) continue;
    if (*handler && (*handler)(g_input->m_Touches)) break;
  }
  if (s.m_Touches.size() == 1 && s.m_Touches[0].phase == platform::TouchPhase::kBegan) {
    const platform::Touch touch = s.m_Touches[0];
    for (const auto& [id, handler] : Snapshot(g_input->m_PointDownFunc)) {
      if (!StillRegistered(g_input->m_PointDownFunc, id, handler)) continue;
      if (*handler) (*handler)(touch);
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

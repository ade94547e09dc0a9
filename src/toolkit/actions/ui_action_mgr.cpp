#include "toolkit/actions/ui_action_mgr.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace HRX::UI {

namespace {

struct UIActionLists {
  std::vector<UIActionItem> mActionReadyList;
  // By the target's id, so that the lists of a destroyed target can still be found and dropped.
  std::map<platform::ObjectId, std::vector<UIActionItem>> mActionList;
  std::vector<UIActionItem> mEndActionList;
};

struct UIActionState {
  std::unique_ptr<UIActionLists> lists;
};

platform::RunLocal<UIActionState> g_actions;

UIActionLists& Lists() {
  UIActionState& s = *g_actions;
  if (!s.lists) s.lists = std::make_unique<UIActionLists>();
  return *s.lists;
}

std::vector<UIActionItem>* ListOf(platform::ObjectId id) {
  auto& lists = Lists().mActionList;
  auto it = lists.find(id);
  return it == lists.end() ? nullptr : &it->second;
}

// Takes the first item holding the action out of the target's list, dropping a list left empty.
bool RemoveFrom(platform::ObjectId id, const std::shared_ptr<UIAction>& ac) {
  std::vector<UIActionItem>* list = ListOf(id);
  if (!list) return false;
  auto it = std::find_if(list->begin(), list->end(), [&](const UIActionItem& item) { return item.action == ac; });
  if (it == list->end()) return false;
  list->erase(it);
  if (list->empty()) Lists().mActionList.erase(id);
  return true;
}

}  // namespace

void UIActionMgr::Init() { g_actions->lists = std::make_unique<UIActionLists>(); }

void UIActionMgr::RunAction(platform::SceneObject* target, std::shared_ptr<UIAction> ac) {
  if (!target || target->IsDestroyed() || !ac) return;
  ac->StartWithGameObject(target);
  Lists().mActionReadyList.push_back({target, std::move(ac)});
}

void UIActionMgr::AddAction(const UIActionItem& item) {
  if (!item.action) return;
  Lists().mActionList[item.target.Id()].push_back(item);
}

void UIActionMgr::RemoveAction(const std::shared_ptr<UIAction>& ac) {
  if (!ac) return;
  RemoveFrom(ac->TargetId(), ac);
}

void UIActionMgr::RemoveTargetAllAction(platform::SceneObject* target) {
  if (!target) return;
  std::vector<UIActionItem>* list = ListOf(target->Id());
  if (!list) return;
  auto& ended = Lists().mEndActionList;
  for (const UIActionItem& item : *list) {
    item.action->SetPause(true);
    ended.push_back(item);
  }
}

void UIActionMgr::PauseAction(platform::SceneObject* target) {
  if (!target) return;
  if (std::vector<UIActionItem>* list = ListOf(target->Id())) {
    for (const UIActionItem& item : *list) item.action->SetPause(true);
  }
}

void UIActionMgr::ContinueAction(platform::SceneObject* target) {
  if (!target) return;
  if (std::vector<UIActionItem>* list = ListOf(target->Id())) {
    for (const UIActionItem& item : *list) item.action->SetPause(false);
  }
}

void UIActionMgr::Update() {
  std::vector<UIActionItem> ready = std::exchange(Lists().mActionReadyList, {});
  for (const UIActionItem& item : ready) AddAction(item);

  // The actions are stepped from a copy of the lists: an action may run, add or remove actions (its own list's
  // included) while it is stepped. One removed by an action stepped before it is not stepped any more.
  std::vector<UIActionItem> stepped;
  for (const auto& [id, list] : Lists().mActionList) stepped.insert(stepped.end(), list.begin(), list.end());
  const float scaled = platform::Time::Delta();
  const float unscaled = platform::Time::UnscaledDelta();
  for (const UIActionItem& item : stepped) {
    const std::vector<UIActionItem>* list = ListOf(item.target.Id());
    if (!list || std::none_of(list->begin(), list->end(), [&](const UIActionItem& i) { return i.action == item.action; })) {
      continue;
    }
    UIAction& action = *item.action;
    action.Update(action.UnScaleTime() ? unscaled : scaled);
    if (action.IsEnd() || !item.target) Lists().mEndActionList.push_back(item);
  }

  std::vector<UIActionItem> ended = std::exchange(Lists().mEndActionList, {});
  for (const UIActionItem& item : ended) {
    // An action run while paused never bound its target; it leaves the list it was run into.
    if (!RemoveFrom(item.action->TargetId(), item.action)) RemoveFrom(item.target.Id(), item.action);
  }
}

std::size_t UIActionMgr::ActionCount(platform::SceneObject* target) {
  if (!target) return 0;
  const std::vector<UIActionItem>* list = ListOf(target->Id());
  return list ? list->size() : 0;
}

}  // namespace HRX::UI

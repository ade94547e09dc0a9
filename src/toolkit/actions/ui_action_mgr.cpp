#include "toolkit/actions/ui_action_mgr.h"

#include "platform/core/run_local.h"

namespace HRX::UI {

namespace {

struct UIActionLists {
  std::vector<UIActionItem> mActionReadyList;
  std::map<platform::ObjectId, std::vector<UIActionItem>> mActionList;
  std::vector<UIActionItem> mEndActionList;
};

struct UIActionState {
  std::unique_ptr<UIActionLists> lists;
};

platform::RunLocal<UIActionState> g_actions;

}  // namespace

void UIActionMgr::Init() { g_actions->lists = std::make_unique<UIActionLists>(); }

}  // namespace HRX::UI

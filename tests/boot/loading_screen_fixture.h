// A loading screen built in code with every part the screen expects: the bar and its label, the network-error mark
// with its code text, the background, the tips button and window, and the message box.
#pragma once

#include "boot/launch/logo_loading.h"
#include "platform/scene/scene_object.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace hrx::test {

struct LoadingScreenParts {
  Launch::LogoLoading* screen = nullptr;
  platform::SceneObject* root = nullptr;
  platform::Text* code = nullptr;
};

inline HRX::UI::HRXText& AddText(platform::SceneObject& parent, const char* name) {
  return platform::SceneObject::CreateUi(name, &parent.Transform()).AddComponent<HRX::UI::HRXText>();
}

inline platform::SceneObject& AddObject(platform::SceneObject& parent, const char* name) {
  return platform::SceneObject::CreateUi(name, &parent.Transform());
}

// The screen becomes current when its root turns active, after its fields are set.
inline LoadingScreenParts MakeLoadingScreen(const char* name = "LogoLoading") {
  LoadingScreenParts parts;
  auto& root = platform::SceneObject::CreateUi(name);
  root.SetActive(false);
  auto& screen = root.AddComponent<Launch::LogoLoading>();
  auto& bar = AddObject(root, "Bar");
  screen.m_Slider = &bar.AddComponent<platform::Slider>();
  screen.m_Slider->maxValue = 100;
  screen.m_Label = &AddText(root, "Label");
  auto& mark = AddObject(root, "Disconnected");
  mark.SetActive(false);
  parts.code = &AddText(mark, "Code");
  AddObject(root, "Background").AddComponent<HRX::UI::HRXRawImage>();
  auto& tips = AddObject(root, "Tips");
  tips.AddComponent<HRX::EventTriggerListener>();
  screen.tips_btn = &tips;
  auto& window = AddObject(root, "TipsWindow");
  window.SetActive(false);
  screen.tips_window = &window;
  auto& close = AddObject(window, "Close");
  close.AddComponent<HRX::EventTriggerListener>();
  screen.close_tips_window_btn = &close;
  auto& box = AddObject(root, "Message");
  box.SetActive(false);
  screen.message._showMessageObj = &box;
  screen.message._messageTitle = &AddText(box, "Title");
  screen.message._messageText = &AddText(box, "Text");
  auto& cancel = AddObject(box, "Cancel");
  screen.message._cancelBtn = &cancel;
  screen.message._cancelText = &AddText(cancel, "Label");
  auto& confirm = AddObject(box, "Confirm");
  screen.message._confirmBtn = &confirm;
  screen.message._confirmText = &AddText(confirm, "Label");
  screen.message._closeBtn = &AddObject(box, "Close");
  root.SetActive(true);
  parts.screen = &screen;
  parts.root = &root;
  return parts;
}

// A click as the pointer listener delivers it.
inline void Click(platform::SceneObject& button) {
  platform::PointerEventData data;
  HRX::EventTriggerListener::Get(button).onClick().Invoke(&button, data);
}

}  // namespace hrx::test

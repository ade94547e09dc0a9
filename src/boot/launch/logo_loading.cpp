#include "boot/launch/logo_loading.h"

#include "boot/ab/helper.h"
#include "platform/android/java_class.h"
#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace Launch {

HRX_REGISTER(LogoLoading);
HRX_REGISTER(LogoLoadFail);

namespace {

struct LoadingState {
  platform::Handle<LogoLoading> ins;
  bool _hasSendBI = false;
  float _fakeProgress = 0;
  LoginProgress loginProgress = LoginProgress::None;
  platform::Handle<LogoLoadFail> failIns;
  bool isStopIEnum = false;
};

platform::RunLocal<LoadingState> g_loading;

// A field of the nested message box, described on the screen so that templates can set it.
template <typename M>
void MessageField(platform::Type<LogoLoading>& type, std::string name, M LogoLoading::LogoMessage::*member) {
  using Traits = platform::ValueTraits<M>;
  platform::FieldInfo field;
  field.name = std::move(name);
  field.kind = Traits::kKind;
  field.get = [member](const void* self) { return Traits::To(static_cast<const LogoLoading*>(self)->message.*member); };
  field.set = [member](void* self, const platform::Value& v) {
    static_cast<LogoLoading*>(self)->message.*member = Traits::From(v);
  };
  field.copy = [member](const void* from, void* to, const platform::RefRemap& remap) {
    M& target = static_cast<LogoLoading*>(to)->message.*member;
    target = static_cast<const LogoLoading*>(from)->message.*member;
    if (remap) Traits::Remap(target, remap);
  };
  type.Info().fields.push_back(std::move(field));
}

void SetActive(const platform::Handle<platform::SceneObject>& object, bool active) {
  if (auto* o = object.Get()) o->SetActive(active);
}

void SetText(const platform::Handle<HRX::UI::HRXText>& widget, std::string_view text) {
  if (auto* w = widget.Get()) w->SetText(text);
}

}  // namespace

void LogoLoading::Describe(platform::Type<LogoLoading>& type) {
  type.Field("m_Slider", &LogoLoading::m_Slider)
      .Field("m_Label", &LogoLoading::m_Label)
      .Field("tips_btn", &LogoLoading::tips_btn)
      .Field("tips_window", &LogoLoading::tips_window)
      .Field("close_tips_window_btn", &LogoLoading::close_tips_window_btn);
  using M = LogoMessage;
  MessageField(type, "message._showMessageObj", &M::_showMessageObj);
  MessageField(type, "message._messageTitle", &M::_messageTitle);
  MessageField(type, "message._messageText", &M::_messageText);
  MessageField(type, "message._cancelText", &M::_cancelText);
  MessageField(type, "message._confirmText", &M::_confirmText);
  MessageField(type, "message._cancelBtn", &M::_cancelBtn);
  MessageField(type, "message._confirmBtn", &M::_confirmBtn);
  MessageField(type, "message._closeBtn", &M::_closeBtn);
}

LogoLoading* LogoLoading::Instance() { return g_loading->ins.Get(); }
bool LogoLoading::HasSendBI() { return g_loading->_hasSendBI; }
float LogoLoading::FakeProgress() { return g_loading->_fakeProgress; }
LoginProgress LogoLoading::GetLoginProgress() { return g_loading->loginProgress; }
void LogoLoading::SetLoginProgress(Launch::LoginProgress progress) { g_loading->loginProgress = progress; }

void LogoLoading::ShowLoading(float progress, bool resetFakeProgress, std::string_view, bool issinglelogo) {
  auto& state = *g_loading;
  LogoLoading* self = state.ins.Get();
  if (!self) {
    if (resetFakeProgress) state._fakeProgress = 0;
    return;
  }
  self->Owner().SetActive(true);
  if (resetFakeProgress) {
    state._fakeProgress = 0;
    SetProgress(progress);
  } else if (progress > state._fakeProgress) {
    SetProgress(progress);
  }
  if (auto* slider = self->m_Slider.Get()) slider->Owner().SetActive(issinglelogo);
}

void LogoLoading::UpdateLoading(float progress, std::string_view label) {
  LogoLoading* self = Instance();
  if (!self) return;
  if (auto* slider = self->m_Slider.Get()) slider->SetValue(progress);
  if (!self->m_Label) return;
  if (!label.empty()) {
    self->m_Label->SetText(label);
  } else {
    self->m_Label->SetText(platform::Format("{0}%", platform::SaturatingCast<std::int32_t>(progress)));
  }
}

float LogoLoading::Progress() {
  LogoLoading* self = Instance();
  if (!self || !self->m_Slider) return 0;
  return self->m_Slider->Value();
}

void LogoLoading::SetProgress(float value) {
  auto& state = *g_loading;
  LogoLoading* self = state.ins.Get();
  if (!self || !self->m_Slider || value < state._fakeProgress) return;
  UpdateLoading(value, {});
  if (value >= 100 && !state._hasSendBI) {
    state._hasSendBI = true;
    state._fakeProgress = 0;
  }
}

void LogoLoading::ClearProgress() {
  g_loading->_fakeProgress = 0;
  SetProgress(0);
  g_loading->loginProgress = LoginProgress::None;
}

void LogoLoading::HideLoading(bool isDestory) {
  auto& state = *g_loading;
  if (LogoLoading* self = state.ins.Get()) {
    self->Owner().SetActive(false);
    if (isDestory) platform::SceneObject::Destroy(&self->Owner(), 1.0f);
  }
  state.isStopIEnum = true;
  state.loginProgress = LoginProgress::None;
}

void LogoLoading::ToggleNetworkErrorMark(bool show, std::string_view codeStr) {
  LogoLoading* self = Instance();
  if (!self || !self->m_NetworkErrorMark) return;
  platform::SceneObject& mark = *self->m_NetworkErrorMark;
  mark.SetActive(show);
  if (!show) return;
  platform::Transform* code = mark.Transform().Find("Code");
  auto* text = code ? code->Owner().GetComponent<platform::Text>() : nullptr;
  if (!text) return;
  text->text = codeStr.empty() ? platform::FormatInt(static_cast<std::int32_t>(g_loading->loginProgress))
                               : std::string(codeStr);
}

void LogoLoading::ShowMessage(std::string_view title, std::string_view messageText, std::string_view cancelText,
                              std::string_view confirmText, Callback onCancel, Callback onConfirm) {
  LogoLoading* self = Instance();
  if (!self) return;
  self->_onCancel = std::move(onCancel);
  self->_onConfirm = std::move(onConfirm);
  SetText(self->message._messageTitle, title);
  SetText(self->message._messageText, messageText);
  SetText(self->message._cancelText, cancelText);
  SetText(self->message._confirmText, confirmText);
  SetActive(self->message._showMessageObj, true);
}

void LogoLoading::ShowVerInfo(std::string_view resBuildInfo) {
  LogoLoading* self = Instance();
  if (!self) return;
  std::string info(resBuildInfo);
  if (info.empty()) {
    if (auto text = platform::ReadFileText(platform::Paths::PersistentData() / "_res_version.txt")) info = *text;
  }
  self->currResBuildInfo = std::move(info);
}

void LogoLoading::LoadingTipsActive(bool active) {
  LogoLoading* self = Instance();
  if (!self || self->isShowLoadingTipsActive == active) return;
  self->isShowLoadingTipsActive = active;
  if (!self->isShowLoadingInitDone) {
    self->isShowLoadingInitDone = true;
    return;
  }
  self->showLoadingTipsTime = platform::Time::SinceStart();
}

void LogoLoading::Reload() {
  try {
    const std::string name(AB::Helper::LogoLoadingPrefabName);
    auto archive = platform::AssetArchive::OpenFile(platform::Paths::PersistentData() / name);
    if (!archive) throw platform::Error("the loading-screen bundle " + name + " cannot be opened");
    auto* screen = archive->LoadAsset<platform::Template>(name);
    if (screen) {
      platform::SceneObject& made = screen->Instantiate();
      std::string madeName = made.Name();
      if (const auto clone = madeName.find("(Clone)"); clone != std::string::npos) madeName.erase(clone, 7);
      made.SetName(madeName);
    }
    archive->Unload(false);
  } catch (const std::exception& e) {
    platform::Console::Exception(std::string("LogoLoading.Reload: ") + e.what());
  }
}

void LogoLoading::OnCreate() {
  auto& state = *g_loading;
  if (LogoLoading* older = state.ins.Get(); older && older != this) platform::SceneObject::Destroy(&older->Owner());
  state.ins = this;
  state.loginProgress = LoginProgress::None;
  if (auto* mark = Transform().Find("Disconnected")) m_NetworkErrorMark = &mark->Owner();
  AddClick(tips_btn.Get(), false, &LogoLoading::OnTipsClick);
  AddClick(close_tips_window_btn.Get(), false, &LogoLoading::OnCloseTipsClick);
  ShowVerInfo(currResBuildInfo);
  if (auto* background = Transform().Find("Background")) {
    back_ground = background->Owner().GetComponent<HRX::UI::HRXRawImage>();
  }
  ShowLaunchImage();
  AddClick(message._cancelBtn.Get(), true, &LogoLoading::OnCancelClick);
  AddClick(message._closeBtn.Get(), true, &LogoLoading::OnCancelClick);
  AddClick(message._confirmBtn.Get(), true, &LogoLoading::OnConfirmClick);
}

void LogoLoading::ShowLaunchImage() {
  std::string bytes;
  try {
    bytes = platform::JavaClass::CallStatic<std::string>(kPartnerSdkClass, "launchImage");
  } catch (const platform::JavaException& e) {
    platform::Console::Info(std::string("No launch image; the loading screen keeps its own background: ") + e.what());
    return;
  }
  platform::Texture& texture = platform::Texture::Create(kLaunchImageWidth, kLaunchImageHeight);
  if (!texture.LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})) {
    platform::Console::Error("load logo fail!!!!!");
    platform::AssetStore::Release(&texture);
    return;
  }
  mTetBg = &texture;
  if (auto* background = back_ground.Get()) background->texture = &texture;
}

void LogoLoading::AddClick(platform::SceneObject* button, bool addListener,
                           void (LogoLoading::*handler)(platform::SceneObject*, platform::PointerEventData&)) {
  if (!button) return;
  auto* listener = addListener ? &HRX::EventTriggerListener::Get(*button) : button->GetComponent<HRX::EventTriggerListener>();
  if (!listener) return;
  // The button answers this screen alone.
  listener->RemoveListener(HRX::EventTriggerType::Click);
  listener->AddListener(HRX::EventTriggerType::Click, platform::Bind(this, handler), false);
}

void LogoLoading::OnTipsClick(platform::SceneObject*, platform::PointerEventData&) { SetActive(tips_window, true); }
void LogoLoading::OnCloseTipsClick(platform::SceneObject*, platform::PointerEventData&) { SetActive(tips_window, false); }
void LogoLoading::OnCancelClick(platform::SceneObject*, platform::PointerEventData&) { OnCancel(); }
void LogoLoading::OnConfirmClick(platform::SceneObject*, platform::PointerEventData&) { OnConfirm(); }

void LogoLoading::OnCancel() {
  SetActive(message._showMessageObj, false);
  Callback callback = std::move(_onCancel);
  _onCancel = nullptr;
  if (callback) callback();
}

void LogoLoading::OnConfirm() {
  SetActive(message._showMessageObj, false);
  Callback callback = std::move(_onConfirm);
  _onConfirm = nullptr;
  if (callback) callback();
}

void LogoLoading::OnFrame() {
  auto& state = *g_loading;
  if (state._fakeProgress >= _MaxFakeProgress) return;
  if (Progress() <= state._fakeProgress) {
    state._fakeProgress += 1;
    UpdateLoading(state._fakeProgress, {});
  } else {
    state._fakeProgress = Progress();
  }
}

void LogoLoading::OnDestroy() {
  if (auto* texture = mTetBg.Get()) platform::AssetStore::Release(texture);
  mTetBg.Reset();
  if (g_loading.Exists() && g_loading->ins.Get() == this) g_loading->ins.Reset();
}

// ---- LogoLoadFail ----

LogoLoadFail* LogoLoadFail::Instance() { return g_loading->failIns.Get(); }
bool LogoLoadFail::IsStopIEnum() { return g_loading->isStopIEnum; }
void LogoLoadFail::SetStopIEnum(bool value) { g_loading->isStopIEnum = value; }

void LogoLoadFail::ShowServiceObj(bool show) {
  LogoLoadFail* self = Instance();
  if (self) SetActive(self->_serviceObj, show);
}

void LogoLoadFail::OnCreate() {
  auto& state = *g_loading;
  if (LogoLoadFail* older = state.failIns.Get(); older && older != this) platform::SceneObject::Destroy(&older->Owner());
  state.failIns = this;
}

void LogoLoadFail::OnFirstFrame() { g_loading->isStopIEnum = false; }

void LogoLoadFail::OnFrame() {
  if (!g_loading->isStopIEnum) return;
  SetActive(_serviceObj, false);
  platform::Routines::StopAll(this);
}

}  // namespace Launch

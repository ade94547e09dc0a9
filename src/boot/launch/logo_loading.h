// The loading screen of the boot: the partner's launch image as background, a progress bar with its label, a
// network-error mark with a short code, a tips window and a two-button message box. The operations are static and
// act on the one current screen, so the boot and later the updatable logic drive it without holding it; while there
// is no screen they leave the screen alone but still keep the static values (the fake progress floor, the login
// progress). A newer screen replaces the older one. LogoLoadFail is the small companion screen whose service panel
// the updatable logic shows; it is hidden when the loading screen closes. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/slider.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace Launch {

// How far the sign-in has come; the network-error mark shows this number when it is given no code.
enum class LoginProgress : std::int32_t {
  None = 0,
  EntranceFetched = 1,
  GatewayConnected = 2,
  AuthSucceed = 3,
  GameServerLoginSucceed = 4,
};

class LogoLoading : public platform::Behaviour {
  HRX_OBJECT(LogoLoading, platform::Behaviour, "Launch::LogoLoading")

 public:
  using Callback = std::function<void()>;

  // The parts of the message box.
  struct LogoMessage {
    platform::Handle<platform::SceneObject> _showMessageObj;
    platform::Handle<HRX::UI::HRXText> _messageTitle;
    platform::Handle<HRX::UI::HRXText> _messageText;
    platform::Handle<HRX::UI::HRXText> _cancelText;
    platform::Handle<HRX::UI::HRXText> _confirmText;
    platform::Handle<platform::SceneObject> _cancelBtn;
    platform::Handle<platform::SceneObject> _confirmBtn;
    platform::Handle<platform::SceneObject> _closeBtn;
  };

  static void Describe(platform::Type<LogoLoading>& type);

  // The ceiling of the fake progress: 0, so it never moves and only serves as the floor of Progress writes.
  static constexpr std::int32_t _MaxFakeProgress = 0;
  static constexpr int kLaunchImageWidth = 884;
  static constexpr int kLaunchImageHeight = 2048;
  static constexpr std::string_view kPartnerSdkClass = "com.w4.sdk.open.SDKOpenApi";

  platform::Handle<platform::Slider> m_Slider;  // a percentage, 0 to 100
  platform::Handle<HRX::UI::HRXText> m_Label;
  platform::Handle<platform::SceneObject> tips_btn;
  platform::Handle<platform::SceneObject> tips_window;
  platform::Handle<platform::SceneObject> close_tips_window_btn;
  LogoMessage message;

  static LogoLoading* Instance();

  static void ShowLoading(float progress, bool resetFakeProgress, std::string_view label = {}, bool issinglelogo = true);
  static void UpdateLoading(float progress, std::string_view label);
  static float Progress();
  static void SetProgress(float value);
  static void ClearProgress();
  static void HideLoading(bool isDestory);
  static void ToggleNetworkErrorMark(bool show, std::string_view codeStr = {});
  static void ShowMessage(std::string_view title, std::string_view messageText, std::string_view cancelText,
                          std::string_view confirmText, Callback onCancel, Callback onConfirm);
  static void ShowVerInfo(std::string_view resBuildInfo);
  static void LoadingTipsActive(bool active);
  static Launch::LoginProgress GetLoginProgress();
  static void SetLoginProgress(Launch::LoginProgress progress);
  // Opens the loading-screen bundle that the bundle update copied to the persistent folder and puts its screen in
  // place of this one; any failure is logged and the current screen stays.
  static void Reload();

  // A full bar has been reached once in this run.
  static bool HasSendBI();
  static float FakeProgress();
  const std::string& CurrResBuildInfo() const { return currResBuildInfo; }
  platform::SceneObject* NetworkErrorMark() const { return m_NetworkErrorMark.Get(); }
  HRX::UI::HRXRawImage* Background() const { return back_ground.Get(); }
  bool IsShowLoadingTipsActive() const { return isShowLoadingTipsActive; }
  double ShowLoadingTipsTime() const { return showLoadingTipsTime; }

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  void ShowLaunchImage();
  void AddClick(platform::SceneObject* button, bool addListener, void (LogoLoading::*handler)(platform::SceneObject*, platform::PointerEventData&));
  void OnTipsClick(platform::SceneObject*, platform::PointerEventData&);
  void OnCloseTipsClick(platform::SceneObject*, platform::PointerEventData&);
  void OnCancelClick(platform::SceneObject*, platform::PointerEventData&);
  void OnConfirmClick(platform::SceneObject*, platform::PointerEventData&);
  void OnCancel();
  void OnConfirm();

  platform::Handle<platform::SceneObject> m_NetworkErrorMark;
  platform::Handle<HRX::UI::HRXRawImage> back_ground;
  platform::Handle<platform::Texture> mTetBg;
  std::string currResBuildInfo;
  bool isShowLoadingTipsActive = false;
  bool isShowLoadingInitDone = false;
  double showLoadingTipsTime = 0;
  Callback _onCancel;
  Callback _onConfirm;
};

class LogoLoadFail : public platform::Behaviour {
  HRX_OBJECT(LogoLoadFail, platform::Behaviour, "Launch::LogoLoadFail")

 public:
  static void Describe(platform::Type<LogoLoadFail>& type) { type.Field("_serviceObj", &LogoLoadFail::_serviceObj); }

  platform::Handle<platform::SceneObject> _serviceObj;

  static LogoLoadFail* Instance();
  static bool IsStopIEnum();
  static void SetStopIEnum(bool value);
  static void ShowServiceObj(bool show);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace Launch

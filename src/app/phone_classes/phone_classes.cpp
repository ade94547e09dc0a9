/*
 * Answers the client's calls into Java on this host by installing one lambda for each class and
 * method name. A lambda takes the call's argument list and returns a Value, which is empty where
 * the caller gets no answer. Handlers that need a setting capture a copy of it, so they stay
 * usable after the settings parameter is gone. The device and profile installers run last, with
 * the same settings.
 */
#include "app/phone_classes/phone_classes.h"

#include "boot/launch/logo.h"
#include "framework/sdk/mq_sdk.h"
#include "framework/utils/app_control.h"
#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "platform/core/process.h"
#include "platform/scene/frame_loop.h"

namespace hrx::app {

void InstallPhoneClasses(PhoneClassSettings settings) {
  using platform::JavaClass;
  using platform::Value;
  using platform::ValueList;
  const std::string bridge = HRX::MQSDK::BridgeClass();
  JavaClass::Install(bridge, "CountReportEvent", [](const ValueList& args) {
    // A missing argument becomes an empty string: a call with "login" alone logs the name and an
    // empty body and never indexes past the list.
    const std::string name = args.size() > 0 ? args[0].As<std::string>() : std::string();
    const std::string body = args.size() > 1 ? args[1].As<std::string>() : std::string();
    platform::Console::Info("partner report " + name + " " + body);
    return Value();
  });
  JavaClass::Install(bridge, "TrackUpdateBegin", [](const ValueList&) {
    platform::Console::Info("partner update tracking begins");
    return Value();
  });
  JavaClass::Install(bridge, "TrackUpdateEnd", [](const ValueList&) {
    platform::Console::Info("partner update tracking ends");
    return Value();
  });
  JavaClass::Install(bridge, "GetDeviceId", [](const ValueList&) { return Value(detail::AndroidId()); });
  JavaClass::Install(bridge, "Test1", [](const ValueList&) { return Value("Test1"); });
  JavaClass::Install(bridge, "SdkCall", [](const ValueList& args) {
    std::string line = "partner call";
    // Strings go into the line as they are and other values through Describe, so the argument
    // types need not be known here. A call without arguments logs just "partner call".
    for (const auto& arg : args) line += " " + (arg.Is<std::string>() ? arg.As<std::string>() : arg.Describe());
    platform::Console::Info(line);
    return Value();
  });
  JavaClass::Install(Launch::Logo::kPartnerSdkClass, "isFirstRun",
                     [firstRun = settings.firstRun](const ValueList&) { return Value(firstRun); });
  JavaClass::Install(Launch::Logo::kAndroidUtilsClass, "getVersionCode",
                     [code = settings.versionCode](const ValueList&) { return Value(code); });
  JavaClass::Install(Launch::Logo::kAndroidUtilsClass, "RestartApplicationSelf",
                     [beforeKill = settings.beforeKill](const ValueList&) {
    // An unset std::function throws when it is called, hence the test. The hook has to come before
    // the restart, or its cleanup would come too late.
    if (beforeKill) beforeKill();
    HRX::AppControl::RestartApp();
    return Value();
  });
  // Must give the same number that killProcess compares with below: an app that passes this id
  // back gets the frame loop's stop instead of a kill.
  JavaClass::Install(Launch::Logo::kAndroidProcessClass, "myPid",
                     [](const ValueList&) { return Value(platform::Process::MyPid()); });
  // The app ending its own process (its quit buttons) is the client's clean stop here: the frame loop ends, the
  // services stop, a screenshot asked for is written and the exit status tells how the boot went.
  JavaClass::Install(Launch::Logo::kAndroidProcessClass, "killProcess", [](const ValueList& args) {
    const int pid = static_cast<int>(args.at(0).As<std::int64_t>());
    if (pid == platform::Process::MyPid()) {
      platform::Console::Info("the app quits");
      platform::FrameLoop::Stop();
    } else {
      platform::Process::KillProcess(pid);
    }
    return Value();
  });
  detail::InstallDeviceClasses(settings);
  detail::InstallProfileClasses(settings);
}

}  // namespace hrx::app

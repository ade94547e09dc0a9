// A client test against the local account services: starts the stand-in with the given arguments, points the SDK's
// locator settings at it, and pumps the main thread (frames and the SDK's action queue) until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/core/v3_sdk_manager.h"
#include "support/step_until.h"
#include "support/client_test.h"
#include "support/service_process.h"

namespace hrx::test {

class SdkServicesTest : public ClientTest {
 protected:
  void StartServices(std::vector<std::string> args) {
    args.insert(args.end(), {"--key-file", (DataFolder() / "signing.key").string()});
    services_ = std::make_unique<ServiceProcess>("hrx_account_services", std::move(args));
    ASSERT_GT(services_->Port(), 0);
    Configure();
  }
  void Configure() {
    VSP::SDKSettings settings;
    settings.goldLocatorUrl = services_->Url();
    settings.betaLocatorUrl = services_->Url();
    settings.devLocatorUrl = services_->Url();
    settings.defaultChatHost = "127.0.0.1";
    VSP::SDKSettings::Configure(settings);
  }
  // Ends this run of the client and starts the next on the same folders and clock, as a restart of the app does.
  void RestartClient() {
    auto clock = platform::GetClockShared();
    EndTestRun();
    platform::SetClock(clock);
    platform::Paths::SetPersistentData(DataFolder() / "persistent");
    platform::Paths::SetReadOnlyData(DataFolder() / "data");
    platform::Paths::SetTemporaryCache(DataFolder() / "cache");
    Configure();
  }
  void TearDown() override {
    EndTestRun();  // joins the SDK's timers before the services go
    services_.reset();
    ClientTest::TearDown();
  }

  // Runs frames and the SDK queue (the clock stays) until `done`; the services answer in real time, so the wait gives
  // up after a generous minute of it.
  static bool PumpUntil(const std::function<bool()>& done) {
    return StepUntil(done, [] {
      platform::FrameLoop::RunFrame();
      VSP::ThreadManager::Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, RealTime(std::chrono::seconds(60)));
  }
  // Pumps for a short real while, for checks that nothing more happens.
  static void PumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      platform::FrameLoop::RunFrame();
      VSP::ThreadManager::Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  static VSP::SDKAppInfo App() { return {"qel", "1.0.0", "client-key", VSP::Names::Env::gold, ""}; }

  std::unique_ptr<ServiceProcess> services_;
};

}  // namespace hrx::test

// The boot's last steps over the packed sample content, shared by the sample logic's tests: the read-only data
// copied in, a local content server, the manifests and the logic's bundles downloaded, then the hot-update loader
// with a LoadAsync that reads the module's text asset a frame later.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot/hot_update/hot_update_loader.h"
#include "boot_fixture.h"
#include "framework/threads/thread_mgr.h"
#include "net/channel/net_mgr.h"
#include "platform/assets/archive_web_request.h"
#include "platform/io/files.h"
#include "support/service_process.h"
#include "support/step_until.h"
#include "transport/tcp/iocp.h"

namespace hrx::test {

class SampleContentTest : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    HRX::ThreadMgr::IsMainThread();
    const std::filesystem::path content = HRX_SAMPLE_CONTENT;
    std::filesystem::copy(content / "data", platform::Paths::ReadOnlyData(),
                          std::filesystem::copy_options::recursive);
    server_ = std::make_unique<ServiceProcess>(
        "hrx_content_server", std::vector<std::string>{"--port", "0", "--root", (content / "cdn").string()});
    ASSERT_GT(server_->Port(), 0);
  }
  void TearDown() override {
    HRX::NetMgr::DestroyConnectorAll();
    StopPeers();
    EXPECT_TRUE(HRX::IOCPConn::WaitForIdle(60000));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    HRX::ThreadMgr::FixedUpdate();
    BootTest::TearDown();
  }
  // Servers of a test's own, stopped once the client's connectors are gone.
  virtual void StopPeers() {}

  // Steps frames of `frameSeconds` of game time, with a millisecond of real time before each for the web and network
  // threads, until `done`; gives up after 20,000 frames once a minute of real time has passed as well (more for a
  // peer that is slow to answer).
  bool StepUntil(const std::function<bool()>& done, std::chrono::seconds realTime = std::chrono::seconds(60),
                 double frameSeconds = 0.02) {
    return hrx::test::StepUntil(done, [this, frameSeconds] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrame(frameSeconds);
    }, {.realTime = realTime});
  }

  void UpdateContent() {
    AB::Assets::SetAssetRootPath(server_->Url("/dlc/android/1"));
    AB::Assets::SetDynamicAssetRootPath(server_->Url("/dynamic/android/1/"));
    auto init = AB::Assets::Initialize(true, true, false, false);
    ASSERT_TRUE(StepUntil([&] { return init.IsDone() && AB::Bundles::IsDynamicBundleInitialized(); }));
    init.Result();
    for (const char* bundle : {"logic.ab", "maps.ab", "map_root.ab", "world_pieces.ab", "battle.ab"}) {
      auto fetch = platform::ArchiveWebRequest::Get(AB::Helper::GetDynamicABDataPath(bundle),
                                                    AB::Bundles::GetHash128(bundle));
      fetch->Wait();
      ASSERT_TRUE(fetch->Succeeded()) << bundle << ": " << fetch->ErrorText();
    }
  }

  platform::Task<> RunLoader() {
    Launch::HotUpdateLoader::SetLoadAsync(
        [](std::string name, Launch::HotUpdateLoader::Receive receive) -> platform::Task<> {
          co_await platform::NextFrame();
          auto record = AB::Assets::LoadAssetT<platform::TextAsset>(name, nullptr, false);
          if (auto* text = record ? dynamic_cast<platform::TextAsset*>(record->asset.Get()) : nullptr)
            receive(text->bytes);
        });
    return Launch::HotUpdateLoader::Initialize();
  }

  std::unique_ptr<ServiceProcess> server_;
};

}  // namespace hrx::test

// The HRX client: reads its options, sets up the platform, loads the first scene and runs the frame loop until it is
// stopped (Ctrl-C, the window's close button, or the frame count of --frames); --screenshot keeps the last frame.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/kernel_host.h"
#include "platform/android/android.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/screen_capture.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace {

struct Options {
  std::int64_t frames = 0;
  int fps = 60;
  std::string dataFolder;
  std::string persistentFolder;
  std::string screenshot;
  std::string package = "com.korvex.moorfell.gplay";
};

void OnSignal(int) { platform::FrameLoop::Stop(); }

void RegisterScenes() {
  platform::Scene::Register("Main", [] {
    auto& boot = platform::SceneObject::Create("KernelHost");
    platform::SceneObject::MarkPersistent(boot);
    boot.AddComponent<hrx::app::KernelHost>();
  });
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli{"HRX client: boots the engine kernel and runs the frame loop."};
  cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until Ctrl-C)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--fps", options.fps, "Frame-rate cap (0: no cap)")->check(CLI::Range(0, 1000));
  cli.add_option("--data", options.dataFolder, "Read-only data folder");
  cli.add_option("--persistent", options.persistentFolder, "Persistent data folder (preferences, caches, logs)");
  cli.add_option("--package", options.package, "The installed package the app's activity runs as");
  cli.add_option("--screenshot", options.screenshot, "Save the last frame drawn as a PNG file");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }

  if (!options.dataFolder.empty()) platform::Paths::SetReadOnlyData(options.dataFolder);
  if (!options.persistentFolder.empty()) platform::Paths::SetPersistentData(options.persistentFolder);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  platform::android::PlayerClass::StartActivity(options.package);
  RegisterScenes();
  platform::FrameLoop::SetTargetFrameRate(options.fps);
  int status = 0;
  try {
    platform::RenderPipeline::Enable();
    platform::Input::Enable();
    platform::Scene::Load("Main");
    platform::FrameLoop::Run(options.frames);
    if (!options.screenshot.empty() && !platform::ScreenCapture::SavePng(options.screenshot)) {
      platform::Console::Error("the screenshot " + options.screenshot + " could not be written");
      status = 1;
    }
    platform::Application::Quit();
    platform::Scene::DestroyAll();
  } catch (const std::exception& e) {
    platform::Console::Exception(std::string("client stopped: ") + e.what());
    status = 1;
  }
  platform::EndRun();
  return status;
}

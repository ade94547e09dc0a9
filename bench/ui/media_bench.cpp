// The video widget's promise, as a ratio of measurements taken in the same run: playing a 720p clip through
// HRXVideoPlayer, one frame of the client (the picture decoded, converted, uploaded and drawn full screen) costs at
// most 1.2x the processor time of decoding the same picture with libavcodec alone, with the same decoder settings.
//
// Processor time, not real time: the decoder, the conversion and the software renderer work on threads of their own,
// so real time says more about how they overlap than about their cost. Each case counts the processor time of the
// whole process over its frames. On a machine without a GPU the drawing itself is done by the software renderer's
// threads, which stand in for the GPU; the drawn case's promise leaves their time apart and shows it beside.
//
// Drawing by processor paces the drawn case: each frame waits for the software renderer, so the decoder works in
// short bursts with gaps between them, where the decode-only case decodes back to back from warm caches. A third
// figure, shown only, sets the drawn case against decoding alone at the drawn frames' own pace, which tells the cost
// of the widget and the player apart from the cost of working paced at all.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "clip_maker.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "support/ratios.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/media/hrx_video_player.h"

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kFrames = 150;
// What the player's decoder uses.
constexpr int kDecoderThreads = 4;

bool g_clipMade = false;
// Processor time of one decoded picture, from the decode-only case, which runs first.
double g_decodeNanos = 0;
// From the drawn case, for the paced decode-only case after it: real time of a frame, and processor time of a frame
// without the software renderer's.
double g_drawnFrameNanos = 0;
double g_drawnCpuNanos = 0;

std::int64_t ProcessCpuNanos() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Processor time so far of the software renderer's threads (named "llvmpipe-N"), from the system's account of each
// thread of this process.
std::int64_t RasterizerCpuNanos() {
  std::int64_t total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::string name;
    std::ifstream(task.path() / "comm") >> name;
    if (!name.starts_with("llvmpipe")) continue;
    std::int64_t onCpu = 0;
    std::ifstream(task.path() / "schedstat") >> onCpu;
    total += onCpu;
  }
  return total;
}

// The processor time counters of a case, against the decode-only case's.
void CountCpu(benchmark::State& state, std::int64_t frames, std::int64_t processNanos, std::int64_t rasterNanos) {
  if (frames == 0 || g_decodeNanos <= 0) return;
  const double process = double(processNanos) / double(frames);
  const double raster = double(rasterNanos) / double(frames);
  state.counters["cpu_ms"] = process * 1e-6;
  state.counters["rasterizer_ms"] = raster * 1e-6;
  state.counters["ratio"] = (process - raster) / g_decodeNanos;
  state.counters["with_rasterizer"] = process / g_decodeNanos;
}

std::int64_t WallNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Written on first use, removed when the program ends.
const std::filesystem::path& Clip() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / ("hrx-bench-720p-" + std::to_string(::getpid()) + ".mp4");
    g_clipMade = true;
    hrx::clips::ClipSettings clip;
    clip.width = 1280;
    clip.height = 720;
    clip.framesPerSecond = kFramesPerSecond;
    clip.frames = kFrames;
    hrx::clips::MakeClip(clip, p);
    return p;
  }();
  return path;
}

// One frame of the client playing the clip through the widget. Drawn: the raw image fills the screen and the frame is
// drawn and shown. Uploaded: nothing is drawn (the raw image is on no canvas), and the texture is sent to the GPU each
// frame and waited for, so the figure holds the widget's and the player's whole work without the drawing of the
// screen, which the software renderer of a machine without a GPU does on the processor.
void PlayFrames(benchmark::State& state, bool drawn) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  platform::Console::SetEcho(false);
  platform::Screen::SetSize(1280, 720);
  platform::Transform* parent = nullptr;
  if (drawn) {
    platform::RenderPipeline::Enable();
    parent = &platform::CreateCanvas("Canvas").Transform();
  }
  auto& object = platform::SceneObject::CreateUi("Video", parent);
  auto& rect = static_cast<platform::UiRect&>(object.Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  auto& image = object.AddComponent<HRX::UI::HRXRawImage>();
  auto& widget = object.AddComponent<HRX::UI::HRXVideoPlayer>();
  bool started = false;
  bool finished = false;
  widget.SetOnStartListener([&] { started = true; });
  widget.SetOnFinishListener([&] { finished = true; });
  platform::FrameLoop::RunFrame();
  const std::string url = Clip().string();
  widget.Play(url);
  while (!started) {
    platform::FrameLoop::RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::int64_t frames = 0;
  const std::int64_t wallStart = WallNanos();
  const std::int64_t processStart = ProcessCpuNanos();
  const std::int64_t rasterStart = RasterizerCpuNanos();
  for (auto _ : state) {
    clock->AdvanceNanos(1'000'000'000 / kFramesPerSecond);
    platform::FrameLoop::RunFrame();
    if (!drawn) {
      if (platform::Texture* texture = image.texture.Get()) texture->GlTexture();
    }
    platform::Display::Finish();
    if (finished) {
      finished = false;
      widget.Play(url);
    }
    ++frames;
  }
  const std::int64_t processNanos = ProcessCpuNanos() - processStart;
  const std::int64_t rasterNanos = RasterizerCpuNanos() - rasterStart;
  CountCpu(state, frames, processNanos, rasterNanos);
  if (drawn && frames > 0) {
    g_drawnFrameNanos = double(WallNanos() - wallStart) / double(frames);
    g_drawnCpuNanos = double(processNanos - rasterNanos) / double(frames);
  }
  state.counters["frames"] = double(frames);
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}

void BM_VideoPlayerFrameDrawn(benchmark::State& state) { PlayFrames(state, true); }
void BM_VideoPlayerFrameUploaded(benchmark::State& state) { PlayFrames(state, false); }

// The same pictures with libavcodec alone: read, decoded and dropped, from the start again at the end. Paced, each
// picture starts a drawn frame's real time after the one before, as in the drawn case (the clip's own frame time when
// that case did not run, and then there is no figure to set against).
void DecodeFrames(benchmark::State& state, bool paced) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, Clip().c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("cannot open the clip");
    return;
  }
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
  decoder->thread_count = kDecoderThreads;
  avcodec_open2(decoder, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool ended = false;
  auto next = [&] {
    while (true) {
      const int got = avcodec_receive_frame(decoder, frame);
      if (got == 0) return true;
      if (got == AVERROR_EOF) return false;
      if (ended) return false;
      if (av_read_frame(format, packet) < 0) {
        avcodec_send_packet(decoder, nullptr);
        ended = true;
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
    }
  };
  const auto period = std::chrono::nanoseconds(g_drawnFrameNanos > 0 ? std::int64_t(g_drawnFrameNanos)
                                                                     : 1'000'000'000 / kFramesPerSecond);
  auto due = std::chrono::steady_clock::now();
  std::int64_t frames = 0;
  const std::int64_t processStart = ProcessCpuNanos();
  for (auto _ : state) {
    ++frames;
    if (!next()) {
      av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
      avcodec_flush_buffers(decoder);
      ended = false;
      next();
    }
    benchmark::DoNotOptimize(frame->data[0]);
    if (paced) {
      due += period;
      std::this_thread::sleep_until(due);
    }
  }
  const double nanos = double(ProcessCpuNanos() - processStart) / double(std::max<std::int64_t>(frames, 1));
  state.counters["cpu_ms"] = nanos * 1e-6;
  if (paced) {
    if (g_drawnCpuNanos > 0) state.counters["ratio"] = g_drawnCpuNanos / nanos;
  } else {
    g_decodeNanos = nanos;
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
}

void BM_DecodeOnlyFrame(benchmark::State& state) { DecodeFrames(state, false); }
void BM_DecodeOnlyFramePaced(benchmark::State& state) { DecodeFrames(state, true); }

// Registered first: the cases through the widget count against its figure.
BENCHMARK(BM_DecodeOnlyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_VideoPlayerFrameDrawn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_VideoPlayerFrameUploaded)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// After the drawn case, whose pace it takes.
BENCHMARK(BM_DecodeOnlyFramePaced)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::CounterRatio(
      "720p video frame played through the widget and drawn full screen / decode only, processor time without the "
      "software renderer's",
      "BM_VideoPlayerFrameDrawn", hrx::bench::AtMost(1.2));
  hrx::bench::CounterRatio(
      "720p video frame played through the widget and drawn full screen / decode only, "
      "processor time with the software renderer's",
      "BM_VideoPlayerFrameDrawn", hrx::bench::kShownOnly, "with_rasterizer");
  hrx::bench::CounterRatio(
      "720p video frame played through the widget into its uploaded texture / decode only, processor time",
      "BM_VideoPlayerFrameUploaded", hrx::bench::AtMost(1.2), "with_rasterizer");
  hrx::bench::CounterRatio(
      "720p video frame played through the widget and drawn full screen / decode only at the drawn frames' pace, "
      "processor time without the software renderer's",
      "BM_DecodeOnlyFramePaced", hrx::bench::kShownOnly);
  hrx::bench::AfterRuns([] {
    std::error_code ec;
    if (g_clipMade) std::filesystem::remove(Clip(), ec);
  });
  return true;
}();

}  // namespace

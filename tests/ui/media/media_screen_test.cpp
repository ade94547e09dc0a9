// The video widget and the screen capture against the offscreen display: a video frame shown in a raw image, the main
// camera's picture captured without the UI, and the screen saved as a JPEG, each compared as pixels and kept for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "clip_files.h"
#include "gfx_test.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/media/hrx_video_player.h"
#include "ui/media/ui_capture.h"

namespace hrx::test {
namespace {

platform::Color32 Of(hrx::clips::Rgb c) { return {c.r, c.g, c.b, 255}; }

class MediaScreenTest : public GfxTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    GfxTest::SetUp();
    platform::Console::SetEcho(false);
  }

  platform::UiRect& Place(platform::SceneObject& object, platform::Vector2 min, platform::Vector2 max) {
    auto& rect = static_cast<platform::UiRect&>(object.Transform());
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    rect.SetSizeDelta({0, 0});
    return rect;
  }

  // A blue world behind a UI with a red left half and a green upper-right quarter.
  void BuildScene() {
    auto& camera = platform::SceneObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>().backgroundColor = {0.2f, 0.4f, 0.8f, 1};
    auto& canvas = platform::CreateCanvas("Canvas");
    auto& red = platform::SceneObject::CreateUi("Red", &canvas.Transform());
    Place(red, {0, 0}, {0.5f, 1});
    red.AddComponent<platform::Image>().color = {0.9f, 0.1f, 0.1f, 1};
    auto& green = platform::SceneObject::CreateUi("Green", &canvas.Transform());
    Place(green, {0.5f, 0.5f}, {1, 1});
    green.AddComponent<platform::Image>().color = {0.1f, 0.8f, 0.2f, 1};
    auto& holder = platform::SceneObject::CreateUi("Capture", &canvas.Transform());
    Place(holder, {0.6f, 0.1f}, {0.9f, 0.3f});
    image_ = &holder.AddComponent<HRX::UI::HRXRawImage>();
    capture_ = &holder.AddComponent<HRX::UI::UICapture>();
  }

  void KeepFile(const std::filesystem::path& file, const std::string& name) {
    std::filesystem::create_directories(HRX_SCREENSHOT_DIR);
    std::filesystem::copy_file(file, std::filesystem::path(HRX_SCREENSHOT_DIR) / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  HRX::UI::HRXRawImage* image_ = nullptr;
  HRX::UI::UICapture* capture_ = nullptr;
};

TEST_F(MediaScreenTest, VideoFrameInARawImage) {
  hrx::clips::ClipSettings clip;  // 320 x 180, 30 frames a second
  clip.frames = 90;
  const auto file = WriteClip(DataFolder(), "bars.mp4", clip);
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& object = platform::SceneObject::CreateUi("Video", &canvas.Transform());
  static_cast<platform::UiRect&>(object.Transform()).SetSizeDelta({320, 180});
  auto& image = object.AddComponent<HRX::UI::HRXRawImage>();
  auto& widget = object.AddComponent<HRX::UI::HRXVideoPlayer>();
  int starts = 0;
  widget.SetOnStartListener([&] { ++starts; });
  StepFrame(0);
  widget.Play(file.string());
  ASSERT_TRUE(RunFramesUntil([&] { return starts > 0; }));
  for (int i = 0; i < 44; ++i) StepFrame(0.02);
  Draw();  // 0.9 s in: frame 27
  // The picture fills the middle band of the screen, its bars at the top.
  const int top = kHeight / 2 + 90 - 10;
  for (int bar = 0; bar < 7; ++bar) {
    EXPECT_TRUE(Near(Pixel(bar * 320 / 7 + 22, top), Of(hrx::clips::kBars[bar]), 16)) << "bar " << bar;
  }
  const int markRow = kHeight / 2 - 90 + 30;
  const int markX = hrx::clips::MarkLeft(clip, 27) + 22;
  EXPECT_TRUE(Near(Pixel(markX, markRow), {250, 250, 250, 255}, 16));
  EXPECT_TRUE(Near(Pixel(markX + 70, markRow), {40, 40, 48, 255}, 16));
  // The picture went to the GPU as the decoder's planes and was converted there; its pixels, worked out on the
  // processor when read, agree with what was drawn.
  platform::Texture* texture = image.texture.Get();
  ASSERT_TRUE(texture && texture->HoldsYuvPlanes());
  const int bottom = kHeight / 2 - 90;
  for (const auto& [x, y] : {std::pair{22, top}, {160, top}, {300, top}, {markX, markRow}, {markX + 70, markRow}}) {
    EXPECT_TRUE(Near(Pixel(x, y), texture->GetPixel(x, y - bottom), 4)) << x << ", " << y;
  }
  Keep("video_frame");
}

TEST_F(MediaScreenTest, ScreenCaptureSavesTheCentredRegionAndReplacesTheFile) {
  BuildScene();
  Draw();
  std::string fileName;
  const platform::Bytes bytes = capture_->CaptureScreenUI({40, 60, 0, 0}, fileName);
  EXPECT_EQ(fileName, platform::Paths::PersistentData().string() + "/ScreenShot.jpg");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(platform::ReadFileBytes(fileName), bytes);
  platform::Texture* texture = capture_->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 240);
  EXPECT_EQ(texture->Height(), 360);
  for (const auto [x, y] : {std::pair{0, 0}, {119, 200}, {121, 200}, {239, 359}, {200, 100}}) {
    EXPECT_EQ(texture->GetPixel(x, y), Pixel(40 + x, 60 + y)) << x << ", " << y;
  }
  platform::Texture& saved = platform::Texture::FromImage(bytes, "saved");
  EXPECT_EQ(saved.Width(), 240);
  EXPECT_EQ(saved.Height(), 360);
  EXPECT_TRUE(Near(saved.GetPixel(20, 180), Pixel(60, 240), 8));    // red
  EXPECT_TRUE(Near(saved.GetPixel(220, 300), Pixel(260, 360), 8));  // green
  EXPECT_TRUE(Near(saved.GetPixel(220, 20), Pixel(260, 80), 8));    // the blue world
  KeepFile(fileName, "screen_capture.jpg");

  // The next capture, of the whole screen after a change, replaces the file.
  platform::SceneObject::Find("Red")->SetActive(false);
  Draw();
  const platform::Bytes whole = capture_->CaptureScreenUI({0, 0, 0, 0}, fileName);
  platform::Texture& replaced = platform::Texture::FromFile(fileName);
  EXPECT_EQ(replaced.Width(), kWidth);
  EXPECT_EQ(replaced.Height(), kHeight);
  EXPECT_TRUE(Near(replaced.GetPixel(60, 240), Pixel(60, 240), 8));
  EXPECT_FALSE(Near(replaced.GetPixel(60, 240), {230, 25, 25, 255}, 40)) << "the red half is gone";
  EXPECT_EQ(platform::ReadFileBytes(fileName), whole);

  // Margins that leave nothing write nothing.
  std::filesystem::remove(fileName);
  const std::string written = fileName;
  EXPECT_TRUE(capture_->CaptureScreenUI({kWidth / 2.0f, 0, 0, 0}, fileName).empty());
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_TRUE(fileName.empty()) << "no file, no name";
}

TEST_F(MediaScreenTest, CameraCaptureShowsTheWorldWithoutTheUiInATextureOfEachRegionsSize) {
  BuildScene();
  Draw();
  capture_->CaptureScreen({10, 20, 100, 50});
  platform::Texture* texture = capture_->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(image_->texture.Get(), texture);
  EXPECT_EQ(texture->Width(), 100);
  EXPECT_EQ(texture->Height(), 50);
  const platform::Color32 blue{51, 102, 204, 255};
  EXPECT_TRUE(Near(texture->GetPixel(5, 5), blue, 3)) << "no red UI over the world";
  EXPECT_TRUE(Near(texture->GetPixel(99, 49), blue, 3));

  // A capture of another size gets a texture of its own size, and a file capture after it too.
  capture_->CaptureScreen({0, 0, 64, 32});
  EXPECT_EQ(capture_->Texture()->Width(), 64);
  EXPECT_EQ(capture_->Texture()->Height(), 32);
  Draw();
  EXPECT_TRUE(Near(Pixel(int(kWidth * 0.75f), int(kHeight * 0.2f)), blue, 3)) << "the raw image shows the capture";
  Keep("camera_capture");
  std::string fileName;
  ASSERT_FALSE(capture_->CaptureScreenUI({40, 60, 0, 0}, fileName).empty());
  EXPECT_EQ(capture_->Texture()->Width(), 240);
  EXPECT_EQ(capture_->Texture()->GetPixel(20, 180), Pixel(60, 240));
}

TEST_F(MediaScreenTest, AFileThatCannotBeWrittenRaises) {
  BuildScene();
  Draw();
  // The persistent folder's place is taken by a file.
  const auto blocked = DataFolder() / "blocked";
  WriteBytes(blocked, platform::Bytes{1});
  platform::Paths::SetPersistentData(blocked);
  std::string fileName;
  EXPECT_THROW(capture_->CaptureScreenUI({0, 0, 0, 0}, fileName), platform::Error);
}

}  // namespace
}  // namespace hrx::test

/*
 * Builds the HUD's video panel, with its status line and capture button, and keeps the video going
 * round. Build makes the objects, stores handles to the parts needed later and hooks up the
 * listeners before it starts the video. When the video finishes, the listener plays the same
 * address again, so url_ has to stay as Build left it. A capture, from the button or from a
 * caller, goes through Capture, which writes the result to the status line.
 */
#include "sample/logic/map_media.h"

#include <filesystem>

#include "framework/localization/localization_mgr.h"
#include "identity/entrance/entrance.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/media/hrx_video_player.h"
#include "ui/media/ui_capture.h"

namespace Game {

HRX_REGISTER(MapMedia);

namespace {

constexpr platform::Vector2 kVideoSize{320, 180};
constexpr float kPad = 6;
constexpr float kStatusHeight = 30;
constexpr platform::Vector2 kButtonSize{170, 56};

// Both anchors and the pivot are the same point, so `at` is the distance from that point of the
// parent to the same point of the object, and the size delta is the plain size. Anchor {1, 0} with
// {-20, 200} puts the lower right corner 20 left of and 200 above the parent's. The object must
// come from CreateUi, as the cast is not checked.
platform::UiRect& Place(platform::SceneObject& o, platform::Vector2 anchor, platform::Vector2 at,
                        platform::Vector2 size) {
  auto& r = static_cast<platform::UiRect&>(o.Transform());
  r.SetAnchorMin(anchor);
  r.SetAnchorMax(anchor);
  r.SetPivot(anchor);
  r.SetAnchoredPosition(at);
  r.SetSizeDelta(size);
  return r;
}

HRX::UI::HRXText& Label(platform::SceneObject& parent, const char* name, int size) {
  auto& o = platform::SceneObject::CreateUi(name, &parent.Transform());
  auto& r = static_cast<platform::UiRect&>(o.Transform());
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 1});
  // With the anchors at opposite corners the size delta is added to the parent's size, so the
  // label is 12 narrower than its parent and just as high.
  r.SetSizeDelta({-2 * kPad, 0});
  auto& text = o.AddComponent<HRX::UI::HRXText>();
  text.fontSize = size;
  text.color = {0.92f, 0.94f, 0.96f, 1};
  text.alignment = platform::TextAnchor::kMiddleCenter;
  // The label takes no touches, so a press on its words reaches the button's image behind it.
  text.raycastTarget = false;
  // Set up for the language now; the text holds Arabic in display order already, so its mesh is not mirrored too
  // (that would turn every letter round), as with the HUD's own labels.
  text.InitRightToLeft();
  if (auto* mirror = o.GetComponent<platform::MeshMirror>()) mirror->horizontal = false;
  return text;
}

}  // namespace

MapMedia& MapMedia::Build(platform::Transform& hud) {
  // At the lower right, over the bottom bar; at the mirror place in Arabic, as the rest of the HUD.
  const bool mirrored = HRX::UI::HRXText::CurrentLanguage() == HRX::UI::HRXText::kRightToLeftLanguage;
  // 1 puts the panel at the right edge and 0 at the left; the capture button uses 1 - side to take
  // the opposite corner.
  const float side = mirrored ? 0.0f : 1.0f;
  auto& panel = platform::SceneObject::CreateUi("MapMedia", &hud);
  // The size comes to 332 by 222: the video with the padding on both sides, plus the status line's
  // 30 in height.
  Place(panel, {side, 0}, {mirrored ? 20.0f : -20.0f, 200},
        {kVideoSize.x + 2 * kPad, kVideoSize.y + kStatusHeight + 2 * kPad});
  panel.AddComponent<platform::Image>().color = {0.05f, 0.08f, 0.12f, 0.78f};
  auto& media = panel.AddComponent<MapMedia>();

  auto& screen = platform::SceneObject::CreateUi("Video", &panel.Transform());
  Place(screen, {0.5f, 1}, {0, -kPad}, kVideoSize);
  auto& picture = screen.AddComponent<HRX::UI::HRXRawImage>();
  picture.color = {0, 0, 0, 1};  // black until the first picture arrives
  picture.raycastTarget = false;
  auto& video = screen.AddComponent<HRX::UI::HRXVideoPlayer>();
  // The listener holds a handle, not a reference, as the picture may be gone when the video
  // starts. White lets the video's own colours through.
  video.SetOnStartListener([handle = platform::Handle<platform::RawImage>(&picture)] {
    if (platform::RawImage* shown = handle.Get()) shown->color = {1, 1, 1, 1};
  });
  video.SetOnFinishListener(platform::Bind(&media, &MapMedia::OnVideoFinished));
  media.video_ = &video;

  auto& status = platform::SceneObject::CreateUi("Status", &panel.Transform());
  Place(status, {0.5f, 0}, {0, kPad}, {kVideoSize.x, kStatusHeight});
  media.status_ = &Label(status, "Text", 18);

  // Above the panel's inner corner: its outer corner lies under the pages opener at the screen's edge.
  auto& button = platform::SceneObject::CreateUi("Capture", &panel.Transform());
  // The button's top edge is 56 + 12 = 68 above the panel's top, which leaves a gap of 12 under
  // the button.
  Place(button, {1 - side, 1}, {0, kButtonSize.y + 12}, kButtonSize);
  button.AddComponent<platform::Image>().color = {0.22f, 0.47f, 0.75f, 1};
  Label(button, "Label", 24).SetKey("MapHud_Capture");
  HRX::EventTriggerListener::Get(button).onClick().Add(platform::Bind(&media, &MapMedia::OnCaptureClicked));
  media.capture_ = &panel.AddComponent<HRX::UI::UICapture>();

  // Kept for the replay in OnVideoFinished; when it is empty, neither place calls Play.
  media.url_ = VideoUrl();
  if (media.url_.empty()) {
    platform::Console::Warning("Map HUD: the entrance names no content server; no video");
  } else {
    video.Play(media.url_);
  }
  return media;
}

// A missing entry and an empty one both give an empty address. The slash is added only when the
// root lacks it, so both spellings of the root lead to the same address.
std::string MapMedia::VideoUrl() {
  std::string root = HRX::Entrance::GetEntranceInfo("cdn_url").value_or("");
  if (root.empty()) return {};
  if (root.back() != '/') root += '/';
  return root + std::string(kVideoPath);
}

// The fields are handles to the base class, since the header only declares the widget types. The
// casts are unchecked and rely on Build having stored exactly these types; an empty handle comes
// out as null.
HRX::UI::HRXVideoPlayer* MapMedia::Video() const { return static_cast<HRX::UI::HRXVideoPlayer*>(video_.Get()); }
HRX::UI::UICapture* MapMedia::Capturer() const { return static_cast<HRX::UI::UICapture*>(capture_.Get()); }

void MapMedia::OnVideoFinished() {
  if (HRX::UI::HRXVideoPlayer* video = Video(); video && !url_.empty()) video->Play(url_);
}

// Returns an empty path when the capturer has gone.
std::string MapMedia::Capture() {
  HRX::UI::UICapture* capture = Capturer();
  if (!capture) return {};
  std::string fileName;
  // fileName is filled by this call, so the log, the status line and the result must come after
  // it.
  const platform::Bytes jpg = capture->CaptureScreenUI({0, 0, 0, 0}, fileName);
  platform::Console::Info("Map HUD: saved the screen as " + fileName + " (" + std::to_string(jpg.size()) + " bytes)");
  if (auto* status = static_cast<HRX::UI::HRXText*>(status_.Get())) {
    // Only the last part of the path is shown: "/ScreenShot.jpg" appears as "ScreenShot.jpg".
    status->SetText(HRX::Localization::LocalizationMgr::Format("MapHud_Saved",
                                                               std::filesystem::path(fileName).filename().string()));
  }
  return fileName;
}

void MapMedia::OnCaptureClicked(platform::SceneObject*, platform::PointerEventData&) { Capture(); }

}  // namespace Game

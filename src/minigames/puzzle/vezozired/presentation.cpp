/*
 * Sets up a round's pictures and sounds. On creation ResBehaviour copies the element factory and
 * rolls one index, which then selects the board picture, the tint and the background together.
 * SoundMgr plays one-shot clips through a single source, and delays result actions by the clip's
 * length. Both publish themselves in a run-local handle on creation and clear it on destruction
 * only if it still names them.
 */
#include "minigames/puzzle/vezozired/presentation.h"

#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/vezozired/grid_file.h"
#include "minigames/puzzle/vezozired/vezozired_enter.h"
#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/render/display.h"
#include "platform/render/sprite.h"
#include "platform/scene/frame_loop.h"

namespace mq::VezOzired {
namespace {

platform::RunLocal<platform::Handle<ResBehaviour>> g_res;
platform::RunLocal<platform::Handle<SoundMgr>> g_sound;

// Takes the action by value, so the coroutine owns it throughout the wait; an empty action is
// allowed.
platform::Task<void> AfterClip(float seconds, std::function<void()> action) {
  co_await platform::WaitSeconds(seconds);
  platform::Console::Info("声音播放完毕，继续向下执行");
  if (action) action();
}

}  // namespace

void ResBehaviour::Describe(platform::Type<ResBehaviour>& type) {
  type.Field("nodeFactory", &ResBehaviour::nodeFactory)
      .Field("levelConfigs", &ResBehaviour::levelConfigs)
      .Field("camera", &ResBehaviour::camera)
      .Field("textures", &ResBehaviour::textures)
      .Field("bgs", &ResBehaviour::bgs)
      .Field("color", &ResBehaviour::color)
      .Field("bgm", &ResBehaviour::bgm)
      .Field("material", &ResBehaviour::material)
      .Field("bg", &ResBehaviour::bg)
      .Field("spriteRenderer", &ResBehaviour::spriteRenderer);
}

ResBehaviour* ResBehaviour::Instance() { return g_res->Get(); }

void ResBehaviour::OnCreate() {
  *g_res = this;
  // Init and later use work on the copy, so the configured factory is not the one the round
  // changes. Without a source factory NF() stays null.
  if (MapNodeFactory* source = nodeFactory.Get()) {
    nf_ = source->Copy();
    nf_->Init(&Transform());
  }
  // The factory is already set up by this point; leaving here skips only the tint and the
  // background, and _textureIndex keeps its value.
  if (textures.empty()) {
    platform::Console::Warning("VezOzired: the round has no board pictures");
    return;
  }
  _textureIndex = platform::Random::Shared().Range(0, static_cast<std::int32_t>(textures.size()));
  // The lists may differ in length, so each is checked on its own. With 5 textures, 3 colours and
  // index 4, the material keeps its colour and GetColor answers white.
  if (material && static_cast<std::size_t>(_textureIndex) < color.size()) material->SetColor(GetColor());
  platform::SpriteRenderer* background = spriteRenderer.Get();
  platform::Texture* picture = static_cast<std::size_t>(_textureIndex) < bgs.size()
                                   ? bgs[static_cast<std::size_t>(_textureIndex)].Get()
                                   : nullptr;
  if (background && picture) {
    const platform::Sprite* current = background->sprite.Get();
    // The new sprite reuses the old one's area and pixels per unit, so the background keeps its
    // size in the world. Without an old sprite the whole picture is used at 100 pixels per unit:
    // 1080 pixels become 10.8 units.
    const platform::Rect area =
        current ? current->Area() : platform::Rect{0, 0, float(picture->Width()), float(picture->Height())};
    const float perUnit = current ? current->PixelsPerUnit() : 100;
    background->sprite = &platform::Sprite::Create(*picture, area, {0.5f, 0.5f}, perUnit);
  }
}

void ResBehaviour::OnFirstFrame() {
  if (bgm) bgm->volume = VezOziredEnter::bgmVolume;
}

void ResBehaviour::OnDestroy() {
  if (g_res->Get() == this) g_res->Reset();
  if (nf_) nf_->Dispose();
}

// Rolls nothing itself: it returns the picture chosen in OnCreate, so repeated calls agree with
// each other and with GetColor. Null if the index is outside the list.
platform::Texture* ResBehaviour::GetRandomTexture() const {
  return static_cast<std::size_t>(_textureIndex) < textures.size()
             ? textures[static_cast<std::size_t>(_textureIndex)].Get()
             : nullptr;
}

platform::Color ResBehaviour::GetColor() const {
  return static_cast<std::size_t>(_textureIndex) < color.size() ? color[static_cast<std::size_t>(_textureIndex)]
                                                                : platform::Color::White();
}

void ResBehaviour::SetBgScale(float scale) {
  if (bg) bg->Transform().SetLocalScale({scale, scale, 1});
}

std::array<platform::Vector3, 4> ResBehaviour::GetWorldPos() const {
  const platform::Camera* view = camera.Get();
  // Without a camera all four corners are zero vectors, which callers cannot tell apart from a
  // real result by type.
  if (!view) return {};
  const float w = static_cast<float>(platform::Screen::Width());
  const float h = static_cast<float>(platform::Screen::Height());
  return {view->ScreenToWorldPoint({0, 0, 0}), view->ScreenToWorldPoint({w, 0, 0}), view->ScreenToWorldPoint({0, h, 0}),
          view->ScreenToWorldPoint({w, h, 0})};
}

void SoundMgr::Describe(platform::Type<SoundMgr>& type) {
  type.Field("gameSuccess", &SoundMgr::gameSuccess)
      .Field("gameFail", &SoundMgr::gameFail)
      .Field("gear", &SoundMgr::gear)
      .Field("wrong", &SoundMgr::wrong)
      .Field("rotate", &SoundMgr::rotate)
      .Field("boardList", &SoundMgr::boardList)
      .Field("mOneShotSource", &SoundMgr::mOneShotSource);
}

SoundMgr* SoundMgr::Instance() { return g_sound->Get(); }

void SoundMgr::OnCreate() {
  // The first live manager keeps the slot, whereas ResBehaviour lets the newest one take it.
  if (!g_sound->Get()) *g_sound = this;
  if (mOneShotSource) mOneShotSource->volume = VezOziredEnter::SEVolume;
}

void SoundMgr::OnFirstFrame() {
  // The host keeps the action after this manager is gone, so it names the manager by handle.
  platform::Handle<SoundMgr> self(this);
  mq::AudioMgr::Instance()->OnValidateAction = [self](bool) {
    mq::RefHotUtil::GetMusicSetting();  // read as the host offers it; the music keeps its own volume
    VezOziredEnter::SEVolume = mq::RefHotUtil::GetSoundSetting();
    // SEVolume is updated even when the manager is gone, so the next one starts at the right
    // volume in OnCreate.
    if (SoundMgr* live = self.Get(); live && live->mOneShotSource)
      live->mOneShotSource->volume = VezOziredEnter::SEVolume;
  };
}

void SoundMgr::OnDestroy() {
  if (g_sound->Get() == this) g_sound->Reset();
}

void SoundMgr::PlayOnce(platform::AudioClip* clip) {
  if (clip && mOneShotSource) mOneShotSource->PlayOneShot(*clip);
}

// The wait depends on the clip alone: a null clip waits 0 seconds and still runs the action, and a
// missing source makes no sound but waits the full length.
void SoundMgr::PlayThen(platform::AudioClip* clip, std::function<void()> action) {
  PlayOnce(clip);
  platform::Routines::Start(this, AfterClip(clip ? clip->Length() : 0.0f, std::move(action)));
}

void SoundMgr::PlayGameSuccessEvent(std::function<void()> action) { PlayThen(gameSuccess.Get(), std::move(action)); }
void SoundMgr::PlayGameFailEvent(std::function<void()> action) { PlayThen(gameFail.Get(), std::move(action)); }
void SoundMgr::PlayGearSound() { PlayOnce(gear.Get()); }
void SoundMgr::PlayRotateSound() { PlayOnce(rotate.Get()); }

void SoundMgr::PlayWrongSound() {
  // A wrong move ends the climb, so the next removed board starts again from the first clip.
  _index = 0;
  PlayOnce(wrong.Get());
}

// Plays the current clip first and then picks the one for the next call, moving up if the last
// removal was under 2 seconds ago. With three clips, removals at 0, 1, 2 and 3 seconds play clips
// 0, 0, 1 and 2; the first finds _lastTime at minus infinity and so leaves the index at 0.
void SoundMgr::PlayRemoveBoardSound() {
  if (boardList.empty()) return;
  // The clamp needs a non-empty list, or its upper bound would be -1; the return above ensures
  // that.
  _index = std::clamp(_index, 0, static_cast<int>(boardList.size()) - 1);
  PlayOnce(boardList[static_cast<std::size_t>(_index)].Get());
  const double now = platform::Time::SinceStart();
  if (now - _lastTime < 2.0) {
    if (_index < static_cast<int>(boardList.size()) - 1) ++_index;
  } else {
    _index = 0;
  }
  _lastTime = now;
}

HRX_REGISTER(ResBehaviour);
HRX_REGISTER(LvBehaviour);
HRX_REGISTER(SoundMgr);

}  // namespace mq::VezOzired

/*
 * Keeps one sound manager reachable for the running game and plays effect clips through it.
 * PlaySound finds that manager and hands the request to PlaySoundByType, which picks a source and
 * a clip. Volumes are read from the host at creation and again whenever the host's hook fires.
 */
#include "minigames/action/gunflip/sound_manager.h"

#include "minigames/host/ref_hot_util.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::ZedozeVezu {
namespace {

struct State {
  platform::Handle<SoundManager> ins;
};
platform::RunLocal<State> g_state;

}  // namespace

void SoundManager::Describe(platform::Type<SoundManager>& type) {
  type.Field("clipCommonList", &SoundManager::clipCommonList).Field("audioSource", &SoundManager::audioSource);
}

SoundManager* SoundManager::Ins() { return g_state->ins.Get(); }

void SoundManager::OnCreate() {
  // The first living manager stays registered; a later one does not replace it, and OnDestroy
  // clears the entry only for the registered one.
  if (!g_state->ins) g_state->ins = this;
  ApplyHostVolumes();
  // The host keeps the hook after the game closes, and another game may take it over meanwhile; the callback names
  // this manager by handle, so once the manager is gone it does nothing.
  const platform::Handle<SoundManager> self(this);
  AudioMgr::Instance()->OnValidateAction = [self](bool) {
    if (SoundManager* live = self.Get()) live->ApplyHostVolumes();
  };
}

void SoundManager::OnDestroy() {
  if (g_state->ins.Get() == this) g_state->ins.Reset();
}

void SoundManager::ApplyHostVolumes() {
  if (auto* own = GetComponent<platform::AudioSource>()) own->volume = RefHotUtil::GetMusicSetting();
  // Read when an effect starts, so effects already playing keep their old volume.
  m_SoundVolume = RefHotUtil::GetSoundSetting();
}

void SoundManager::PlaySoundByType(SoundType type, bool loop, platform::SceneObject* place) {
  platform::AudioSource* source = audioSource.Get();
  if (place) {
    source = place->GetComponent<platform::AudioSource>();
    if (!source) source = &place->AddComponent<platform::AudioSource>();
  }
  // The enum value is the list index. A list shorter than the enum makes the missing kinds silent,
  // and a negative value turns into a huge index and is refused as well.
  const auto index = static_cast<std::size_t>(type);
  if (!source || index >= clipCommonList.size()) return;
  // A source holds one clip, so a new effect on the same source, the shared one included, takes
  // the place of the last.
  source->clip = clipCommonList[index];
  source->volume = m_SoundVolume;
  source->loop = loop;
  source->Play();
}

void SoundManager::StopSound(platform::SceneObject* place) {
  if (!place) {
    if (audioSource) audioSource->Stop();
    return;
  }
  if (auto* source = place->GetComponent<platform::AudioSource>()) {
    source->Stop();
  } else {
    platform::Console::Info("没有指定的组件");
  }
}

void PlaySound(SoundType type, platform::SceneObject* place) {
  if (SoundManager* sound = SoundManager::Ins()) sound->PlaySoundByType(type, false, place);
}

HRX_REGISTER(SoundManager);

}  // namespace mq::ZedozeVezu

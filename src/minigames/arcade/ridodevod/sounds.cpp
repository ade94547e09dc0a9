/*
 * Plays sounds by name from a table shared by the static calls. OnFirstFrame fills the table from
 * the holder's children, so a name is unknown to Play, PlayPitch and Stop until then. Volume
 * follows the host's setting through an event that is registered in OnCreate and dropped in
 * OnDestroy.
 */
#include "minigames/arcade/ridodevod/sounds.h"

#include <map>

#include "minigames/host/ref_hot_util.h"
#include "platform/core/run_local.h"

namespace mq::RidoDevod {
namespace {

constexpr float kCopyLifetime = 2.0f;  // seconds a copy lives past its delay

struct Sounds {
  std::map<std::string, platform::Handle<platform::AudioSource>> m_clips;
  std::map<std::string, float> m_clipsValue;  // each source's volume as found
  bool m_sfxMute = false;
  platform::Handle<SoundsMan> _instance;
};

platform::RunLocal<Sounds> g_sounds;

platform::AudioSource* Registered(const std::string& name) {
  const auto found = g_sounds->m_clips.find(name);
  return found == g_sounds->m_clips.end() ? nullptr : found->second.Get();
}

// A copy of the source's object beside it, gone `delay` + 2 s from now.
platform::AudioSource& CopyOf(platform::AudioSource& source, float delay) {
  platform::SceneObject& owner = source.Owner();
  platform::SceneObject& copy = platform::SceneObject::Clone(owner, owner.Transform().Parent(), owner.Name());
  // The delay is added so that a late start does not eat into the copy's two seconds.
  platform::SceneObject::Destroy(&copy, delay + kCopyLifetime);
  return *copy.GetComponent<platform::AudioSource>();
}

void Start(platform::AudioSource& source, float delay) {
  if (delay > 0) {
    source.PlayDelayed(delay);
  } else {
    source.Play();
  }
}

}  // namespace

HRX_REGISTER(SoundsMan);

SoundsMan* SoundsMan::Instance() { return g_sounds->_instance.Get(); }

void SoundsMan::OnCreate() {
  g_sounds->_instance = platform::Handle<SoundsMan>(this);
  // The callback holds a handle instead of this, so an event that arrives after the holder is gone
  // does nothing.
  const platform::Handle<SoundsMan> self(this);
  RefHotUtil::RegisterEventRefreshMusicSetting(
      [self](std::span<const platform::Value> args) {
        if (SoundsMan* sounds = self.Get()) sounds->RefreshMusicSetting(args);
      },
      platform::Value(Id()));
}

void SoundsMan::OnDestroy() {
  RefHotUtil::UnregisterEventRefreshMusicSetting(platform::Value(Id()));
  // A newer holder may already have taken the slot; clearing it without this test would lose that
  // one.
  if (g_sounds->_instance.Get() == this) g_sounds->_instance = nullptr;
}

void SoundsMan::OnFirstFrame() {
  for (const platform::Transform* child : Owner().Transform().Children()) {
    auto* source = child->Owner().GetComponent<platform::AudioSource>();
    if (source == nullptr) continue;
    const std::string& name = child->Owner().Name();
    g_sounds->m_clips[name] = platform::Handle<platform::AudioSource>(source);
    // Kept as the base for later refreshes: scaling the live volume instead would leave it at 0
    // after the first silence.
    g_sounds->m_clipsValue[name] = source->volume;
  }
}

void SoundsMan::RefreshMusicSetting(std::span<const platform::Value> args) {
  if (args.empty() || !args[0].Is<bool>() || !args[0].As<bool>()) return;
  // The setting acts as a switch: 0.3 gives 1 and 0 gives 0.
  const float v = RefHotUtil::GetSettingValueSFXVolume() > 0 ? 1.0f : 0.0f;
  for (const auto& [name, source] : g_sounds->m_clips) {
    if (platform::AudioSource* live = source.Get()) live->volume = v * g_sounds->m_clipsValue[name];
  }
}

bool SoundsMan::Play(const std::string& name, float delay) {
  if (g_sounds->m_sfxMute) return false;
  platform::AudioSource* source = Registered(name);
  if (source == nullptr) return false;
  // Starting a source that is already playing would cut its sound short, so the overlap goes to a
  // copy.
  Start(source->IsPlaying() ? CopyOf(*source, delay) : *source, delay);
  return true;
}

bool SoundsMan::PlayPitch(const std::string& name, float pitch, float delay) {
  if (g_sounds->m_sfxMute) return false;
  platform::AudioSource* source = Registered(name);
  if (source == nullptr) return false;
  platform::AudioSource& copy = CopyOf(*source, delay);
  // Multiplies the source's own pitch, so 1.2 with a factor of 0.5 plays at 0.6. The registered
  // source keeps its pitch because only the copy changes.
  copy.pitch *= pitch;
  Start(copy, delay);
  return true;
}

bool SoundsMan::Stop(const std::string& name) {
  if (g_sounds->m_sfxMute) return false;
  platform::AudioSource* source = Registered(name);
  if (source == nullptr) return false;
  if (source->IsPlaying()) source->Stop();
  return true;
}

void SoundsMan::MuteSFX(bool mute) { g_sounds->m_sfxMute = mute; }

platform::AudioSource* SoundsMan::Source(const std::string& name) { return Registered(name); }

}  // namespace mq::RidoDevod

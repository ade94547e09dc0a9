/*
 * Keeps the enabled listeners in the order they were enabled, so that the last one is active and
 * disabling it hands the role back to the one before.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/core/run_local.h"

namespace platform {

HRX_REGISTER(AudioListener);

namespace {
struct Listeners {
  std::vector<Handle<AudioListener>> enabled;  // in the order enabled
};
RunLocal<Listeners> g_listeners;
}  // namespace

AudioListener* AudioListener::Active() {
  auto& list = g_listeners->enabled;
  std::erase_if(list, [](const Handle<AudioListener>& h) { return !h; });
  return list.empty() ? nullptr : list.back().Get();
}

void AudioListener::OnEnable() {
  // Removing first keeps one entry per listener and moves this one to the end.
  OnDisable();
  g_listeners->enabled.emplace_back(this);
}

void AudioListener::OnDisable() {
  std::erase_if(g_listeners->enabled, [this](const Handle<AudioListener>& h) { return !h || h.Get() == this; });
}

}  // namespace platform

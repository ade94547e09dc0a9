// Recording from a microphone into a clip. A device name of "" is the default microphone. The recorded samples reach
// the clip on the main thread, once a frame and when the recording ends. With no microphone present, the default
// device records silence at the rate asked for. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

class Microphone {
 public:
  static std::vector<std::string> Devices();
  // Starts recording into a new mono clip of `lengthSec` seconds at `frequency`, ending any recording of that
  // device first. Without `loop` the recording stops when the clip is full; with it, it wraps around. Raises Error
  // for a length or frequency below 1 and for a device that does not exist.
  static AudioClip& Start(const std::string& deviceName, bool loop, int lengthSec, int frequency);
  static void End(const std::string& deviceName);
  static bool IsRecording(const std::string& deviceName);
  // The sample the recording will write next.
  static int GetPosition(const std::string& deviceName);
};

}  // namespace platform

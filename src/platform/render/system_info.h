// Facts about the device the client runs on: processor, graphics and memory. The graphics texts are empty until the
// display is open. Main thread (the graphics texts read the GL context).
#pragma once

#include <string>

namespace platform {

// Colour formats of render targets: 8 bits a channel, or the wide floating-point one of high dynamic range.
enum class RenderTextureFormat { kARGB32, kDefaultHDR };

class SystemInfo {
 public:
  // Whether render targets of the format can be made here: 8-bit ones always, the HDR ones where the GL can draw into
  // 16-bit floating-point colours (opens the display to ask).
  static bool SupportsRenderTextureFormat(RenderTextureFormat format);
  static int ProcessorCount();
  // The highest clock of the first processor in MHz; 0 when the system does not tell.
  static int ProcessorFrequency();
  // The processor's model text, as the system names it.
  static std::string ProcessorType();
  static std::string GraphicsDeviceVendor();
  static std::string GraphicsDeviceName();
  // Physical memory in MB.
  static int SystemMemorySize();
  // An identifier of this device for this user: 32 lower-case hexadecimal digits, the same on every run. It is
  // derived from the machine's id and the user's id, neither of which can be read back from it.
  static std::string DeviceUniqueIdentifier();
};

}  // namespace platform

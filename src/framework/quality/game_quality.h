// The rendering quality tier of the device: chosen from the device's facts on the first run, kept in the preference
// "GameQuality" afterwards, and applied to the engine (shader level of detail, the global "_Quality" value, render
// resolution, engine quality level, fixed step and frame-rate cap) each time it changes. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace HRX {

// What the device tells about itself; the default tier is worked out from these alone.
struct DeviceFacts {
  int processorCount = 0;
  int processorFrequency = 0;  // MHz
  std::string processorType;
  std::string graphicsDeviceVendor;
  std::string graphicsDeviceName;
  int systemMemorySize = 0;  // MB
};

class GameQuality {
 public:
  enum class RenderQuality : std::int32_t {
    LowestQuality = 0,
    LowQuality = 1,
    MediumLowQuality = 2,
    MediumQuality = 3,
    HighQuality = 4,
    VeryHighQuality = 5,
  };
  static std::string_view Name(RenderQuality quality);

  static constexpr std::string_view kPreferenceKey = "GameQuality";

  // Frame-rate caps for tiers 0 to 3 and for tiers 4 and 5.
  static int LockMaxFPS_Low();
  static void SetLockMaxFPS_Low(int fps);
  static int LockMaxFPS_Height();
  static void SetLockMaxFPS_Height(int fps);
  // The resolution last applied; the raw screen size until a tier is applied.
  static int ScreenWidth();
  static int ScreenHeight();

  // The current tier. The first read takes the stored tier, or the device's default when none is stored, and
  // applies it.
  static int Quality();
  // Stores and applies a new tier; the current one does nothing.
  static void SetQuality(int quality);

  static RenderQuality GetDefaultQualityEnum();
  static int GetDefaultQuality() { return static_cast<int>(GetDefaultQualityEnum()); }
  // The default tier for a device with these facts.
  static RenderQuality DefaultQualityOf(const DeviceFacts& device);
  static bool IsLowGPU();
  static bool IsLowGPU(std::string_view processorType);

  static void ChangeQuality();
  static void ChangeQualityShader();
  static void ChangeQualityScreen();
  static void ChangeLockMaxFPS();
  static void ChangeFixedTimestep();
  static void ResetReplacementShaderLOD();
  static void SetReplacementShaderLOD(int lod);

  // Called after each application of a tier.
  static platform::Event<>& QualityChanged();
};

}  // namespace HRX

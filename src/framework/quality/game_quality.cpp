/*
 * Picks a quality tier and pushes it to the engine. The first Quality call takes the saved tier,
 * or works one out from processor, graphics and memory facts, and ChangeQuality then runs the
 * single steps, saves the tier and raises QualityChanged. The steps read the tier from one shared
 * state, so it has to be set before they run. A frame-rate cap changed through its setter takes
 * effect when ChangeLockMaxFPS next runs.
 */
#include "framework/quality/game_quality.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/run_local.h"
#include "platform/io/preferences.h"
#include "platform/render/display.h"
#include "platform/render/quality_settings.h"
#include "platform/render/shader.h"
#include "platform/render/system_info.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

using RenderQuality = GameQuality::RenderQuality;

constexpr float kFixedStepSeconds = 0.1f;
constexpr int kHighestLowTier = 3;  // tiers above it use the high frame-rate cap

// Tier 0 gives 300, tier 3 gives 450 and tier 5 gives 550.
int ShaderLodOf(int tier) { return tier * 50 + 300; }

struct QualityState {
  int LockMaxFPS_Low = 30;
  int LockMaxFPS_Height = 30;
  // Read when the state is built and not updated after a resize. Each tier is scaled from this
  // size, so a step from 720 up to 1080 is not held back by the smaller size applied before.
  int RawScreenW = platform::Screen::Width();
  int RawScreenH = platform::Screen::Height();
  int ScreenWidth = RawScreenW;
  int ScreenHeight = RawScreenH;
  // Largest render width in pixels for each tier; the height follows from the screen's shape.
  std::map<int, int> m_QualityResolutionDict{{5, 1080}, {4, 1080}, {3, 720}, {2, 720}, {1, 720}, {0, 720}};
  platform::Event<> QualityChanged;
  // Negative until Quality has loaded a tier.
  int s_Quality = -1;
};
platform::RunLocal<QualityState> g_quality;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The tier of the device table, and whether it counts as a capable graphics chip (which a weak GPU costs a tier).
struct TableTier {
  int tier;
  bool capable;
};

// The clock bounds rise, so the first one above the device's clock decides: an eight-core Qualcomm
// device at 2300 MHz passes 2050 and 2250 and gets tier 3. Five to seven cores give tier 0
// whatever the vendor.
TableTier TierOfTable(const DeviceFacts& d) {
  const bool qualcomm = d.graphicsDeviceVendor == "Qualcomm";
  const int mhz = d.processorFrequency;
  if (d.processorCount <= 4) {
    if (!qualcomm) return {0, false};
    if (Contains(d.graphicsDeviceName, "Adreno") && Contains(d.graphicsDeviceName, "530")) {
      return {mhz < 2050 ? 1 : 2, true};
    }
    return {4, true};
  }
  if (d.processorCount < 8) return {0, false};
  if (qualcomm) {
    if (mhz < 2050) return {1, true};
    if (mhz < 2250) return {2, true};
    if (mhz < 2350) return {3, true};
    return {4, true};
  }
  if (mhz < 2250) return {0, false};
  if (mhz < 2300) return {1, true};
  if (mhz < 2350) return {2, true};
  if (mhz < 2450) return {3, true};
  return {4, true};
}

// The bounds are exclusive: 4000 MB gives 3 and 4001 MB gives 5. The device table stops at 4, so a
// default tier is never 5.
int MemoryCap(int megabytes) {
  if (megabytes > 4000) return 5;
  if (megabytes > 3000) return 3;
  if (megabytes > 2000) return 1;
  return 0;
}

}  // namespace

std::string_view GameQuality::Name(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::LowestQuality: return "LowestQuality";
    case RenderQuality::LowQuality: return "LowQuality";
    case RenderQuality::MediumLowQuality: return "MediumLowQuality";
    case RenderQuality::MediumQuality: return "MediumQuality";
    case RenderQuality::HighQuality: return "HighQuality";
    case RenderQuality::VeryHighQuality: return "VeryHighQuality";
  }
  // Reached by a number cast to the enum that matches none of its values.
  return {};
}

int GameQuality::LockMaxFPS_Low() { return g_quality->LockMaxFPS_Low; }
void GameQuality::SetLockMaxFPS_Low(int fps) { g_quality->LockMaxFPS_Low = fps; }
int GameQuality::LockMaxFPS_Height() { return g_quality->LockMaxFPS_Height; }
void GameQuality::SetLockMaxFPS_Height(int fps) { g_quality->LockMaxFPS_Height = fps; }
int GameQuality::ScreenWidth() { return g_quality->ScreenWidth; }
int GameQuality::ScreenHeight() { return g_quality->ScreenHeight; }
platform::Event<>& GameQuality::QualityChanged() { return g_quality->QualityChanged; }

int GameQuality::Quality() {
  QualityState& s = *g_quality;
  if (s.s_Quality < 0) {
    s.s_Quality = platform::Preferences::GetInt(kPreferenceKey, -1);
    if (s.s_Quality < 0) s.s_Quality = GetDefaultQuality();
    // The tier is already set, so a QualityChanged handler that calls Quality gets it at once and
    // does not enter this branch again.
    ChangeQuality();
  }
  return s.s_Quality;
}

void GameQuality::SetQuality(int quality) {
  // On the very first use this comparison itself loads and applies the stored or default tier, so
  // choosing a different one then raises QualityChanged twice.
  if (quality == Quality()) return;
  g_quality->s_Quality = quality;
  ChangeQuality();
}

GameQuality::RenderQuality GameQuality::GetDefaultQualityEnum() {
  DeviceFacts device;
  device.processorCount = platform::SystemInfo::ProcessorCount();
  device.processorFrequency = platform::SystemInfo::ProcessorFrequency();
  device.processorType = platform::SystemInfo::ProcessorType();
  device.graphicsDeviceVendor = platform::SystemInfo::GraphicsDeviceVendor();
  device.graphicsDeviceName = platform::SystemInfo::GraphicsDeviceName();
  device.systemMemorySize = platform::SystemInfo::SystemMemorySize();
  return DefaultQualityOf(device);
}

// A weak GPU can cost two tiers. Eight Qualcomm cores at 2400 MHz give tier 4; a low GPU brings
// that to 3 and then 2, and 2500 MB of memory caps it at 1.
GameQuality::RenderQuality GameQuality::DefaultQualityOf(const DeviceFacts& device) {
  auto [tier, capable] = TierOfTable(device);
  const bool lowGpu = IsLowGPU(device.processorType);
  if (lowGpu && capable) --tier;
  if (lowGpu && tier > 0) --tier;
  tier = std::max(0, std::min(tier, MemoryCap(device.systemMemorySize)));
  return static_cast<RenderQuality>(tier);
}

bool GameQuality::IsLowGPU() { return IsLowGPU(platform::SystemInfo::ProcessorType()); }

// The family is settled first and the model second, with case respected: "mt6750" is low, "mt6799"
// is not, and a text naming none of the families is not low.
bool GameQuality::IsLowGPU(std::string_view type) {
  if (Contains(type, "kirin")) return Contains(type, "659") || Contains(type, "955");
  if (Contains(type, "mt67")) return Contains(type, "6797") || Contains(type, "6750") || Contains(type, "6752");
  if (Contains(type, "qualcomm")) return Contains(type, "8976") || Contains(type, "8953");
  return false;
}

void GameQuality::ChangeQuality() {
  ChangeQualityShader();
  ChangeQualityScreen();
  ChangeFixedTimestep();
  ChangeLockMaxFPS();
  const int tier = g_quality->s_Quality;
  platform::QualitySettings::SetQualityLevel(tier, true);
  platform::Preferences::SetInt(kPreferenceKey, tier);
  platform::Preferences::Save();
  // Raised last, so handlers find the tier applied and saved.
  g_quality->QualityChanged.Invoke();
}

void GameQuality::ChangeQualityShader() {
  const int tier = g_quality->s_Quality;
  platform::Shader::SetGlobalMaximumLOD(ShaderLodOf(tier));
  platform::Shader::SetGlobalFloat("_Quality", float(tier));
}

void GameQuality::ChangeQualityScreen() {
  QualityState& s = *g_quality;
  const auto cap = s.m_QualityResolutionDict.find(s.s_Quality);
  // Callers pass a tier of the table; anything else keeps the raw width.
  const int width = cap == s.m_QualityResolutionDict.end() ? s.RawScreenW : std::min(s.RawScreenW, cap->second);
  const float height = float(width) * float(s.RawScreenH) / float(s.RawScreenW);
  s.ScreenWidth = width;
  s.ScreenHeight = int(std::ceil(height));
  platform::Screen::SetSize(s.ScreenWidth, s.ScreenHeight);
}

void GameQuality::ChangeLockMaxFPS() {
  const QualityState& s = *g_quality;
  // Both caps start at 30, so the tiers differ here only after a setter has changed one.
  platform::FrameLoop::SetTargetFrameRate(s.s_Quality > kHighestLowTier ? s.LockMaxFPS_Height : s.LockMaxFPS_Low);
}

void GameQuality::ChangeFixedTimestep() { platform::Time::SetFixedDelta(kFixedStepSeconds); }

void GameQuality::ResetReplacementShaderLOD() { platform::Shader::SetGlobalMaximumLOD(ShaderLodOf(g_quality->s_Quality)); }

// Holds until ResetReplacementShaderLOD or the next tier change puts the tier's own level back.
void GameQuality::SetReplacementShaderLOD(int lod) { platform::Shader::SetGlobalMaximumLOD(lod); }

}  // namespace HRX

// Developer switches and the developer overlay. Start-up switches come from flag files in the persistent data folder
// and from the launch link (server environment, log detail); the overlay, drawn with the engine's immediate-mode
// GUI, shows the frame rate and, once opened, device and map readouts, setters for the quality tier, light shadows,
// server environment and localization keys, and buttons that other code registers. The map lives above the
// framework, so the map library (or the app) installs the map readouts here. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/text_format.h"

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/debug_gui.h"

namespace HRX {

// A button of the overlay: "Description: value", where the value is asked for at each draw when valueFunc is set.
struct DTButtonItem {
  std::string Description;
  std::optional<platform::FormatArg> Value;  // shown as empty text when absent
  std::function<platform::FormatArg()> valueFunc;
  std::function<void(DTButtonItem&)> Callback;
};

class DevelopTools : public platform::Behaviour {
  HRX_OBJECT(DevelopTools, platform::Behaviour, "HRX::DevelopTools")

 public:
  enum class LocalizationType { enable = 0, disable = 1 };

  // What the overlay reads of the world map; an empty function counts as "no map".
  struct MapReadouts {
    std::function<bool()> hasCurrentMap;        // a current map exists
    std::function<float()> lastCameraHeight;    // the map camera manager's last camera height
    std::function<platform::Camera*()> mapCamera;  // the map facade's camera, null before it is set up
    std::function<bool()> isLoaded;             // the map facade has a map loaded
    std::function<int()> currentLod;            // the current level of detail
  };
  // Process-wide; returns the readouts installed before.
  static MapReadouts InstallMapReadouts(MapReadouts readouts);

  static constexpr std::string_view kLoadRawLuaFlag = "/load_raw_lua.txt";
  static constexpr std::string_view kForceOpenLogFlag = "/force_open_log.txt";
  static constexpr std::string_view kShowLCKeyPrefKey = "ShowLCKey";

  // SetupFlags, then one listener for the deep links that passes each link to ProcessStartupParams.
  static void InitEnv();
  static void SetupFlags();
  static void ProcessStartupParams(const std::string& urlData);
  // Environment by "env=dev", "env=beta" or "env=gold" (in that order of precedence), log detail by "log=none".
  static void ProcessURLScheme(const std::string& urlData);
  // Appends the item; no item is ignored. There is no removal.
  static void AddButtonItem(std::optional<DTButtonItem> item);
  // In registration order. An item stays where it is while others are added, so a callback may register more.
  static const std::deque<DTButtonItem>& ButtonItems();
  static const std::string& Server();
  static void SetServer(std::string server);

  // The device's IPv4 addresses by the overlay's rule: the first one starting "172." or "192." alone, otherwise
  // all of them, each after one blank.
  static std::string PickIpAddress(const std::vector<std::string>& ipv4Addresses);
  // The IPv4 addresses of the device's network interfaces but loopback, picked as above; raises platform::Error
  // when the system does not list them.
  static std::string GetIpAddress();

  // Green from 45 frames a second, yellow above 25, red otherwise.
  const platform::GuiStyle& GetFpsStyle(float fps) const;
  static const platform::GuiStyle& NormalFont();
  void SetCustomParam() {}

  float Fps() const { return m_Fps; }
  const std::string& Ip() const { return m_Ip; }
  bool ShowDetail() const { return m_ShowDetail; }
  // Opens or closes the readouts, as the frame-rate button does.
  void SetShowDetail(bool show) { m_ShowDetail = show; }

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnGUI();
  void DrawQuality();
  void DrawShadows();
  void DrawEnvironment();
  void DrawLocalization();
  platform::Task<> ReadIpAddress();

  std::int64_t m_LastFrameCount = 0;
  float m_LastCalcTime = 0;
  static constexpr float m_RecalculateDelta = 1.0f;
  float m_Fps = 0;
  std::string m_Ip;
  bool m_SettingQuality = false;
  bool m_SettingShadow = false;
  bool m_SettingEnv = false;
  bool m_SettingLocalization = false;
  bool m_ShowDetail = false;
  platform::GuiStyle m_QualityFont;
  platform::GuiStyle m_GreenFont;
  platform::GuiStyle m_YellowFont;
  platform::GuiStyle m_RedFont;
  platform::LightShadows m_LightShadows = platform::LightShadows::kNone;
  std::int32_t m_EnvType = 0;
  LocalizationType m_LocalizationType = LocalizationType::enable;
};

}  // namespace HRX

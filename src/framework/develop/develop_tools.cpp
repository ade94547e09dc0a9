/*
 * Draws an on-screen developer panel and applies developer settings taken from flag files and from
 * links. InitEnv belongs before ProcessDeepLinkMgr::Init, or the launch link passes unheard. The
 * component measures the frame rate in OnFrame and redraws the whole panel in OnGUI, where a
 * button call both draws the button and tells whether it was pressed. Fold-out flags and shown
 * values live in the component, while the extra buttons, server text and link listener are per-run
 * state that static methods reach without an instance. The map readouts come from outside and may
 * be missing.
 */
#include "framework/develop/develop_tools.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "framework/boot_report/process_deep_link_mgr.h"
#include "framework/localization/localization_mgr.h"
#include "framework/log/d.h"
#include "framework/quality/game_quality.h"
#include "framework/resources/resource_mgr.h"
#include "identity/app_info/app_info.h"
#include "identity/entrance/entrance.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace HRX {

HRX_REGISTER(DevelopTools);

namespace {

using platform::DebugGui;
using platform::GuiStyle;

constexpr int kFontSize = 30;
constexpr float kLeftMargin = 500;
constexpr float kQualityLeftMargin = 610;
constexpr float kItemSpace = 20;  // before every item after the first
// From 45 up the rate is green, above 25 and below 45 yellow, and at 25 or less red.
constexpr float kGreenFps = 45;
constexpr float kYellowFps = 25;

struct DevelopState {
  GuiStyle m_NormalFont{kFontSize, platform::Color::White(), false, kLeftMargin};
  std::deque<DTButtonItem> m_ButtonItem;  // references stay valid while callbacks add items
  std::string Server;
  // Made at the first InitEnv and kept, so later calls register the same delegate.
  ProcessDeepLinkMgr::Listener urlListener;
};
platform::RunLocal<DevelopState> g_develop;

// The map readouts outlive single runs: the map library installs them once, when it is loaded.
DevelopTools::MapReadouts& InstalledReadouts() {
  static DevelopTools::MapReadouts readouts;
  return readouts;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The name is appended to the folder as plain text, with no separator added. A look-up that fails
// counts as no file.
bool FlagFileExists(std::string_view name) {
  std::error_code ec;
  return std::filesystem::exists(platform::Paths::PersistentData().string() + std::string(name), ec);
}

std::string_view ShadowName(platform::LightShadows mode) {
  switch (mode) {
    case platform::LightShadows::kNone: return "None";
    case platform::LightShadows::kHard: return "Hard";
    case platform::LightShadows::kSoft: return "Soft";
  }
  // A value outside the enumeration gives an empty name.
  return {};
}

// Takes the raw number because it may come straight from the preference store; a number that
// matches no environment shows as an empty name.
std::string_view EnvName(std::int32_t type) {
  switch (static_cast<EnvironmentType>(type)) {
    case EnvironmentType::None: return "None";
    case EnvironmentType::Beta: return "Beta";
    case EnvironmentType::Dev: return "Dev";
    case EnvironmentType::Gold: return "Gold";
  }
  return {};
}

std::string_view LocalizationName(DevelopTools::LocalizationType type) {
  return type == DevelopTools::LocalizationType::enable ? "enable" : "disable";
}

// Searched anew at each call rather than cached. Null when the object or its light component is
// missing, so callers must test the result.
platform::Light* DirectionalLight() {
  platform::SceneObject* object = platform::SceneObject::Find("Directional Light");
  return object ? object->GetComponent<platform::Light>() : nullptr;
}

// The button space: 20 pixels before every item but the first.
void Gap() { DebugGui::Space(kItemSpace); }

}  // namespace

// Hands back the readouts that were installed before, so a caller can put them back later. There
// is no lock around the exchange.
DevelopTools::MapReadouts DevelopTools::InstallMapReadouts(MapReadouts readouts) {
  MapReadouts before = std::move(InstalledReadouts());
  InstalledReadouts() = std::move(readouts);
  return before;
}

void DevelopTools::InitEnv() {
  SetupFlags();
  DevelopState& s = *g_develop;
  if (!s.urlListener) s.urlListener = [](const std::string& url) { ProcessStartupParams(url); };
  ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Add(s.urlListener);
}

void DevelopTools::SetupFlags() {
  // Both settings are written whether or not their file exists, so a missing file switches the
  // setting off.
  ResourceMgr::SetLoadLuaCodeFromRawFile(FlagFileExists(kLoadRawLuaFlag));
  D::SetForceOpenLog(FlagFileExists(kForceOpenLogFlag));
}

void DevelopTools::ProcessStartupParams(const std::string& urlData) {
  // An empty link must stop here: ProcessURLScheme would find no "log=none" in it and change the
  // log level.
  if (!urlData.empty()) ProcessURLScheme(urlData);
}

// Looks for plain substrings, without parsing the link. The first match in the order dev, beta,
// gold wins, so a link with both "env=dev" and "env=gold" picks Dev; without a match the entrance
// type stays. The log level is set in any case: "env=beta&log=none" gives Beta and LL_LOW, while
// "env=beta" alone gives Beta and LL_BOREME.
void DevelopTools::ProcessURLScheme(const std::string& urlData) {
  if (Contains(urlData, "env=dev")) {
    AppInfo::SetOtaEntranceType(static_cast<std::int32_t>(EnvironmentType::Dev));
  } else if (Contains(urlData, "env=beta")) {
    AppInfo::SetOtaEntranceType(static_cast<std::int32_t>(EnvironmentType::Beta));
  } else if (Contains(urlData, "env=gold")) {
    AppInfo::SetOtaEntranceType(static_cast<std::int32_t>(EnvironmentType::Gold));
  }
  D::SetLogLevel(Contains(urlData, "log=none") ? GameEngine::LL_LOW : GameEngine::LL_BOREME);
}

void DevelopTools::AddButtonItem(std::optional<DTButtonItem> item) {
  if (!item) return;
  g_develop->m_ButtonItem.push_back(std::move(*item));
}

// Refers to the live list, so buttons added later show up in it.
const std::deque<DTButtonItem>& DevelopTools::ButtonItems() { return g_develop->m_ButtonItem; }
const std::string& DevelopTools::Server() { return g_develop->Server; }
void DevelopTools::SetServer(std::string server) { g_develop->Server = std::move(server); }

// The first address starting with "172." or "192." wins and is returned alone. Otherwise the
// result lists them all, each after a blank: A and B give " A B". No addresses give an empty
// string.
std::string DevelopTools::PickIpAddress(const std::vector<std::string>& ipv4Addresses) {
  std::string result;
  for (const std::string& address : ipv4Addresses) {
    if (address.starts_with("172.") || address.starts_with("192.")) return address;
    result += " " + address;
  }
  return result;
}

std::string DevelopTools::GetIpAddress() {
  // The device's own addresses are those of its network interfaces; the host name alone often resolves only to the
  // loopback address, which tells a developer nothing.
  ifaddrs* found = nullptr;
  if (getifaddrs(&found) != 0) throw platform::Error("the device's network addresses are unknown");
  // Owns the list from here on, so it is freed even if building the vector throws.
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(found, &freeifaddrs);
  std::vector<std::string> addresses;
  for (const ifaddrs* a = found; a; a = a->ifa_next) {
    // An interface may have no address at all, so null is tested first. The family test is also
    // what makes the cast to sockaddr_in below valid.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ip = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text)) addresses.emplace_back(text);
  }
  return PickIpAddress(addresses);
}

const GuiStyle& DevelopTools::NormalFont() { return g_develop->m_NormalFont; }

const GuiStyle& DevelopTools::GetFpsStyle(float fps) const {
  if (fps >= kGreenFps) return m_GreenFont;
  if (fps > kYellowFps) return m_YellowFont;
  return m_RedFont;
}

// Must run before the first OnGUI, which draws with these styles. The quality style is the normal
// one with a wider left margin, 610 against 500, so the tier buttons stand indented under their
// heading.
void DevelopTools::OnCreate() {
  const GuiStyle& normal = NormalFont();
  m_QualityFont = normal;
  m_QualityFont.paddingLeft = kQualityLeftMargin;
  m_GreenFont = {kFontSize, platform::Color{0, 1, 0, 1}, true, kLeftMargin};
  m_YellowFont = {kFontSize, platform::Color{1, 0.92156863f, 0.015686275f, 1}, true, kLeftMargin};
  m_RedFont = {kFontSize, platform::Color{1, 0, 0, 1}, true, kLeftMargin};
}

void DevelopTools::OnEnable() { DebugGui::OnDraw().Add(platform::Bind(this, &DevelopTools::OnGUI)); }
// Removal builds a second Bind instead of keeping the first, so it relies on two binds of the same
// object and method comparing equal.
void DevelopTools::OnDisable() { DebugGui::OnDraw().Remove(platform::Bind(this, &DevelopTools::OnGUI)); }

void DevelopTools::OnFirstFrame() { platform::Routines::Start(this, ReadIpAddress(), "ReadIpAddress"); }

platform::Task<> DevelopTools::ReadIpAddress() {
  // The address is read after the frame has ended; until then the panel shows the initial m_Ip.
  co_await platform::EndOfFrame();
  m_Ip = GetIpAddress();
}

// Averages over a window instead of timing single frames: nothing changes until more than
// m_RecalculateDelta seconds have passed, then the frames since the last calculation are divided
// by the time elapsed. 30 frames in 0.5 s give 60. Real time is used, so the window does not
// depend on game time.
void DevelopTools::OnFrame() {
  const auto now = float(platform::Time::RealSinceStartup());
  if (now - m_LastCalcTime <= m_RecalculateDelta) return;
  const std::int64_t frames = platform::Time::FrameCount();
  m_Fps = float(frames - m_LastFrameCount) / (now - m_LastCalcTime);
  m_LastFrameCount = frames;
  m_LastCalcTime = float(platform::Time::RealSinceStartup());
}

void DevelopTools::OnGUI() {
  const GuiStyle& normal = NormalFont();
  // This line is drawn even when the panel is folded, as it is the button that unfolds it. The
  // flag is read right after, so a press takes effect in the same pass.
  if (DebugGui::Button(platform::Format("Fps: {0:F1}", m_Fps), GetFpsStyle(m_Fps))) m_ShowDetail = !m_ShowDetail;
  if (!m_ShowDetail) return;

  Gap();
  DebugGui::Label(platform::Format("Version: {0:F1},Server: {1}", AppInfo::Version().value_or(""), Server()), normal);
  Gap();
  DebugGui::Label(platform::Format("IP: {0}:{1}", m_Ip, D::Port()), normal);
  const MapReadouts& map = InstalledReadouts();
  // Each readout is tested before its call, since a library may install none or just some of them.
  // A missing camera leaves the field of view blank and a missing height reads 0.
  if (map.hasCurrentMap && map.hasCurrentMap()) {
    const platform::Camera* camera = map.mapCamera ? map.mapCamera() : nullptr;
    const float height = map.lastCameraHeight ? map.lastCameraHeight() : 0.0f;
    Gap();
    DebugGui::Label(platform::Format("Height: {0} , Fov: {1}", height,
                                     camera ? platform::ToText(platform::FormatArg(camera->fieldOfView)) : ""),
                    normal);
  }
  Gap();
  DebugGui::Label(platform::Format("Screen resolution: {0} * {1}", platform::Screen::Width(), platform::Screen::Height()),
                  normal);
  if (map.isLoaded && map.isLoaded()) {
    Gap();
    DebugGui::Label(platform::Format("LOD: {0}", map.currentLod ? map.currentLod() : 0), normal);
  }
  DrawQuality();
  DrawShadows();
  DrawEnvironment();
  DrawLocalization();
  // How much of the screen the on-screen keyboard covers while it is open; each press takes the next share.
  Gap();
  // Rounded rather than cut off, so a share stored slightly below 0.4 still reads 40%.
  if (DebugGui::Button(platform::Format("Keyboard: {0}%", int(std::lround(
                                            platform::TouchScreenKeyboard::ShareOfScreen() * 100))),
                       normal)) {
    constexpr float kShares[] = {0.25f, 0.4f, 0.5f};
    const float now = platform::TouchScreenKeyboard::ShareOfScreen();
    // The default makes the steps wrap: 0.25 goes to 0.4, 0.4 to 0.5, and 0.5 finds nothing larger
    // and returns to 0.25. A share between steps moves up to the next one, 0.3 to 0.4.
    float next = kShares[0];
    for (float share : kShares) {
      // The margin keeps float error from choosing the current share again.
      if (share > now + 1e-4f) {
        next = share;
        break;
      }
    }
    platform::TouchScreenKeyboard::SetShareOfScreen(next);
  }
  // A callback may register further buttons; they are drawn from the next pass on.
  std::deque<DTButtonItem>& items = g_develop->m_ButtonItem;
  const std::size_t count = items.size();
  // Walks by index because a callback that appends to the deque would invalidate iterators.
  for (std::size_t i = 0; i < count; ++i) {
    DTButtonItem& item = items[i];
    // valueFunc goes before the fixed Value and is called anew in each pass, so its text follows
    // live data. With neither, the text after the colon is empty.
    const std::string value =
        item.valueFunc ? platform::ToText(item.valueFunc()) : (item.Value ? platform::ToText(*item.Value) : "");
    Gap();
    // The button comes first in the condition, so an item without a callback is still drawn.
    if (DebugGui::Button(platform::Format("{0}: {1}", item.Description, value), normal) && item.Callback) {
      item.Callback(item);
    }
  }
}

void DevelopTools::DrawQuality() {
  // Read before the buttons, so a tier chosen below appears in the heading from the next pass on.
  const int tier = GameQuality::Quality();
  Gap();
  if (DebugGui::Button(platform::Format("Quality: {0}", GameQuality::Name(GameQuality::RenderQuality(tier))),
                       NormalFont())) {
    m_SettingQuality = !m_SettingQuality;
  }
  if (!m_SettingQuality) return;
  // Relies on the tiers being numbered without gaps from 0 to VeryHighQuality; a tier added after
  // that one would get no button.
  for (int t = 0; t <= int(GameQuality::RenderQuality::VeryHighQuality); ++t) {
    Gap();
    if (DebugGui::Button(GameQuality::Name(GameQuality::RenderQuality(t)), m_QualityFont)) GameQuality::SetQuality(t);
  }
}

void DevelopTools::DrawShadows() {
  Gap();
  if (DebugGui::Button(platform::Format("LightShadows: {0}", ShadowName(m_LightShadows)), NormalFont())) {
    m_SettingShadow = !m_SettingShadow;
    // Refreshes the shown mode from the scene at each fold or unfold, because other code may have
    // changed the light. Without a light the last shown mode stays.
    if (const platform::Light* light = DirectionalLight()) m_LightShadows = light->shadows;
  }
  if (!m_SettingShadow) return;
  for (int mode = 0; mode <= int(platform::LightShadows::kSoft); ++mode) {
    const auto shadows = platform::LightShadows(mode);
    Gap();
    if (!DebugGui::Button(ShadowName(shadows), NormalFont())) continue;
    // The label follows the press even when the scene has no directional light to change.
    m_LightShadows = shadows;
    if (platform::Light* light = DirectionalLight()) light->shadows = shadows;
  }
}

void DevelopTools::DrawEnvironment() {
  Gap();
  if (DebugGui::Button(platform::Format("Env: {0}", EnvName(m_EnvType)), NormalFont())) {
    m_SettingEnv = !m_SettingEnv;
    // Reads the stored choice at each toggle, with 1 when none is stored. Before the first toggle
    // the heading shows the member's initial value.
    m_EnvType = platform::Preferences::GetInt(Entrance::EnvironmentPrefKey, 1);
  }
  if (!m_SettingEnv) return;
  // None can be shown in the heading but is not offered as a choice.
  for (const auto env : {EnvironmentType::Beta, EnvironmentType::Dev, EnvironmentType::Gold}) {
    Gap();
    if (!DebugGui::Button(EnvName(std::int32_t(env)), NormalFont())) continue;
    m_EnvType = std::int32_t(env);
    // Stores the choice and nothing more: the entrance type that a link sets through AppInfo is
    // left alone here.
    platform::Preferences::SetInt(Entrance::EnvironmentPrefKey, m_EnvType);
  }
}

void DevelopTools::DrawLocalization() {
  Gap();
  if (DebugGui::Button(platform::Format("Localization:{0}", LocalizationName(m_LocalizationType)), NormalFont())) {
    m_SettingLocalization = !m_SettingLocalization;
    // The stored number is cast unchecked; LocalizationName shows anything other than `enable` as
    // "disable".
    m_LocalizationType = LocalizationType(platform::Preferences::GetInt(kShowLCKeyPrefKey, 0));
  }
  if (!m_SettingLocalization) return;
  Gap();
  if (DebugGui::Button(LocalizationName(LocalizationType::enable), NormalFont())) {
    // The preference tells whether keys are shown, the reverse of the button's wording: "enable"
    // hides the keys and stores 0, "disable" shows them and stores 1. The call changes the running
    // game, and the stored number is what the next toggle reads back, so the two must agree.
    Localization::LocalizationMgr::SetShowLCKey(false);
    m_LocalizationType = LocalizationType::enable;
    platform::Preferences::SetInt(kShowLCKeyPrefKey, 0);
  }
  Gap();
  if (DebugGui::Button(LocalizationName(LocalizationType::disable), NormalFont())) {
    Localization::LocalizationMgr::SetShowLCKey(true);
    m_LocalizationType = LocalizationType::disable;
    platform::Preferences::SetInt(kShowLCKeyPrefKey, 1);
  }
}

}  // namespace HRX

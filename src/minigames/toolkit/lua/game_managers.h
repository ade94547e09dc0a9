// The managers that Lua mini-games of the Lua-library variant ask the game root for: typed CSV configuration into
// Lua tables (ConfigMgr), the game's cameras published to the root (CameraMgr), canvases pointed at the main camera
// (UIMgr), haptics that keep quiet while the frame rate is low (VibrationMgr) and pooled particle effects played for
// a while (ZelVfxMgr). Each is a toolkit manager that needs no asynchronous start-up. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/toolkit/lualib/zel.h"
#include "platform/lua/lua_state.h"
#include "platform/reflect/value.h"

namespace platform {
class Camera;
class Canvas;
class ParticleSystem;
}  // namespace platform

namespace RaruzaDevi::lib_Tavrin {

// A typed configuration table as ConfigMgr reads it: the header's field names, then the rows that have as many
// fields as the header, the type row first (row 0) and the records after it (rows 1 and on). Lua holds one as an
// opaque value and hands it back to SetLuaValue.
struct ConfigTable : platform::ValueObject {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::size_t RecordCount() const { return rows.empty() ? 0 : rows.size() - 1; }
};

class ConfigMgr : public ZelG::ZelBehaviourSingleton<ConfigMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ConfigMgr>;
  HRX_OBJECT(ConfigMgr, SingletonBase, "RaruzaDevi::lib_Tavrin::ConfigMgr")

 public:
  static void Describe(platform::Type<ConfigMgr>& type);
  // The column types a type row may name.
  static constexpr std::string_view kTypes[] = {"int",   "float",   "bool",     "string",
                                                "int[]", "float[]", "string[]", "bool[]"};

  // Lines split at line feeds, every carriage return and line feed dropped from each; line 1 is a title, line 2
  // the header, and of the lines after it only those as wide as the header are kept. No quoting.
  static ConfigTable ConvertCSVtoDataTable(std::string_view text);
  // Writes record `index` (1 and on) into `t`, one field per column of a supported type, named by the column. Index 0
  // is the type row and is refused with a log line. Raises IndexError for an index past the last record and
  // FormatError for a cell that does not read as its type (the columns before it stay written). With no `t` the
  // types are still checked and nothing is written.
  static void SetLuaValue(const ConfigTable& table, int index, const platform::LuaTable& t);
  // A cell as the value its column type gives: an int32, a float, a bool ("True" or "False" in any case), or the
  // text unchanged for the text and array types. Nullopt for a type that is not supported; FormatError for a cell
  // that does not read.
  static std::optional<platform::Value> CellValue(std::string_view type, std::string_view cell);
};

class CameraMgr : public ZelG::ZelBehaviourSingleton<CameraMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<CameraMgr>;
  HRX_OBJECT(CameraMgr, SingletonBase, "RaruzaDevi::lib_Tavrin::CameraMgr")

 public:
  static void Describe(platform::Type<CameraMgr>& type);
  platform::Handle<platform::Camera> mainCam;
  platform::Handle<platform::Camera> uiCam;
  // Where the main camera started, for scripts that move it and bring it back.
  platform::Vector3 initPos{0, 0, 0};
  platform::Vector3 targetPos{0, 0, 0};

 protected:
  void OnCreate() override;
};

class UIMgr : public ZelG::ZelBehaviourSingleton<UIMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<UIMgr>;
  HRX_OBJECT(UIMgr, SingletonBase, "RaruzaDevi::lib_Tavrin::UIMgr")

 public:
  static void Describe(platform::Type<UIMgr>& type);
  platform::Handle<platform::Canvas> worldCanvas;
  platform::Handle<platform::Canvas> worldCanvasOverlay;
  platform::Handle<platform::Canvas> screenCanvas;
  platform::Handle<platform::Canvas> overlayCanvas;
  // Where scripts put their world-space and screen-space UI.
  platform::Handle<platform::UiRect> worldCanvasUI3DParent;
  platform::Handle<platform::UiRect> screenCanvasParent;

  // Hooks that scripts run and wait for: each waits one frame.
  platform::Task<void> OnGameRun();
  platform::Task<void> OnGameLoaded();

 protected:
  void OnFirstFrame() override;

 private:
  void PointCanvasesAtMainCamera();
};

// The haptic presets, numbered as the base library's haptics facade numbers them.
enum class HapticType : std::int32_t {
  None = -1,
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

class VibrationMgr : public ZelG::ZelBehaviourSingleton<VibrationMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<VibrationMgr>;
  HRX_OBJECT(VibrationMgr, SingletonBase, "RaruzaDevi::lib_Tavrin::VibrationMgr")

 public:
  static void Describe(platform::Type<VibrationMgr>& type);
  bool log = true;    // kept for the game's authors; nothing reads it
  float minFps = 35;  // below this frame rate haptics are dropped
  bool isOn = true;
  platform::Handle<ZelG::FpsMgr> _fpsMgr;  // the game's frame-rate meter, found on first use

  void PlayEmphasis(float strength, float frequency);
  void PlayConstant(float strength, float frequency, float duration);
  void PlayPreset(HapticType type);

 private:
  // Whether a haptic may play now; looks the meter up on every call when `lookUpAlways`, else while none is known.
  bool Allowed(bool lookUpAlways);
};

class ZelVfxMgr : public ZelG::ZelBehaviourSingleton<ZelVfxMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ZelVfxMgr>;
  HRX_OBJECT(ZelVfxMgr, SingletonBase, "RaruzaDevi::lib_Tavrin::ZelVfxMgr")

 public:
  static void Describe(platform::Type<ZelVfxMgr>& type);
  // Spawns the effect from the pool of that name under this manager, at the position (and rotation and local scale
  // when given), plays it and hands it back to its pool after `duration` seconds of game time. Null when the root
  // has no pool manager or no such pool.
  platform::ParticleSystem* PlayVfxForAWhile(const std::string& vfxName, float duration, platform::Vector3 position,
                                             std::optional<platform::Quaternion> rotation = std::nullopt,
                                             std::optional<platform::Vector3> scale = std::nullopt);

 private:
  platform::Task<void> ReturnAfter(platform::Handle<platform::ParticleSystem> effect, float duration);
};

}  // namespace RaruzaDevi::lib_Tavrin

// SDKSettings: the settings asset of the SDK modules, a tree of the compile switches (macros) that turn the modules
// on in a build, and whether the editor applies them after a change. The asset "SDKSettings" of the built-in
// resources is a JSON text; Instance loads it on first use, or keeps an empty one made in memory when the package
// has none. Change listeners run in registration order; a change made by a listener notifies nobody again. Main
// thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

namespace HRX {

struct SubSDKMacro {
  bool value = false;
  std::string label;
  std::string tips;
  std::string macro;
  friend bool operator==(const SubSDKMacro&, const SubSDKMacro&) = default;
};

struct SDKMacro {
  bool value = false;  // the switch is on
  std::string label;
  std::string tips;
  std::string macro;  // the compile switch's name
  bool subShow = false;
  std::string subTitle;
  std::vector<SubSDKMacro> subMacros;
  friend bool operator==(const SDKMacro&, const SDKMacro&) = default;
};

struct SDKMacroRoot {
  bool show = false;
  std::string title;
  std::vector<SDKMacro> macros;
  friend bool operator==(const SDKMacroRoot&, const SDKMacroRoot&) = default;
};

struct SDKMacroSettingNode {
  bool show = false;
  std::string identifier;
  std::vector<SDKMacroRoot> macroRoots;
  friend bool operator==(const SDKMacroSettingNode&, const SDKMacroSettingNode&) = default;
};

class SDKSettings {
 public:
  static constexpr std::string_view kAssetName = "SDKSettings";
  using OnSettingsChangeCallback = platform::Delegate<void()>;

  bool mApplyMacroAfterChange = false;
  std::vector<SDKMacroSettingNode> mMacroNodeList;

  // The settings of a JSON text ({"mApplyMacroAfterChange": ..., "mMacroNodeList": [...]}); members it lacks keep
  // their defaults. nullopt for a text that is not such an object.
  static std::optional<SDKSettings> Parse(std::string_view json);

  // The loaded asset, else a new empty one kept in memory.
  static SDKSettings& Instance();
  // The loaded asset, loading it when needed; null when the package has none.
  static SDKSettings* NullableInstance();

  static bool ApplyMacroAfterChange();
  static void SetApplyMacroAfterChange(bool value);
  static const std::vector<SDKMacroSettingNode>& MacroNodeList();
  static void SetMacroNodeList(std::vector<SDKMacroSettingNode> list);

  // The same callback may be listed twice; Unregister removes its first entry. Callbacks compare as delegates do
  // (by object and method for a Bind).
  static void RegisterChangeEventCallback(OnSettingsChangeCallback callback);
  static void UnregisterChangeEventCallback(const OnSettingsChangeCallback& callback);
  static void ClearAllEventCallback();
  static bool NotifyPending();
  // Calls every listener unless a notification is running; a listener's error reaches the changer and the
  // listeners after it are not called.
  static void SettingsChanged();

 private:
  static void NotifySettingsChange();
};

}  // namespace HRX

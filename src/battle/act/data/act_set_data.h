// The act set data: what an editor writes for one act set (a name, a speed control type and act entries with a
// kind, a raw start time and raw properties), the act filter that lists the set assets to load, and what the act
// engine parses from every entry once at load time (its trigger and its static, external and dynamic property
// tables). Parsed data lives in the set data objects themselves, so every running set of one name reads the same
// lists. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "toolkit/battle_base/battle_types.h"
#include "toolkit/battle_base/mixed_value.h"

namespace HRX::Act {

struct ActKind;

// One property of an act entry as authored: a value text ("1.5", "#argKey", "@formula") and a type name of the
// typed values ("float", "vector3", "string_array", ...).
struct ActPropertyData {
  HRX_DESCRIBED(ActPropertyData, "HRX::Act::ActPropertyData")

 public:
  static void Describe(platform::Type<ActPropertyData>& type);

  std::string name;
  std::string value;
  std::string type;
};

// One act entry.
struct ActData {
  HRX_DESCRIBED(ActData, "HRX::Act::ActData")

 public:
  static void Describe(platform::Type<ActData>& type);

  ActData() = default;
  // The defaults, then Set from `other`.
  static ActData CopyOf(const ActData& other);

  // Replaces the raw properties with copies of the other's and copies the start time, kind and flags; the parsed
  // fields stay as they are.
  void Set(const ActData& other);
  // The order of the trigger lists: by StartTime when either entry has no StartPoint, else by StartPointOffset;
  // 1, -1 or 0.
  static int Compare(const ActData& left, const ActData& right);
  // (property name, argument key) for every raw property given as "#" + key, then ("RawStartTime", the text after
  // "#") when the entry starts at a point.
  std::vector<std::pair<std::string, std::string>> GetExternalPropertyPairs() const;
  // Empties the three property tables.
  void Clear();

  // Authored.
  std::vector<ActPropertyData> RawProperties;
  std::string RawStartTime = "0";  // seconds, "#" + point [+ "," + offset], or an event name; empty: never
  std::string type;                // the act kind's name
  bool Enable = true;
  bool StopWhenCancel = false;
  bool CreateWhenCanceled = false;

  // Parsed.
  const ActKind* NodeType = nullptr;
  float StartTime = 0;
  std::string StartEvent;
  std::string StartPoint;
  float StartPointOffset = 0;
  std::map<std::string, MixedValue, std::less<>> StaticProperties;
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> ExternalProperties;  // (key, type text)
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> DynamicProperties;   // (formula, type)
};

// One act set, a configuration asset.
class ActSetData : public platform::Asset {
  HRX_OBJECT(ActSetData, platform::Asset, "HRX::Act::ActSetData")

 public:
  static void Describe(platform::Type<ActSetData>& type);

  ActSetData() = default;

  // Empties the trigger lists, then the property tables of every entry.
  void Clear();
  // The argument keys the set's entries refer to, each once, in order of first appearance.
  std::vector<std::string> GetAllExternalPropertyKeys() const;
  void AddActData(ActData entry);

  // The entry of a trigger list's index; raises IndexError for one outside AllActData (after AllActData was
  // replaced without a parse).
  const ActData& Entry(std::size_t index) const;

  // Authored.
  std::string Name;
  SpeedControlType SCType = SpeedControlType::SCT_CONSTANT;
  std::vector<ActData> AllActData;
  std::string Description;

  // Parsed: indices into AllActData.
  std::vector<std::size_t> ActDataListTime;                                       // by start time
  std::map<std::string, std::vector<std::size_t>, std::less<>> ActDataListEvent;  // authored order
  std::map<std::string, std::vector<std::size_t>, std::less<>> ActDataListPoint;  // by offset
};

// One act set asset that a filter lists.
struct ActAsset {
  HRX_DESCRIBED(ActAsset, "HRX::Act::ActAsset")

 public:
  static void Describe(platform::Type<ActAsset>& type);

  std::string path;
  bool excluded = false;  // kept for the editor; loading does not read it
};

// The list of the act set assets to load, a configuration asset.
class ActAssetFilter : public platform::Asset {
  HRX_OBJECT(ActAssetFilter, platform::Asset, "HRX::Act::ActAssetFilter")

 public:
  static void Describe(platform::Type<ActAssetFilter>& type);

  ActAssetFilter() = default;

  std::vector<ActAsset> assets;
};

// A clipboard of act entries for editing tools.
class ActDataUtility {
 public:
  // The clipboard becomes a copy of `entry`.
  static void CopyAct(const ActData& entry);
  static bool CanPaste();
  // When the clipboard holds an entry of the same kind, `entry` takes its values (ActData::Set).
  static void PasteActValues(ActData* entry);
  // Appends a new copy of the clipboard's entry to `set`.
  static void PasteActAsNew(ActSetData* set);
  static void ClearPasteBoard();
  // The clipboard's entry; null when empty.
  static const ActData* copiedAct();
};

// Describes one property of an act kind for editing tools; nothing at run time reads it.
struct ActProperty {
  ActProperty(std::string name, bool defaultValue, std::string description);
  ActProperty(std::string name, int defaultValue, std::string description);
  ActProperty(std::string name, float defaultValue, std::string description);
  ActProperty(std::string name, float x, float y, float z, std::string description);
  ActProperty(std::string name, std::vector<platform::Vector3> defaultValue, std::string description);

  void Init(std::string name, std::type_index valueType, std::string description);

  std::string Name;
  std::type_index ValueType = typeid(void);
  std::string Description;
  MixedValue DefaultValue;
};

// Marks a class as an act kind for editing tools; it has no members.
struct CustomAct {};

}  // namespace HRX::Act

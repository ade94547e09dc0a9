// Reads the condition and damage-rule texts of the game data into kernel objects: condition texts into lists of
// conditions, grouped condition texts into condition groups (the badge records use them), damage-rule texts with
// their parallel settings into damage rules with property entries. The kernel knows no property names: the game's
// conversion callback maps each lower-cased name to a property id and may change the kind of object it belongs to.
//
// Condition text: pieces joined by "||" (or) and "++" (and), each `property op value` with op one of == != >= <=
// > <; a property may carry a data id in braces ("{2}hp"); a value may be a ratio of a linked property ("30%maxhp")
// or a multiple ("5*"). Damage-rule text: optional ids in braces, then comma-separated items `property:value/link/
// factor/extension`, where a value is numbers separated by spaces, a ratio "50%", steps "3^20", each optionally
// followed by a clamp range "[lo~hi]"; "@" reads a property from the creator and "!" divides by the factor.
//
// Malformed texts never stop the caller: a condition whose value is not a number is reported and left out. The
// callback and the rule cache are static state of the run. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/rules/condition.h"
#include "platform/core/event.h"

namespace GameEngine {

class DamageRule;

// One condition group: the trigger conditions followed by the further conditions.
class ConditionInfo : public AllocatedObject {
 public:
  // Gives every condition back to its pool.
  void free() override;
  void destroy() override;

  std::vector<std::int32_t> ids;  // the distinct property ids of the trigger conditions, first seen first
  CharacterRelation relation = CR_Null;
  std::int32_t count = 0;
  ConditionManager::List list;
};

class Serializer : public AllocatedObject {};

class RuleSerializer : public Serializer {
 public:
  // (lower-cased property name, isItem, rule type preset by the caller) → property id, 0 for an unknown name.
  using OnConvertFun = platform::Delegate<std::int32_t(std::string_view name, bool isItem, DamageRuleType& type)>;

  RuleSerializer() = delete;

  // Appends the conditions of a condition text to list.
  static void parseConditions(CharacterRelation r, std::string_view conditions, ConditionManager::List& list,
                              bool isPassive = false);
  // Installs fun for every later parse and appends one group built from both texts.
  static void parsePassiveConditions(CharacterRelation r, std::string_view triggerConditions,
                                     std::string_view conditions, std::vector<std::shared_ptr<ConditionInfo>>& grplist,
                                     OnConvertFun fun);
  // Parses ruleList[k] with the settings at k of the parallel lists; a list that is empty or too short keeps the
  // setting of the previous text. Delay and step are in units of 0.1 ms; step 0 acts once, -1 always.
  static void parseRules(std::span<const std::int32_t> delayList, std::span<const std::int32_t> stepList,
                         std::span<const std::int32_t> relationList, std::span<const std::int32_t> grpList,
                         std::span<const std::int32_t> partList, std::span<const std::int32_t> condRelationList,
                         std::span<const std::string> conditionList, std::span<const std::string> ruleList,
                         std::vector<DamageRule*>& list, std::int32_t origin, std::span<const std::int32_t> objList);
  // Accepts a comma-separated link list; nothing is linked.
  static void parseLinks(std::string_view links, std::vector<DamageRule*>& list);

  // Presets type to DR_Item or DR_Character, then asks the callback; 0 without one.
  static std::int32_t convertProperty(std::string_view id, bool isItem, DamageRuleType& type);
  static CharacterRelation convertRelation(std::int32_t val);
  static SearchAreaType convertAreaType(std::int32_t val);
  static std::uint8_t convertGroup(std::uint8_t val) { return val; }

  struct RuleSettings {
    std::int32_t delay = 0;
    std::int32_t step = 0;
    std::int32_t relation = 0;
    std::int32_t group = 0;
    std::int32_t part = 0;
    CharacterRelation condRelation = CR_Myself;
    std::string_view condition;  // lower-cased
    std::int32_t objId = 0;
  };

  // One lower-cased damage-rule text.
  static void _parseRule(std::string_view text, const RuleSettings& settings, std::int32_t origin,
                         std::vector<DamageRule*>& list);
  static DamageRule* _getRule(DamageRuleType type, const RuleSettings& settings, std::int32_t origin);
  // A value text into values; returns its kind, and sets source to the text when it is not all numbers.
  static ValueType _parseProperty(std::string_view text, std::vector<float>& values, std::string& source);
  static void _parsePropertyRange(std::string_view text, std::vector<float>& values);
  static void _parsePropertyId(PropertyId& id, std::string_view text, bool isItem);
};

}  // namespace GameEngine

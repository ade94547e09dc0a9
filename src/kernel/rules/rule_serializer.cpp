/*
 * Turns condition texts and damage-rule texts into objects obtained from the condition and rule
 * managers. Both grammars rest on ForEachPart, whose parts are views into the text, so a
 * lower-cased copy has to outlive the parsing of its pieces. parseRules hands one text at a time
 * to _parseRule, which gets its rules from _getRule, and that runs parseConditions to fill the
 * condition list of a new rule. Names are converted by the callback in gState, which
 * parsePassiveConditions installs; until then parseRules yields nothing. gState also holds the
 * rules of the current text, so one text must be finished before the next begins.
 */
#include "kernel/rules/rule_serializer.h"

#include <algorithm>
#include <initializer_list>

#include "kernel/exception.h"
#include "kernel/rules/damage.h"
#include "platform/core/numbers.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"

namespace GameEngine {

namespace {

struct SerializerState {
  // The rules of the damage-rule text being parsed, one per rule type, in the order their types were met.
  platform::OrderedMap<std::int32_t, DamageRule*> msRules;
  // While this is empty, every name converts to 0: a damage-rule item is then dropped, but a
  // condition is still built, with property id 0.
  RuleSerializer::OnConvertFun mOnConvertFun;
};

platform::RunLocal<SerializerState> gState;

using Separators = std::initializer_list<std::string_view>;

// Both joiners must stay two characters long, because parseConditions adds 2 per piece to find the
// joiner in the text.
constexpr Separators kJoiners = {"||", "++"};
// The two-character operators come first: with ">" ahead of ">=", "hp>=5" would split into "hp"
// and "=5".
constexpr Separators kOperators = {"==", "!=", ">=", "<=", ">", "<"};

// Calls fn with each part of text between separators. At each position the first separator of the list that
// matches is taken.
template <typename Fn>
void ForEachPart(std::string_view text, Separators seps, bool keepEmpty, Fn&& fn) {
  // Only the first characters of the separators can start one.
  char firsts[8];
  // There is room for 8 different first characters; the operators need 4. A separator whose first
  // character found no room would never be looked for, and an empty separator is not allowed,
  // since front() needs a character.
  std::size_t firstCount = 0;
  for (std::string_view sep : seps) {
    if (firstCount < sizeof firsts && std::string_view(firsts, firstCount).find(sep.front()) == std::string_view::npos) {
      firsts[firstCount++] = sep.front();
    }
  }
  const std::string_view starts(firsts, firstCount);
  std::size_t start = 0;
  std::size_t i = text.find_first_of(starts);
  while (i != std::string_view::npos) {
    std::size_t matched = 0;
    for (std::string_view sep : seps) {
      if (text.compare(i, sep.size(), sep) == 0) {
        matched = sep.size();
        break;
      }
    }
    // A first character alone is no separator, such as the single "|" in "a|b", so the search
    // moves on by one and the part keeps growing.
    if (matched == 0) {
      i = text.find_first_of(starts, i + 1);
      continue;
    }
    if (keepEmpty || i > start) fn(text.substr(start, i - start));
    start = i + matched;
    i = text.find_first_of(starts, start);
  }
  // The rest after the last separator is a part too, so with keepEmpty even an empty text gives
  // one part, an empty one.
  if (keepEmpty || text.size() > start) fn(text.substr(start));
}

// The first few parts of a split and how many there were in all.
struct Parts {
  static constexpr std::size_t kKept = 4;
  std::string_view at[kKept];
  // Counting goes on past kKept, so a caller that wants exactly 2 parts also turns down a text
  // with 5 or more.
  std::size_t count = 0;

  std::string_view operator[](std::size_t i) const { return i < kKept && i < count ? at[i] : std::string_view(); }
};

Parts Split(std::string_view text, Separators seps, bool keepEmpty) {
  Parts parts;
  ForEachPart(text, seps, keepEmpty, [&parts](std::string_view part) {
    if (parts.count < Parts::kKept) parts.at[parts.count] = part;
    ++parts.count;
  });
  return parts;
}

Parts SplitAt(std::string_view text, char sep) {
  // The array needs to live just for the call: the parts returned point into text, not into the
  // separator.
  const char separator[1] = {sep};
  return Split(text, {std::string_view(separator, 1)}, true);
}

std::string Lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

float NumberOr0(std::string_view text) { return platform::ParseFloat(text).value_or(0.0f); }

// The text between the first character and the first "}" as a signed integer.
std::optional<std::int32_t> BracedNumber(std::string_view text, std::size_t brace) {
  // For "{2}hp" brace is 2 and the number is the one character "2". With brace at 0, brace - 1
  // would wrap around.
  if (brace < 1) return std::nullopt;
  return platform::ParseInt32(text.substr(1, brace - 1));
}

ConditionType ConditionTypeOf(DamageRuleType type) {
  switch (type) {
    case DR_Character: return CT_Character;
    case DR_Skill: return CT_Skill;
    case DR_Buff: return CT_Buff;
    case DR_Item: return CT_Item;
    default: return CT_NONE;
  }
}

// The operators are tried in table order, not by their position in the piece, so the two-character
// ones must come first: ">=" also contains ">".
ConditionOperator OperatorOf(std::string_view piece) {
  constexpr std::pair<std::string_view, ConditionOperator> kOrder[] = {
      {"==", CO_Equal}, {"!=", CO_NotEqual}, {">=", CO_GreaterEqual},
      {"<=", CO_LessEqual}, {">", CO_Greater}, {"<", CO_Less}};
  for (const auto& [text, op] : kOrder) {
    if (piece.find(text) != std::string_view::npos) return op;
  }
  return CO_Equal;
}

// One piece of a condition text into a condition appended to list; none for a piece that does not make one.
void ParseConditionPiece(CharacterRelation r, std::string_view piece, std::string_view joiner,
                         ConditionManager::List& list) {
  // Empty sides are dropped, so "hp>=" has one side and is left out, as is "1<hp<5" with its
  // three.
  const Parts sides = Split(piece, kOperators, false);
  if (sides.count != 2) return;
  std::string_view name = sides[0];
  std::uint32_t dataId = 0;
  if (const std::size_t brace = name.find('}'); brace != std::string_view::npos) {
    dataId = static_cast<std::uint32_t>(BracedNumber(name, brace).value_or(0));
    name.remove_prefix(brace + 1);
  }
  DamageRuleType type = DR_Character;
  const std::int32_t propertyId = RuleSerializer::convertProperty(name, false, type);

  const std::string_view right = sides[1];
  const Parts values = Split(right, {"%", "*"}, true);
  // The value is checked before a condition is created, so a piece that fails here has nothing to
  // give back.
  const std::optional<float> number = platform::ParseFloat(values[0]);
  if (!number) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "The value of condition '" + std::string(piece) + "' is not a number.",
              "RuleSerializer::parseConditions");
    return;
  }
  const float value = *number;
  ValueType kind = VT_Num;
  PropertyId link;
  bool isRecover = false;
  // "30%maxhp" gives VT_Ratio with value 30 and link maxhp, and "0%maxhp" also sets isRecover.
  // "5*" splits into "5" and an empty part, which tells a multiple from the plain number "5".
  // Three or more parts leave the kind at VT_Num.
  if (values.count == 2 && right.find('%') != std::string_view::npos) {
    kind = VT_Ratio;
    RuleSerializer::_parsePropertyId(link, values[1], false);
    isRecover = value == 0;
  } else if (values.count == 2) {
    kind = VT_Times;
  }

  ConditionManager* conditions = ConditionManager::getSingletonPtr();
  if (!conditions) {
    GE_EXCEPT(ERR_INVALID_STATE, "There is no condition manager.", "RuleSerializer::parseConditions");
    return;
  }
  auto* cond = dynamic_cast<ConditionProperty*>(conditions->createCondition(ConditionTypeOf(type)));
  if (!cond) return;
  list.push_back(cond);
  // The first piece has no joiner, so its condition keeps the logic it was created with.
  if (joiner == "||") {
    cond->setLogic(LT_Or);
  } else if (joiner == "++") {
    cond->setLogic(LT_And);
  }
  cond->setDataId(dataId);
  cond->setCharacterRelation(r);
  cond->setValue(value);
  const float one[] = {value};
  cond->setPropertyID(propertyId, one, kind, link, PropertyId{}, isRecover);
  cond->setOperator(OperatorOf(piece));
}

}  // namespace

void ConditionInfo::free() {
  ids.clear();
  relation = CR_Null;
  count = 0;
  ConditionManager* conditions = ConditionManager::getSingletonPtr();
  for (Condition* cond : list) {
    if (conditions) conditions->destroyCondition(cond);
  }
  list.clear();
  AllocatedObject::free();
}

// Unlike free, this drops the pointers without handing the conditions to the manager, and leaves
// relation and count as they are.
void ConditionInfo::destroy() {
  AllocatedObject::destroy();
  ids.clear();
  list.clear();
}

std::int32_t RuleSerializer::convertProperty(std::string_view id, bool isItem, DamageRuleType& type) {
  // What type held before the call is overwritten, so the callback starts from this preset and the
  // caller reads the final kind from type.
  type = isItem ? DR_Item : DR_Character;
  const OnConvertFun& fun = gState->mOnConvertFun;
  return fun ? fun(id, isItem, type) : 0;
}

// The value is an index into the table: 0 gives CR_Enemy and 4 gives CR_All, while 5 and anything
// outside 0 to 8 give CR_Null.
CharacterRelation RuleSerializer::convertRelation(std::int32_t val) {
  constexpr CharacterRelation kTable[] = {CR_Enemy, CR_Ally, CR_Myself, CR_Attack, CR_All,
                                          CR_Null,  CR_Kill, CR_Lock,   CR_Parent};
  return val >= 0 && val < static_cast<std::int32_t>(std::size(kTable)) ? kTable[val] : CR_Null;
}

SearchAreaType RuleSerializer::convertAreaType(std::int32_t val) {
  constexpr SearchAreaType kTable[] = {SA_Point, SA_Fan, SA_Fan, SA_Rect, SA_Rect, SA_Rect, SA_None, SA_None, SA_None};
  return val >= 0 && val < static_cast<std::int32_t>(std::size(kTable)) ? kTable[val] : SA_None;
}

void RuleSerializer::parseConditions(CharacterRelation r, std::string_view conditions, ConditionManager::List& list,
                                     bool) {
  if (conditions.empty() || conditions == " ") return;
  const std::string text = Lower(conditions);
  const std::string_view lowered = text;
  std::size_t index = 0;
  std::size_t p = 0;  // where the joiner in front of the next piece ends, as the pieces' lengths count it
  ForEachPart(lowered, kJoiners, false, [&](std::string_view piece) {
    std::string_view joiner;
    // In "hp>5||mp<3" the first piece has 4 characters, so p becomes 6 and the second piece reads
    // its joiner "||" at position 4.
    if (index > 0 && p >= 2 && p <= lowered.size()) joiner = lowered.substr(p - 2, 2);
    ParseConditionPiece(r, piece, joiner, list);
    p += piece.size() + 2;
    ++index;
  });
}

void RuleSerializer::parsePassiveConditions(CharacterRelation r, std::string_view triggerConditions,
                                            std::string_view conditions,
                                            std::vector<std::shared_ptr<ConditionInfo>>& grplist, OnConvertFun fun) {
  // Only a single space skips the group, and the callback then stays as it was. An empty trigger
  // text still appends a group, with no ids and just the further conditions.
  if (triggerConditions == " ") return;
  gState->mOnConvertFun = std::move(fun);
  auto group = std::make_shared<ConditionInfo>();
  group->relation = r;
  group->count = 0;
  grplist.push_back(group);
  parseConditions(CR_Myself, triggerConditions, group->list);
  // This has to run between the two parses: here the list holds the trigger conditions alone, and
  // the further ones must not add to ids.
  for (Condition* cond : group->list) {
    const auto* property = dynamic_cast<ConditionProperty*>(cond);
    if (!property) continue;
    const std::int32_t id = property->getPropertyID();
    if (std::find(group->ids.begin(), group->ids.end(), id) == group->ids.end()) group->ids.push_back(id);
  }
  parseConditions(CR_Myself, conditions, group->list);
}

void RuleSerializer::parseRules(std::span<const std::int32_t> delayList, std::span<const std::int32_t> stepList,
                                std::span<const std::int32_t> relationList, std::span<const std::int32_t> grpList,
                                std::span<const std::int32_t> partList,
                                std::span<const std::int32_t> condRelationList,
                                std::span<const std::string> conditionList, std::span<const std::string> ruleList,
                                std::vector<DamageRule*>& list, std::int32_t origin,
                                std::span<const std::int32_t> objList) {
  // Declared outside the loop so that values carry over: with three rules and a delay list of
  // {1000, 2000}, the third rule also uses 2000.
  RuleSettings settings;
  std::string condition;
  for (std::size_t k = 0; k < ruleList.size(); ++k) {
    if (k < delayList.size()) settings.delay = delayList[k];
    if (k < stepList.size()) settings.step = stepList[k];
    if (k < relationList.size()) settings.relation = relationList[k];
    if (k < grpList.size()) settings.group = grpList[k];
    if (k < partList.size()) settings.part = partList[k];
    if (k < condRelationList.size()) settings.condRelation = convertRelation(condRelationList[k]);
    if (k < conditionList.size()) condition = Lower(conditionList[k]);
    if (k < objList.size()) settings.objId = objList[k];
    // The view is taken anew on each pass, because assigning to condition may move its characters.
    settings.condition = condition;
    _parseRule(Lower(ruleList[k]), settings, origin, list);
  }
}

void RuleSerializer::parseLinks(std::string_view links, std::vector<DamageRule*>&) {
  ForEachPart(links, {","}, true, [](std::string_view) {});
}

void RuleSerializer::_parseRule(std::string_view text, const RuleSettings& settings, std::int32_t origin,
                                std::vector<DamageRule*>& list) {
  if (text.empty()) return;
  bool isItem = false;
  if (const std::size_t brace = text.find('}'); brace != std::string_view::npos) {
    // The ids in front of the items are read and not used further.
    const std::string_view ids = brace >= 1 ? text.substr(1, brace - 1) : std::string_view();
    ForEachPart(ids, {"&"}, true, [](std::string_view id) { (void)platform::ParseUInt64(id); });
    text.remove_prefix(brace + 1);
  }
  if (settings.objId != 0) isItem = true;

  SerializerState& state = *gState;
  // Items of the same type within one text share a rule, but the next text has its own settings,
  // so no rule may be left over from an earlier one.
  state.msRules.Clear();
  ForEachPart(text, {","}, true, [&](std::string_view item) {
    const Parts halves = SplitAt(item, ':');
    if (halves.count != 2) return;
    DamageRuleType type = isItem ? DR_Item : DR_Character;
    const std::int32_t propertyId = convertProperty(halves[0], isItem, type);
    // An unknown name is dropped before _getRule is asked, so a text with nothing but unknown
    // names creates no rule.
    if (propertyId == 0) return;
    // Fetched ahead of the buff and npc check, so such an item still brings the rule of its type
    // into the list, with settings and conditions but no property of its own.
    DamageRule* rule = _getRule(type, settings, origin);
    if (!rule) return;
    // Buff and NPC items name ids and levels that the rule has no use for.
    if (item.starts_with("buff:") || item.starts_with("npc:")) return;
    // For "hp:50%/maxhp/!def/x" the parts are the value "50%", the link maxhp, the factor def with
    // isInverse set, and the extension "x".
    const Parts parts = SplitAt(halves[1], '/');
    std::vector<float> values;
    std::string source;
    const ValueType kind = _parseProperty(parts[0], values, source);
    PropertyId link;
    PropertyId factor;
    bool hasLink = false;
    bool hasFactor = false;
    bool isInverse = false;
    // A "0" holds the place of a missing link so that a factor can still follow, as in "5/0/def".
    if (parts.count > 1 && parts[1] != "0") {
      hasLink = true;
      _parsePropertyId(link, parts[1], isItem);
    }
    if (parts.count > 2) {
      hasFactor = true;
      std::string_view factorText = parts[2];
      if (factorText.starts_with('!')) {
        isInverse = true;
        factorText.remove_prefix(1);
      }
      _parsePropertyId(factor, factorText, isItem);
    }
    const std::string extend = parts.count > 3 ? std::string(parts[3]) : std::string();
    rule->addProperty(propertyId, source, values, kind, hasLink ? &link : nullptr, hasFactor ? &factor : nullptr,
                      isInverse, extend, false);
  });
  for (auto& [type, rule] : state.msRules) list.push_back(rule);
  state.msRules.Clear();
}

DamageRule* RuleSerializer::_getRule(DamageRuleType type, const RuleSettings& settings, std::int32_t origin) {
  SerializerState& state = *gState;
  // Settings are applied once, when the rule is created; later items of the same type just add
  // properties to it.
  if (DamageRule** cached = state.msRules.Find(type)) return *cached;
  DamageRuleManager* rules = DamageRuleManager::getSingletonPtr();
  if (!rules) {
    GE_EXCEPT(ERR_INVALID_STATE, "There is no damage rule manager.", "RuleSerializer::_getRule");
    return nullptr;
  }
  DamageRule* rule = rules->createRule(type);
  if (!rule) return nullptr;
  if (auto* character = dynamic_cast<DamageRuleCharacter*>(rule)) {
    character->setFromParent(origin == 1);
    character->setFromKind(static_cast<std::uint8_t>(origin));
  }
  rule->setSource(true);
  if (settings.step == 0) {
    rule->setTimeType(TEVE_ONCE);
  } else if (settings.step == -1) {
    rule->setTimeType(TEVE_ALWAYS);
  } else {
    rule->setTimeType(TEVE_DELAY);
  }
  // Ten thousand units make one second: a delay of 15000 becomes 1.5. A step of -1 is passed on as
  // -0.0001, after TEVE_ALWAYS has been chosen for it.
  rule->setTime(static_cast<float>(settings.delay) / 10000.0f, static_cast<float>(settings.step) / 10000.0f);
  rule->setRelation(convertRelation(settings.relation));
  rule->setGroup(static_cast<std::uint8_t>(settings.group));
  rule->setPart(static_cast<std::uint8_t>(settings.part));
  // The text is parsed again for each new rule, so rules of different types made from one text
  // have separate conditions.
  parseConditions(settings.condRelation, settings.condition, rule->getConditionList());
  state.msRules.Add(type, rule);
  return rule;
}

ValueType RuleSerializer::_parseProperty(std::string_view text, std::vector<float>& values, std::string& source) {
  const Parts bracket = SplitAt(text, '[');
  std::string_view number = text;
  std::string_view range;
  if (bracket.count == 2) {
    number = bracket[0];
    range = bracket[1];
  }
  if (const std::size_t percent = number.find('%'); percent != std::string_view::npos) {
    if (const std::optional<float> ratio = platform::ParseFloat(number.substr(0, percent))) {
      // The clamp follows the ratio: "50%[10~80]" gives 50, 10, 80.
      values.push_back(*ratio);
      _parsePropertyRange(range, values);
      return VT_Ratio;
    }
    // A ratio that cannot be read is kept as text in source, with a 0 so that values still has an
    // entry.
    source = std::string(number);
    values.push_back(0);
    return VT_Num;
  }
  const Parts steps = SplitAt(number, '^');
  // "3^20[5~15]" gives 3, 20, 5, 15. Steps after the second are ignored, and an unreadable one
  // counts as 0.
  if (steps.count >= 2) {
    values.push_back(NumberOr0(steps[0]));
    values.push_back(NumberOr0(steps[1]));
    _parsePropertyRange(range, values);
    return VT_Range;
  }
  bool readable = true;
  // "5 10 15" gives three values. An unreadable part puts 0 in its place, so the others keep their
  // positions, and the whole number text goes to source.
  ForEachPart(number, {" "}, true, [&](std::string_view part) {
    const std::optional<float> value = platform::ParseFloat(part);
    readable = readable && value.has_value();
    values.push_back(value.value_or(0.0f));
  });
  if (!readable) source = std::string(number);
  return VT_Num;
}

void RuleSerializer::_parsePropertyRange(std::string_view text, std::vector<float>& values) {
  if (text.empty()) return;
  while (!text.empty() && text.back() == ']') text.remove_suffix(1);
  const Parts bounds = SplitAt(text, '~');
  // Nothing is added unless there are exactly two bounds, so the number of values shows whether a
  // clamp was given: 1 or 3 for a ratio, 2 or 4 for steps.
  if (bounds.count != 2) return;
  values.push_back(NumberOr0(bounds[0]));
  values.push_back(NumberOr0(bounds[1]));
}

void RuleSerializer::_parsePropertyId(PropertyId& id, std::string_view text, bool isItem) {
  if (text.empty()) return;
  // The order is fixed as braces, "@", name: "{2}@hp" sets dataId to 2 and isFromCreator, then
  // converts "hp". An unreadable id leaves dataId unchanged.
  if (const std::size_t brace = text.find('}'); brace != std::string_view::npos) {
    if (const std::optional<std::int32_t> dataId = BracedNumber(text, brace)) id.dataId = *dataId;
    text.remove_prefix(brace + 1);
  }
  if (text.starts_with('@')) {
    id.isFromCreator = true;
    while (text.starts_with('@')) text.remove_prefix(1);
  }
  // Text is copied only when it holds a capital letter. The lowered copy ends with the call, so
  // the callback must not keep the view it is given.
  if (std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    id.id = convertProperty(text, isItem, id.type);
  } else {
    id.id = convertProperty(Lower(text), isItem, id.type);
  }
}

}  // namespace GameEngine

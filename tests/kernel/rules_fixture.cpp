/*
 * Brings up the world of the base fixture, teaches the rule-text reader which property id each
 * name stands for, and builds fighters that carry those properties. SetUp has to run first:
 * MakeFighter needs the factory registered there, and Release needs the condition manager fetched
 * there. Names met while parsing go through Convert, which also logs them in converted for tests
 * to inspect.
 */
#include "rules_fixture.h"

namespace hrx::test {

using namespace GameEngine;

void RulesTest::SetUp() {
  WorldTest::SetUp();
  objects->getCreator()->addFactory(std::make_shared<FactoryOf<Fighter>>("Fighter"));
  conditions = ConditionManager::getSingletonPtr();
  damages = DamageManager::getSingletonPtr();
  // The vocabulary is installed by the first grouped parse.
  std::vector<std::shared_ptr<ConditionInfo>> groups;
  RuleSerializer::parsePassiveConditions(CR_Myself, "", "", groups, Vocabulary());
  for (auto& group : groups) group->free();
  // Drops names looked up during setup, so a test finds only those its own parses caused.
  converted.clear();
}

void RulesTest::TearDown() { WorldTest::TearDown(); }

RuleSerializer::OnConvertFun RulesTest::Vocabulary() {
  // The callback holds this, so it must not be called once the fixture is gone.
  return [this](std::string_view name, bool isItem, DamageRuleType& type) { return Convert(name, isItem, type); };
}

// Logs the name before looking it up, so unknown names are recorded too. An unknown name gives 0.
// The type is written only for skillpoints and otherwise keeps the caller's value; isItem has no
// effect.
std::int32_t RulesTest::Convert(std::string_view name, bool isItem, DamageRuleType& type) {
  converted.emplace_back(name);
  // The transparent comparator lets find take a string_view without building a string.
  static const std::map<std::string, std::int32_t, std::less<>> kIds = {
      {"hp", CharacterAttribute::ID_HP},       {"maxhp", CharacterAttribute::ID_MaxHP},
      {"mp", CharacterAttribute::ID_MP},       {"exp", CharacterAttribute::ID_EXP},
      {"attack", kAttack},                     {"armor", kArmor},
      {"title", kTitle},                       {"flag", kFlag},
      {"state", CharacterAttribute::ID_State}, {"nirvana", CharacterAttribute::ID_NirvanaTime},
      {"flyspeed", CharacterAttribute::ID_FlySpeed}, {"size", CharacterAttribute::ID_Size},
      {"buff", 5000},                          {"stack", ItemAttribute::ID_Stack}};
  if (name == "skillpoints") {
    type = DR_Skill;
    return kSkillPoints;
  }
  auto it = kIds.find(name);
  return it == kIds.end() ? 0 : it->second;
}

std::shared_ptr<Fighter> RulesTest::MakeFighter(std::uint32_t hp, std::uint32_t maxHp) {
  auto fighter = std::dynamic_pointer_cast<Fighter>(objects->createObject("Fighter"));
  auto attr = std::make_shared<PlayerAttribute>();
  fighter->setAttribute(attr);
  attr->setMaxHP(maxHp);
  attr->setHP(hp);
  attr->addProperty<float>(kAttack, "Attack", 0);
  attr->getPropertyGroup()->addProperty<float>(kArmor, "Armor", 0, nullptr, nullptr, nullptr, false, true, false);
  attr->addProperty<std::string>(kTitle, "Title", "squire");
  attr->addProperty<bool>(kFlag, "Flag", false);
  attr->addProperty<float>(CharacterAttribute::ID_FlySpeed, "FlySpeed", 0);
  attr->addProperty<std::int32_t>(CharacterAttribute::ID_State, "State", 0);
  attr->addProperty<float>(CharacterAttribute::ID_NirvanaTime, "NirvanaTime", 0);
  return fighter;
}

ConditionManager::List RulesTest::Parse(std::string_view text, CharacterRelation r) {
  ConditionManager::List list;
  RuleSerializer::parseConditions(r, text, list);
  return list;
}

// Empties the list as well, so the caller keeps no pointers to destroyed conditions.
void RulesTest::Release(ConditionManager::List& list) {
  for (Condition* cond : list) conditions->destroyCondition(cond);
  list.clear();
}

// Returns the first value only. -12345 marks a failed lookup or an empty value list, so a test can
// tell either from a real 0.
float RulesTest::Value(BaseObject& obj, std::int32_t id) {
  Attribute::Floats vals;
  const PropertyType* t = nullptr;
  bool hasVal = false;
  if (!obj.getProperty(id, vals, t, hasVal, false, {}) || vals.empty()) return -12345;
  return vals.front();
}

}  // namespace hrx::test

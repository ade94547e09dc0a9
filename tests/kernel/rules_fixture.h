// A running world with the game's property vocabulary installed in the rule-text reader, players with hit points
// and a few extra properties, and helpers that parse condition texts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/pool_util.h"
#include "kernel/rules/condition.h"
#include "kernel/rules/damage.h"
#include "kernel/rules/rule_serializer.h"
#include "kernel/world/object_attributes.h"
#include "world_fixture.h"

namespace hrx::test {

// Property ids of the vocabulary beyond the character attribute's own.
inline constexpr std::int32_t kAttack = GameEngine::CharacterAttribute::ID_Attack;  // float, recoverable
inline constexpr std::int32_t kArmor = GameEngine::CharacterAttribute::ID_Armor;    // float, not recoverable
inline constexpr std::int32_t kTitle = 1900;                                        // text, recoverable
inline constexpr std::int32_t kFlag = 1901;                                         // bool
inline constexpr std::int32_t kSkillPoints = 1902;                                  // a skill's property

// A player that counts as enemy whom it is told to.
class Fighter : public GameEngine::Player {
 public:
  explicit Fighter(std::uint64_t id) : Player(id) {}
  bool isEnemy(const GameEngine::Actor* other) const override {
    return other && enemies.count(other->getId()) != 0;
  }
  std::map<std::uint64_t, bool> enemies;
};

class RulesTest : public WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fighter registered with the world, with hp/maxhp and the vocabulary's extra properties.
  std::shared_ptr<Fighter> MakeFighter(std::uint32_t hp = 100, std::uint32_t maxHp = 100);
  // The conditions of a condition text, parsed for relation r.
  GameEngine::ConditionManager::List Parse(std::string_view text,
                                           GameEngine::CharacterRelation r = GameEngine::CR_Myself);
  // Gives conditions back to the pool.
  void Release(GameEngine::ConditionManager::List& list);
  void SetHp(GameEngine::Character& c, std::uint32_t hp) { c.getAttribute()->setHP(hp); }
  std::uint32_t Hp(const GameEngine::Character& c) const { return c.getAttribute()->getHP(); }
  float Value(GameEngine::BaseObject& obj, std::int32_t id);
  // The game's conversion callback, for grouped parses.
  GameEngine::RuleSerializer::OnConvertFun Vocabulary();

  GameEngine::ConditionManager* conditions = nullptr;
  GameEngine::DamageManager* damages = nullptr;
  std::vector<std::string> converted;  // every name the vocabulary was asked for

 private:
  std::int32_t Convert(std::string_view name, bool isItem, GameEngine::DamageRuleType& type);
};

}  // namespace hrx::test

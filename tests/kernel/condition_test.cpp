#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::Fighter;
using hrx::test::RulesTest;

// A condition with a fixed answer that records being asked.
class Fixed : public Condition {
 public:
  Fixed(bool answer, LogicType logic, std::string* trace, char name) : mAnswer(answer), mTrace(trace), mName(name) {
    mLogic = logic;
  }
  bool isPass(const std::any&, BaseObject*) override {
    *mTrace += mName;
    return mAnswer;
  }
  using Condition::compare;

 private:
  bool mAnswer;
  std::string* mTrace;
  char mName;
};

struct LogicCase {
  const char* conditions;  // per condition: T or F, then & (and), | (or) or . (none)
  bool result;
  const char* evaluated;
};

class ConditionTest : public RulesTest {};

TEST_F(ConditionTest, ListsReadAsSumsOfProductsFromTheLeft) {
  const LogicCase cases[] = {
      {"", true, ""},
      {"F.", false, "a"},
      {"T.", true, "a"},
      {"F.T&T|", true, "ac"},     // a false skips b; the "or" c decides
      {"T.F|T&", true, "a"},      // a true stops at the first "or"
      {"F.T|F&", false, "abc"},   // b passes, its product fails on c
      {"T.F&T|F&", false, "abcd"},
      {"T.T&F|", true, "ab"},
      {"F.F|F|T|", true, "abcd"},
  };
  for (const LogicCase& c : cases) {
    SCOPED_TRACE(c.conditions);
    std::string trace;
    std::vector<std::unique_ptr<Fixed>> owned;
    ConditionManager::List list;
    const std::string text = c.conditions;
    for (std::size_t i = 0; i + 1 < text.size() + 1 && i < text.size(); i += 2) {
      const LogicType logic = text[i + 1] == '&' ? LT_And : text[i + 1] == '|' ? LT_Or : LT_None;
      owned.push_back(std::make_unique<Fixed>(text[i] == 'T', logic, &trace, static_cast<char>('a' + i / 2)));
      list.push_back(owned.back().get());
    }
    EXPECT_EQ(conditions->isPass(list, nullptr, nullptr, {}), c.result);
    EXPECT_EQ(trace, c.evaluated);
  }
}

TEST_F(ConditionTest, OperatorsFollowFloatComparisons) {
  std::string trace;
  Fixed c(true, LT_None, &trace, 'a');
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    ConditionOperator op;
    bool less, equal, greater, withNan;
  };
  const Case cases[] = {{CO_Less, true, false, false, false},        {CO_LessEqual, true, true, false, false},
                        {CO_Equal, false, true, false, false},       {CO_NotEqual, true, false, true, true},
                        {CO_Greater, false, false, true, false},     {CO_GreaterEqual, false, true, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.op);
    c.setOperator(k.op);
    EXPECT_EQ(c.compare(1, 2), k.less);
    EXPECT_EQ(c.compare(2, 2), k.equal);
    EXPECT_EQ(c.compare(3, 2), k.greater);
    EXPECT_EQ(c.compare(nan, 2), k.withNan);
  }
  c.setOperator(static_cast<ConditionOperator>(17));
  EXPECT_FALSE(c.compare(1, 1));
  EXPECT_EQ(log.Count("Operator of condition is invalid."), 1);
}

struct ThresholdCase {
  ValueType type;
  std::vector<float> vals;
  float link, factor, other;
  bool inverse;
  float expected;
};

TEST_F(ConditionTest, ThresholdsByKindFactorAndClamp) {
  const float inf = std::numeric_limits<float>::infinity();
  const ThresholdCase cases[] = {
      {VT_Num, {7}, 99, 1, 0, false, 7},
      {VT_Num, {7}, 99, 0, 0, false, 0},       // a factor of 0 gives 0
      {VT_Num, {7}, 99, 0, 0, true, 7},        // an inverse factor of 0 changes nothing
      {VT_Num, {8}, 99, 4, 0, true, 2},
      {VT_Num, {7, 0, 5}, 0, 1, 0, false, 5},  // clamped to the range after the number
      {VT_Ratio, {50, 10, 90}, 1, 1, 0, false, 50},
      {VT_Ratio, {50, 10, 90}, 3, 1, 0, false, 90},
      {VT_Ratio, {30}, 100, 1, 0, false, 3000},
      {VT_Range, {3, 20}, 10, 1, 0, false, 60},
      {VT_Range, {3, 20, 0, 50}, 10, 1, 0, false, 50},
      {VT_Range, {3, 20}, -10, 1, 0, false, -60},  // truncated toward zero
      {VT_Range, {0, 20}, 10, 1, 0, false, -2147483648.0f * 20},
      {VT_Range, {3, 20}, inf, 1, 0, false, -2147483648.0f * 20},
      {VT_Times, {5}, 0, 1, 5, false, 5},
      {VT_Times, {5}, 0, 1, 10, false, 10},
      {VT_Times, {5}, 0, 1, 7, false, 6},
      {VT_Times, {5}, 0, 1, 0, false, -1},
      {VT_Times, {0}, 0, 1, 4, false, 3},
      {static_cast<ValueType>(9), {1, 2}, 5, 1, 0, false, 1},  // 0, then clamped at once
      {VT_Range, {}, 10, 1, 0, false, 0},                      // missing numbers read as 0
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " link " << c.link << " other " << c.other);
    PropertyValue v;
    v.type = c.type;
    v.vals = c.vals;
    v.isInverse = c.inverse;
    EXPECT_FLOAT_EQ(v.getValue(c.link, c.factor, c.other), c.expected);
  }
}

TEST_F(ConditionTest, PropertyConditionsReadTheObjectTheLinkAndTheCreator) {
  // A ratio multiplies the linked value by the written number.
  auto hero = MakeFighter(25, 100);
  auto boss = MakeFighter(50, 400);
  struct Case {
    const char* text;
    Fighter* creator;
    bool passes;
  };
  const Case cases[] = {
      {"hp<=0.25%maxhp", nullptr, true},    {"hp<0.25%maxhp", nullptr, false},
      {"hp<=0.0625%@maxhp", boss.get(), true}, {"hp>=0.125%@maxhp", boss.get(), false},
      {"hp<=0.25%@maxhp", nullptr, false},  // no creator to read from
      {"hp>=25*", nullptr, true},           // 25 is a multiple of 25
      {"hp==7*", nullptr, false},
      {"nothing>0", nullptr, false},       // an unknown property cannot be read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConditionManager::List list = Parse(c.text);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(conditions->isPass(list, hero.get(), c.creator, {}), c.passes);
    Release(list);
  }

  // Without an object the current value is 0; a link that is not read from the creator then fails.
  ConditionManager::List plain = Parse("hp==0");
  EXPECT_TRUE(conditions->isPass(plain, nullptr, nullptr, {}));
  Release(plain);
  ConditionManager::List linked = Parse("hp<=0%maxhp");
  EXPECT_FALSE(conditions->isPass(linked, nullptr, nullptr, {}));
  Release(linked);
}

TEST_F(ConditionTest, PropertiesOfSeveralNumbersCompareTheirFirst) {
  // Size holds two numbers, (-1, -1) to start; a factor or link of one number serves both.
  auto hero = MakeFighter(100, 100);
  struct Case {
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"size==-1", true},
      {"size>-1", false},
      {"size<=-0.01%hp", true},  // the threshold is -0.01 × 100
      {"size<-0.01%hp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConditionManager::List list = Parse(c.text);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(conditions->isPass(list, hero.get(), nullptr, {}), c.passes);
    Release(list);
  }
}

TEST_F(ConditionTest, AConditionFromThePoolStartsBlank) {
  // The first condition of a text is never given a logic; one recycled from an "or" must not keep it, or the list
  // would pass without a look at the property.
  auto hero = MakeFighter(100, 100);
  ConditionManager::List used = Parse("hp>1||hp<5");
  ASSERT_EQ(used.size(), 2u);
  ASSERT_EQ(used[1]->getLogic(), LT_Or);
  Release(used);
  Condition* again = conditions->createCondition(CT_Character);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getLogic(), LT_None);
  EXPECT_EQ(again->getOperator(), CO_Equal);
  EXPECT_EQ(again->getValue(), 0);
  conditions->destroyCondition(again);
  ConditionManager::List fresh = Parse("hp>1000");
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_FALSE(conditions->isPass(fresh, hero.get(), nullptr, {}));
  Release(fresh);
}

TEST_F(ConditionTest, LinkedItemPropertiesComeFromTheInventory) {
  auto hero = MakeFighter(4, 100);
  auto potion = MakeItem(77, 5, 10);
  ASSERT_TRUE(hero->getInventory()->addItem(potion, 0, 0));
  ConditionProperty& cond = *static_cast<ConditionProperty*>(conditions->createCondition(CT_Character));
  PropertyId link;
  link.id = ItemAttribute::ID_Stack;
  link.type = DR_Item;
  link.dataId = 0;
  const float once[] = {1};
  cond.setPropertyID(CharacterAttribute::ID_HP, once, VT_Ratio, link, PropertyId{}, false);
  cond.setOperator(CO_Less);
  ConditionManager::List list{&cond};
  EXPECT_TRUE(conditions->isPass(list, hero.get(), nullptr, {}));  // 4 < 1 × the stack of 5
  SetHp(*hero, 5);
  EXPECT_FALSE(conditions->isPass(list, hero.get(), nullptr, {}));
  link.dataId = 3;  // no item at that index
  cond.setPropertyID(CharacterAttribute::ID_HP, once, VT_Ratio, link, PropertyId{}, false);
  EXPECT_FALSE(conditions->isPass(list, hero.get(), nullptr, {}));
  Release(list);
}

TEST_F(ConditionTest, EnemyConditionsLookAtTheFirstTarget) {
  auto hero = MakeFighter(10);
  auto foe = MakeFighter(3);
  ConditionManager::List list = Parse("hp==3", CR_Enemy);
  auto& cond = *static_cast<ConditionPropertyCharacter*>(list[0]);
  cond.setCharacter(hero.get());
  EXPECT_EQ(cond.getObject(), nullptr);
  EXPECT_EQ(log.Count("Character is null in condition!!!"), 1);

  auto target = std::make_shared<Target>();
  target->mCharacterList.push_back(foe);
  hero->setTarget(target);
  EXPECT_TRUE(conditions->isPass(list, hero.get(), nullptr, {}));
  EXPECT_EQ(cond.getObject().get(), foe.get());
  // Without a target the previous object stays.
  hero->setTarget(nullptr);
  cond.setCharacter(hero.get());
  EXPECT_EQ(cond.getObject().get(), foe.get());
  cond.setCharacter(nullptr);
  EXPECT_EQ(cond.getObject().get(), foe.get());
  Release(list);

  for (const CharacterRelation kept : {CR_Attack, CR_Kill, CR_Lock, CR_Parent}) {
    ConditionManager::List own = Parse("hp==3", kept);
    static_cast<ConditionPropertyCharacter*>(own[0])->setCharacter(hero.get());
    EXPECT_EQ(static_cast<ConditionProperty*>(own[0])->getObject(), nullptr);
    Release(own);
  }
}

TEST_F(ConditionTest, OnlyCharacterConditionsExist) {
  for (const ConditionType type : {CT_NONE, CT_TIMER, CT_UI, CT_Skill, CT_Item}) {
    EXPECT_EQ(conditions->createCondition(type), nullptr);
  }
  EXPECT_EQ(log.Count("This condition type is invalid."), 5);
  Condition* made = conditions->createCondition(CT_Character);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getType(), CT_Character);
  conditions->destroyCondition(made);
  // A condition given back twice is not handed out twice.
  conditions->destroyCondition(made);
  Condition* first = conditions->createCondition(CT_Character);
  Condition* second = conditions->createCondition(CT_Character);
  EXPECT_NE(first, second);
  conditions->destroyCondition(first);
  conditions->destroyCondition(second);
}

}  // namespace

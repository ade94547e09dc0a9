/*
 * Feeds rule texts to RuleSerializer and checks the conditions, values, property references and
 * damage rules that come out. Conditions are pieces joined by "++" or "||", values are numbers
 * with optional marks for ratio or range, and rules are comma-separated items of a name, a value
 * and up to three further parts. A callback turns property names into ids; it comes from the
 * fixture, is given by the test, or is missing. Conditions and rules are drawn from a pool, so the
 * tests hand them back after use, and a reused one must not carry old settings.
 */
#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::RulesTest;

// What one parsed condition should hold.
struct ExpectedCondition {
  std::int32_t propertyId;
  ConditionOperator op;
  float value;
  // Tells how the number is meant: plain, as a ratio after "%", or as a multiple after "*".
  ValueType kind;
  // Belongs to the joiner in front of the condition, so the first one in a list has LT_None.
  LogicType logic;
  // Comes from the braces in front of the name, as in "{2}hp"; unreadable content such as "{x}"
  // gives 0.
  std::uint32_t dataId = 0;
  // The property named behind the percent sign, or 0 if there is none.
  std::int32_t linkId = 0;
  bool recover = false;
};

struct ConditionCase {
  const char* text;
  std::vector<ExpectedCondition> expected;
};

class RuleSerializerTest : public RulesTest {};

TEST_F(RuleSerializerTest, ConditionTextsParseIntoTheirConditions) {
  const std::int32_t hp = CharacterAttribute::ID_HP;
  const std::int32_t maxhp = CharacterAttribute::ID_MaxHP;
  const std::int32_t mp = CharacterAttribute::ID_MP;
  // In the first text "30%maxhp" becomes a ratio of 30 linked to maxhp, and the "||" is stored on
  // the second condition. An unknown name such as "nothing" still makes a condition, with property
  // id 0. A text without a usable comparison, such as "hp" or "hp=5", gives no condition at all,
  // and so does "hp>1<2".
  const ConditionCase cases[] = {
      {"hp<=30%maxhp||hp==0",
       {{hp, CO_LessEqual, 30, VT_Ratio, LT_None, 0, maxhp}, {hp, CO_Equal, 0, VT_Num, LT_Or}}},
      {"{2}hp>=5*", {{hp, CO_GreaterEqual, 5, VT_Times, LT_None, 2}}},
      {"HP>=10", {{hp, CO_GreaterEqual, 10, VT_Num, LT_None}}},
      {"hp!=1++mp<2||mp>3",
       {{hp, CO_NotEqual, 1, VT_Num, LT_None}, {mp, CO_Less, 2, VT_Num, LT_And}, {mp, CO_Greater, 3, VT_Num, LT_Or}}},
      // The leading joiner leaves an empty piece that is dropped; the second joiner is then read off by the
      // pieces' lengths and is not "++".
      {"||hp>10++hp<5", {{hp, CO_Greater, 10, VT_Num, LT_None}, {hp, CO_Less, 5, VT_Num, LT_None}}},
      {"hp<=0%maxhp", {{hp, CO_LessEqual, 0, VT_Ratio, LT_None, 0, maxhp, true}}},
      {"hp>5%a%b", {{hp, CO_Greater, 5, VT_Num, LT_None}}},
      {"nothing>1", {{0, CO_Greater, 1, VT_Num, LT_None}}},
      {"{x}hp>1", {{hp, CO_Greater, 1, VT_Num, LT_None, 0}}},
      {"hp>>5", {{hp, CO_Greater, 5, VT_Num, LT_None}}},
      {" ", {}},
      {"", {}},
      {"hp", {}},
      {"hp=5", {}},
      {"hp>1<2", {}},
      {"skillpoints>1", {}},
      {"||++||", {}},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.text);
    ConditionManager::List list = Parse(c.text, CR_Enemy);
    // Stops the test on a wrong count, because the loop below uses the same index for both lists.
    ASSERT_EQ(list.size(), c.expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(i);
      auto* cond = dynamic_cast<ConditionPropertyCharacter*>(list[i]);
      ASSERT_NE(cond, nullptr);
      const ExpectedCondition& e = c.expected[i];
      EXPECT_EQ(cond->getPropertyID(), e.propertyId);
      EXPECT_EQ(cond->getOperator(), e.op);
      EXPECT_EQ(cond->getValue(), e.value);
      EXPECT_EQ(cond->getThreshold().type, e.kind);
      EXPECT_EQ(cond->getThreshold().vals, std::vector<float>{e.value});
      EXPECT_EQ(cond->getLogic(), e.logic);
      EXPECT_EQ(cond->getDataId(), e.dataId);
      EXPECT_EQ(cond->getThreshold().linkId.id, e.linkId);
      EXPECT_EQ(cond->getThreshold().isRecover, e.recover);
      // The relation given to the parser is stamped on the condition, whatever its text says.
      EXPECT_EQ(cond->getCharacterRelation(), CR_Enemy);
    }
    Release(list);
  }
}

TEST_F(RuleSerializerTest, MalformedConditionValuesAreReportedAndLeftOut) {
  for (const char* text : {"hp>abc", "hp>%maxhp", "hp>1x||hp<2", "{1}hp>=*"}) {
    SCOPED_TRACE(text);
    // The log keeps growing over the loop, so the test compares with the count before this text.
    // Each text has one bad number and must add one line.
    const int before = log.Count("is not a number");
    ConditionManager::List list = Parse(text);
    EXPECT_EQ(log.Count("is not a number"), before + 1);
    // Only the well-formed piece of the third text remains.
    EXPECT_EQ(list.size(), std::string(text) == "hp>1x||hp<2" ? 1u : 0u);
    Release(list);
  }
}

TEST_F(RuleSerializerTest, ConditionsFromThePoolStartWithoutLogic) {
  ConditionManager::List first = Parse("hp>1||hp>2");
  ASSERT_EQ(first.size(), 2u);
  // The release has to come before the second parse, or the pool would have no used condition to
  // hand out.
  Release(first);
  // The pool hands the "or" condition out first; at the head of a new list it must not make the list pass.
  ConditionManager::List second = Parse("hp>1");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->getLogic(), LT_None);
  // Zero hit points fail hp>1, so the list could pass only through a leftover "or".
  auto weak = MakeFighter(0);
  EXPECT_FALSE(conditions->isPass(second, weak.get(), nullptr, {}));
  Release(second);
}

TEST_F(RuleSerializerTest, GroupedConditionsKeepTheTriggerIdsApart) {
  std::vector<std::shared_ptr<ConditionInfo>> groups;
  RuleSerializer::parsePassiveConditions(CR_Ally, "hp>1||mp>2++hp<9", "exp>3", groups, nullptr);
  // A missing callback replaces the vocabulary: names now convert to 0.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->relation, CR_Ally);
  // Three conditions come from the first text and one from the second; all go into the same list.
  EXPECT_EQ(groups[0]->list.size(), 4u);
  // The names all convert to 0 here, and the repeated id is kept once.
  EXPECT_EQ(groups[0]->ids, std::vector<std::int32_t>{0});
  groups[0]->free();

  groups.clear();
  RuleSerializer::parsePassiveConditions(CR_Ally, "hp>1||mp>2++hp<9", "exp>3", groups,
                                         [](std::string_view name, bool, DamageRuleType&) {
                                           // The ids are chosen to be distinct, so the test can
                                           // tell which names end up in the trigger list.
                                           return name == "hp" ? 2 : name == "mp" ? 4 : 8;
                                         });
  ASSERT_EQ(groups.size(), 1u);
  // hp occurs twice but is listed once, and the 8 for exp is missing: conditions from the second
  // text are checked with the rest but do not count as trigger ids.
  EXPECT_EQ(groups[0]->ids, (std::vector<std::int32_t>{2, 4}));
  ASSERT_EQ(groups[0]->list.size(), 4u);
  EXPECT_EQ(static_cast<ConditionProperty*>(groups[0]->list[3])->getPropertyID(), 8);
  // Conditions of the second text refer to CR_Myself, not to the relation passed in.
  EXPECT_EQ(static_cast<ConditionProperty*>(groups[0]->list[3])->getCharacterRelation(), CR_Myself);

  // A blank first text adds no group, even with a usable second one, whereas the fully empty pair
  // below adds a group without conditions.
  RuleSerializer::parsePassiveConditions(CR_Ally, " ", "exp>3", groups, nullptr);
  EXPECT_EQ(groups.size(), 1u);
  RuleSerializer::parsePassiveConditions(CR_Ally, "", "", groups, nullptr);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups[1]->list.empty());
  for (auto& group : groups) group->free();
}

struct ValueCase {
  const char* text;
  ValueType kind;
  std::vector<float> values;
  // The original text, handed back for some inputs that are not plain numbers: "1 fast" gives 1
  // and 0 together with its text, while "3^y" leaves this empty.
  const char* source;
};

TEST_F(RuleSerializerTest, ValueTextsGiveTheirKindAndNumbers) {
  // "50%[10~90]" yields the ratio 50 followed by its limits 10 and 90. A part that is not a number
  // counts as 0 and does not stop the parse. Brackets behind a plain number are dropped, so
  // "7[1~2]" gives just 7. Brackets with three parts are ignored, leaving 50 alone, and of "1^2^3"
  // the first two numbers remain.
  const ValueCase cases[] = {
      {"10 20 30", VT_Num, {10, 20, 30}, ""},
      {"3^20[0~100]", VT_Range, {3, 20, 0, 100}, ""},
      {"50%[10~90]", VT_Ratio, {50, 10, 90}, ""},
      {"-50%", VT_Ratio, {-50}, ""},
      {"x%", VT_Num, {0}, "x%"},
      {"3^y", VT_Range, {3, 0}, ""},
      {"1^2^3", VT_Range, {1, 2}, ""},
      {"7[1~2]", VT_Num, {7}, ""},
      {"5[1~2]]]", VT_Num, {5}, ""},
      {"50%[1~2]]]", VT_Ratio, {50, 1, 2}, ""},
      {"50%[1~2~3]", VT_Ratio, {50}, ""},
      {"50%[a~2]", VT_Ratio, {50, 0, 2}, ""},
      {"1 fast", VT_Num, {1, 0}, "1 fast"},
      {"", VT_Num, {0}, ""},
      {"a[b[c", VT_Num, {0}, "a[b[c"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<float> values;
    std::string source;
    EXPECT_EQ(RuleSerializer::_parseProperty(c.text, values, source), c.kind);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(source, c.source);
  }
}

TEST_F(RuleSerializerTest, PropertyReferencesReadDataIdCreatorAndName) {
  PropertyId id;
  // The braces give data id 3, the marks before the name set isFromCreator, and the name reaches
  // the callback in lower case.
  RuleSerializer::_parsePropertyId(id, "{3}@@MaxHP", true);
  EXPECT_EQ(id.dataId, 3);
  EXPECT_TRUE(id.isFromCreator);
  EXPECT_EQ(id.type, DR_Item);
  EXPECT_EQ(id.id, CharacterAttribute::ID_MaxHP);
  EXPECT_EQ(converted.back(), "maxhp");

  PropertyId kept;
  kept.dataId = 9;
  // Unreadable braces leave the data id at the 9 it had, but the name behind them is still
  // resolved.
  RuleSerializer::_parsePropertyId(kept, "{z}hp", false);
  EXPECT_EQ(kept.dataId, 9);
  EXPECT_EQ(kept.id, CharacterAttribute::ID_HP);
  PropertyId untouched;
  // An empty text leaves the reference at its defaults, the type included.
  RuleSerializer::_parsePropertyId(untouched, "", false);
  EXPECT_EQ(untouched.id, 0);
  EXPECT_EQ(untouched.type, DR_None);
}

TEST_F(RuleSerializerTest, ConversionTables) {
  // The position in the list is the number used in the data, so reordering the entries changes
  // what existing numbers mean.
  const CharacterRelation relations[] = {CR_Enemy, CR_Ally, CR_Myself, CR_Attack, CR_All,
                                         CR_Null,  CR_Kill, CR_Lock,   CR_Parent};
  const SearchAreaType areas[] = {SA_Point, SA_Fan, SA_Fan, SA_Rect, SA_Rect, SA_Rect, SA_None, SA_None, SA_None};
  for (std::int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(RuleSerializer::convertRelation(i), relations[i]);
    EXPECT_EQ(RuleSerializer::convertAreaType(i), areas[i]);
  }
  // Numbers below 0 or above 8 fall back to CR_Null and SA_None.
  for (std::int32_t outside : {-1, 9, 1000}) {
    EXPECT_EQ(RuleSerializer::convertRelation(outside), CR_Null);
    EXPECT_EQ(RuleSerializer::convertAreaType(outside), SA_None);
  }
  // Groups have no table: the number passes through unchanged.
  EXPECT_EQ(RuleSerializer::convertGroup(200), 200);
}

class RuleTextTest : public RulesTest {
 protected:
  void TearDown() override {
    // The rules go back to the pool before the base class takes its own things down.
    for (DamageRule* rule : rules) pools().UnSpwan(rule);
    RulesTest::TearDown();
  }
  PoolUtil& pools() { return *PoolUtil::getSingletonPtr(); }
  // Wraps single values in lists of one and leaves relation, group, part and conditions empty. The
  // parsed rules are appended to the member list, so a test that calls this repeatedly has to
  // empty it in between.
  void ParseOne(const std::string& text, std::int32_t delay = 0, std::int32_t step = 0, std::int32_t origin = 0,
                std::vector<std::int32_t> obj = {}) {
    const std::vector<std::int32_t> delays{delay};
    const std::vector<std::int32_t> steps{step};
    const std::vector<std::string> texts{text};
    RuleSerializer::parseRules(delays, steps, {}, {}, {}, {}, {}, texts, rules, origin, obj);
  }
  std::vector<DamageRule*> rules;
};

TEST_F(RuleTextTest, OneItemWithLinkFactorAndExtension) {
  // The parts are value, link, factor and extension. "-50%" becomes a ratio of -50, "@" marks the
  // link as coming from the creator, "!" sets the inverse flag, and "Fire" is stored in lower
  // case.
  ParseOne("HP:-50%/@maxhp/!attack/Fire");
  ASSERT_EQ(rules.size(), 1u);
  DamageRule& rule = *rules[0];
  EXPECT_EQ(rule.getType(), DR_Character);
  EXPECT_TRUE(rule.isSource());
  PropertyInfo* info = rule.getProperty(CharacterAttribute::ID_HP);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->valList.size(), 1u);
  const PropertyValue& v = *info->valList[0];
  EXPECT_EQ(v.type, VT_Ratio);
  EXPECT_EQ(v.vals, std::vector<float>{-50});
  EXPECT_EQ(v.linkId.id, CharacterAttribute::ID_MaxHP);
  EXPECT_TRUE(v.linkId.isFromCreator);
  EXPECT_EQ(v.factorId.id, hrx::test::kAttack);
  EXPECT_FALSE(v.factorId.isFromCreator);
  EXPECT_TRUE(v.isInverse);
  EXPECT_EQ(v.extend, "fire");
  EXPECT_FALSE(v.isRecover);
}

TEST_F(RuleTextTest, ItemsOfOneTypeShareARuleAndEachReadsItsOwnParts) {
  const std::vector<std::int32_t> delays{5000};
  const std::vector<std::int32_t> steps{-1};
  const std::vector<std::int32_t> relation{1};
  const std::vector<std::int32_t> group{3};
  const std::vector<std::int32_t> part{2};
  const std::vector<std::int32_t> condRelation{0};
  const std::vector<std::string> condition{"HP>10"};
  // The two hp items end up as two values under one property, while "bogus" and "noitem" leave no
  // entry. "mp:1 2/0/level" keeps both numbers but gets neither a link nor a factor.
  const std::vector<std::string> texts{"{7&x&8}hp:5,mp:1 2/0/level,bogus:3,attack:9/maxhp,noitem,hp:6"};
  RuleSerializer::parseRules(delays, steps, relation, group, part, condRelation, condition, texts, rules, 0, {});
  ASSERT_EQ(rules.size(), 1u);
  DamageRule& rule = *rules[0];
  EXPECT_EQ(rule.getTimeType(), TEVE_ALWAYS);
  // Times in the text are ten-thousandths: 5000 gives 0.5, and the step of -1 gives -0.0001.
  EXPECT_FLOAT_EQ(rule.getTime().x, 0.5f);
  EXPECT_FLOAT_EQ(rule.getTime().y, -0.0001f);
  EXPECT_EQ(rule.getRelation(), CR_Ally);
  EXPECT_EQ(rule.getGroup(), 3);
  EXPECT_EQ(rule.getPart(), 2);
  ASSERT_EQ(rule.getConditionList().size(), 1u);
  auto* cond = static_cast<ConditionProperty*>(rule.getConditionList()[0]);
  // The condition's relation comes from its own list, where 0 means CR_Enemy; the rule itself has
  // 1, which means CR_Ally.
  EXPECT_EQ(cond->getCharacterRelation(), CR_Enemy);
  EXPECT_EQ(cond->getPropertyID(), CharacterAttribute::ID_HP);

  std::vector<std::int32_t> ids;
  for (const auto& [id, info] : rule.getPropertyList()) ids.push_back(id);
  // The properties keep the order in which the items first name them.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{CharacterAttribute::ID_HP, CharacterAttribute::ID_MP, hrx::test::kAttack}));
  EXPECT_EQ(rule.getProperty(CharacterAttribute::ID_HP)->valList.size(), 2u);
  const PropertyValue& mp = *rule.getProperty(CharacterAttribute::ID_MP)->valList[0];
  EXPECT_EQ(mp.vals, (std::vector<float>{1, 2}));
  EXPECT_EQ(mp.linkId.id, 0);  // "0" is no link
  EXPECT_EQ(mp.factorId.id, 0);  // "level" is not in the vocabulary
  const PropertyValue& attack = *rule.getProperty(hrx::test::kAttack)->valList[0];
  EXPECT_EQ(attack.linkId.id, CharacterAttribute::ID_MaxHP);
  EXPECT_FALSE(attack.isInverse);
}

TEST_F(RuleTextTest, StepsDelaysAndOrigins) {
  struct Case {
    std::int32_t delay, step, origin;
    TimerEventType kind;
    float time, span;
    bool fromParent;
  };
  // The step picks the kind: 0 runs once, -1 runs always, and a positive one, here 20000, makes a
  // delay rule with a span of 2. Origin 1 marks the rule as coming from the parent; 2 does not,
  // but getFromKind still returns it.
  const Case cases[] = {{0, 0, 0, TEVE_ONCE, 0, 0, false},
                        {5000, -1, 1, TEVE_ALWAYS, 0.5f, -0.0001f, true},
                        {10000, 20000, 2, TEVE_DELAY, 1, 2, false}};
  for (const Case& c : cases) {
    ParseOne("hp:1", c.delay, c.step, c.origin);
    ASSERT_EQ(rules.size(), 1u);
    auto* rule = dynamic_cast<DamageRuleCharacter*>(rules[0]);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->getTimeType(), c.kind);
    EXPECT_FLOAT_EQ(rule->getTime().x, c.time);
    EXPECT_FLOAT_EQ(rule->getTime().y, c.span);
    EXPECT_EQ(rule->isFromParent(), c.fromParent);
    EXPECT_EQ(rule->getFromKind(), c.origin);
    // The rule is returned here and the list emptied, so that TearDown does not hand the same rule
    // back twice.
    pools().UnSpwan(rules[0]);
    rules.clear();
  }
}

TEST_F(RuleTextTest, BuffItemsMakeTheRuleButAddNothing) {
  ParseOne("buff:1001/2/1002");
  ASSERT_EQ(rules.size(), 1u);
  // A rule may exist without any property, so code that takes one must not count on finding an
  // entry.
  EXPECT_TRUE(rules[0]->getPropertyList().empty());
}

TEST_F(RuleTextTest, ObjectIdsMakeItemPropertiesThatNoRuleTakes) {
  // Item properties belong to item rules, which the rule manager does not make: reported, nothing appended.
  const int before = log.Count("This rule type is invalid.");
  ParseOne("stack:1", 0, 0, 0, {42});
  EXPECT_TRUE(rules.empty());
  EXPECT_EQ(log.Count("This rule type is invalid."), before + 1);
}

TEST_F(RuleTextTest, SettingsCarryOverWhenTheirListsAreShort) {
  const std::vector<std::int32_t> delays{10000};
  // Two entries serve three texts: the third rule keeps the last relation read, 2 for CR_Myself.
  // In the same way the single delay of 10000 gives the third rule a time of 1.
  const std::vector<std::int32_t> relation{0, 2};
  const std::vector<std::string> texts{"hp:1", "hp:2", "hp:3"};
  RuleSerializer::parseRules(delays, {}, relation, {}, {}, {}, {}, texts, rules, 0, {});
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_FLOAT_EQ(rules[2]->getTime().x, 1.0f);
  EXPECT_EQ(rules[0]->getRelation(), CR_Enemy);
  EXPECT_EQ(rules[1]->getRelation(), CR_Myself);
  EXPECT_EQ(rules[2]->getRelation(), CR_Myself);
  for (auto* rule : rules) EXPECT_TRUE(rule->getConditionList().empty());
  // Without texts nothing is appended, and the rules already in the list stay.
  RuleSerializer::parseRules({}, {}, {}, {}, {}, {}, {}, {}, rules, 0, {});
  EXPECT_EQ(rules.size(), 3u);
}

}  // namespace

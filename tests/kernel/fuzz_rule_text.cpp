// Any bytes as condition, grouped-condition and damage-rule texts: reading them never crashes, loops or reads past
// the text, every condition made has a known operator, and everything made goes back to its pool.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/engine.h"
#include "kernel/log_manager.h"
#include "kernel/pool_util.h"
#include "kernel/rules/condition.h"
#include "kernel/rules/damage.h"
#include "kernel/rules/rule_serializer.h"

namespace {

using namespace GameEngine;

// A vocabulary that knows short names and makes some of them skill or item properties.
std::int32_t Convert(std::string_view name, bool isItem, DamageRuleType& type) {
  // Unknown names give 0 and leave `type` as the caller set it.
  if (name.empty() || name.size() > 6) return 0;
  std::uint32_t hash = 2166136261u;
  // The result depends only on the name, so a failing input fails again when it is replayed.
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  if (hash % 7 == 0) type = DR_Skill;
  return static_cast<std::int32_t>(hash % 50);
}

// The set-up runs once, at the first input, and later inputs share the engine. Logging is switched
// off there.
Engine& TheEngine() {
  static Engine* engine = [] {
    auto* made = new Engine();  // lives for the whole fuzzing run
    LogManager::getSingletonPtr()->setLogDetail(LL_Nothing);
    std::vector<std::shared_ptr<ConditionInfo>> groups;
    RuleSerializer::parsePassiveConditions(CR_Myself, "", "", groups, &Convert);
    for (auto& group : groups) group->free();
    return made;
  }();
  return *engine;
}

// Traps on a null condition or an operator outside the known range, which the fuzzer reports as a
// crash. The range test relies on the operators being numbered without gaps.
void Check(const ConditionManager::List& list) {
  for (Condition* cond : list) {
    if (!cond || cond->getOperator() < CO_Less || cond->getOperator() > CO_GreaterEqual) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TheEngine();
  // Longer inputs are skipped, which bounds the work of one run.
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\n');
  const std::string_view first = text.substr(0, cut);
  // Without a newline, `first` is the whole text and `second` is empty. The test for `npos` is
  // needed because `npos + 1` wraps to 0 and would make `second` the whole text too.
  const std::string_view second = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
  ConditionManager& conditions = *ConditionManager::getSingletonPtr();

  ConditionManager::List list;
  RuleSerializer::parseConditions(CR_Enemy, text, list);
  Check(list);
  // Conditions parsed on their own go back one by one, whereas a group or a rule is handed back
  // whole below.
  for (Condition* cond : list) conditions.destroyCondition(cond);

  std::vector<std::shared_ptr<ConditionInfo>> groups;
  RuleSerializer::parsePassiveConditions(CR_Ally, first, second, groups, &Convert);
  for (auto& group : groups) {
    Check(group->list);
    group->free();
  }

  const std::vector<std::string> rules{std::string(first), std::string(second)};
  const std::vector<std::string> condition{std::string(second)};
  // The same three numbers serve for every numeric column, with a negative one among them.
  const std::vector<std::int32_t> numbers{static_cast<std::int32_t>(size), -1, 3};
  std::vector<DamageRule*> made;
  RuleSerializer::parseRules(numbers, numbers, numbers, numbers, numbers, numbers, condition, rules, made,
                             static_cast<std::int32_t>(size % 3), numbers);
  PoolUtil& pools = *PoolUtil::getSingletonPtr();
  for (DamageRule* rule : made) {
    // Checked before the rule is handed back, since it must not be used afterwards.
    Check(rule->getConditionList());
    pools.UnSpwan(rule);
  }

  std::vector<float> values;
  std::string source;
  // The values are not checked; the call only has to return.
  RuleSerializer::_parseProperty(first, values, source);
  return 0;
}

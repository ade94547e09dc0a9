// The rule-text reader's speed promise, as a ratio of two measurements taken in the same run: reading 10,000 rule
// texts (condition texts into conditions, damage-rule texts into rules, everything given back to the pools) against
// splitting the same texts on their separators alone, into views (at most 3).
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "platform/core/random.h"
#include "support/ratios.h"

namespace {

using namespace GameEngine;

constexpr int kTexts = 10000;

const char* const kNames[] = {"hp", "maxhp", "mp", "maxmp", "attack", "defence", "exp", "level2"};

// The game's vocabulary: a short switch over the first letters, as a generated table would be.
std::int32_t Convert(std::string_view name, bool, DamageRuleType&) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kNames)); ++i) {
    if (name == kNames[i]) return i + 2;
  }
  return 0;
}

struct Texts {
  std::vector<std::string> conditions;  // condition texts
  std::vector<std::string> rules;       // damage-rule texts
};

// Half condition texts, half damage-rule texts, of the shapes the game data uses.
const Texts& Corpus() {
  static const Texts texts = [] {
    platform::Random random(7);
    const auto name = [&random] { return std::string(kNames[random.Range(0, 7)]); };
    const auto number = [&random] { return std::to_string(random.Range(1, 500)); };
    const char* const ops[] = {"<=", ">=", "==", "!=", "<", ">"};
    Texts made;
    for (int i = 0; i < kTexts / 2; ++i) {
      std::string c = name() + ops[random.Range(0, 6)] + number() + "%" + name();
      c += "||" + name() + ops[random.Range(0, 6)] + number();
      c += "++{" + number() + "}" + name() + ops[random.Range(0, 6)] + number() + "*";
      made.conditions.push_back(c);
      std::string r = name() + ":-" + number() + "%/@" + name() + "/!" + name() + "/fire";
      r += "," + name() + ":" + number() + " " + number() + " " + number();
      r += "," + name() + ":" + number() + "^" + number() + "[0~" + number() + "]";
      made.rules.push_back(r);
    }
    return made;
  }();
  return texts;
}

Engine& TheEngine() {
  static Engine* engine = [] {
    auto* made = new Engine();  // lives for the whole run
    LogManager::getSingletonPtr()->setLogDetail(LL_Nothing);
    std::vector<std::shared_ptr<ConditionInfo>> groups;
    RuleSerializer::parsePassiveConditions(CR_Myself, "", "", groups, &Convert);
    for (auto& group : groups) group->free();
    return made;
  }();
  return *engine;
}

void BM_ParseRuleTexts(benchmark::State& state) {
  TheEngine();
  const Texts& texts = Corpus();
  ConditionManager& conditions = *ConditionManager::getSingletonPtr();
  PoolUtil& pools = *PoolUtil::getSingletonPtr();
  ConditionManager::List list;
  std::vector<DamageRule*> rules;
  const std::vector<std::int32_t> settings{0};
  std::int64_t made = 0;
  for (auto _ : state) {
    for (const std::string& text : texts.conditions) {
      RuleSerializer::parseConditions(CR_Myself, text, list);
      made += static_cast<std::int64_t>(list.size());
      for (Condition* cond : list) conditions.destroyCondition(cond);
      list.clear();
    }
    for (const std::string& text : texts.rules) {
      RuleSerializer::parseRules(settings, settings, settings, settings, settings, settings, {},
                                 std::span<const std::string>(&text, 1), rules, 0, {});
      made += static_cast<std::int64_t>(rules.size());
      for (DamageRule* rule : rules) pools.UnSpwan(rule);
      rules.clear();
    }
  }
  benchmark::DoNotOptimize(made);
  state.counters["texts"] = kTexts;
}
BENCHMARK(BM_ParseRuleTexts)->Unit(benchmark::kMillisecond);

// Splits text at every separator of the list into out; views only. Only the separators' first characters are
// looked for, as the reader does.
void SplitInto(std::string_view text, std::initializer_list<std::string_view> seps,
               std::vector<std::string_view>& out) {
  char firsts[8];
  std::size_t firstCount = 0;
  for (std::string_view sep : seps) {
    if (firstCount < sizeof firsts &&
        std::string_view(firsts, firstCount).find(sep.front()) == std::string_view::npos) {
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
    if (matched == 0) {
      i = text.find_first_of(starts, i + 1);
      continue;
    }
    out.push_back(text.substr(start, i - start));
    start = i + matched;
    i = text.find_first_of(starts, start);
  }
  out.push_back(text.substr(start));
}

// The same texts cut at the same separators the reader cuts at, and nothing read.
void BM_SplitRuleTexts(benchmark::State& state) {
  const Texts& texts = Corpus();
  std::vector<std::string_view> pieces, sides, values, items, halves, parts;
  std::size_t count = 0;
  for (auto _ : state) {
    for (const std::string& text : texts.conditions) {
      pieces.clear();
      SplitInto(text, {"||", "++"}, pieces);
      for (std::string_view piece : pieces) {
        sides.clear();
        SplitInto(piece, {"==", "!=", ">=", "<=", ">", "<"}, sides);
        values.clear();
        SplitInto(sides.back(), {"%", "*"}, values);
        count += values.size();
      }
    }
    for (const std::string& text : texts.rules) {
      items.clear();
      SplitInto(text, {","}, items);
      for (std::string_view item : items) {
        halves.clear();
        SplitInto(item, {":"}, halves);
        parts.clear();
        SplitInto(halves.back(), {"/"}, parts);
        values.clear();
        SplitInto(parts.front(), {"[", "^", " ", "~"}, values);
        count += values.size();
      }
    }
    benchmark::DoNotOptimize(count);
  }
  state.counters["texts"] = kTexts;
}
BENCHMARK(BM_SplitRuleTexts)->Unit(benchmark::kMillisecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("rule texts", "BM_ParseRuleTexts", "BM_SplitRuleTexts", hrx::bench::AtMost(3));
  return true;
}();

}  // namespace

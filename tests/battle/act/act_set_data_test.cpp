/*
 * Checks how the text of act entries becomes playable data, and how an act then reads that data.
 * MakeSet puts entries into a stored set and runs ActMgr::Refresh, which sorts them into time,
 * point and event lists and splits their properties into static, external and dynamic tables. The
 * later tests read such a parsed entry through PropertiesParameter, whose answers also depend on
 * arguments and event parameters. The clipboard test copies raw entries and parses them after
 * pasting.
 */
#include "battle/act/data/act_set_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "act_test_kit.h"
#include "battle/act/properties_parameter.h"
#include "platform/core/error.h"

namespace HRX::Act::test {
namespace {

// The asset store makes the set, so the returned reference stays usable after this call. The
// entries must be in place before Refresh, since the trigger lists and property tables are built
// from them. A parse error leaves through this function, so a test that expects one calls Refresh
// itself.
ActSetData& MakeSet(std::vector<ActData> entries) {
  auto& set = platform::AssetStore::Make<ActSetData>("Act/Parsed.asset");
  set.Name = "Parsed";
  set.AllActData = std::move(entries);
  ActMgr::Refresh(set);
  return set;
}

using ActSetDataTest = HRX::test::ContentTest;

TEST_F(ActSetDataTest, RawStartTimesGiveTheirTrigger) {
  // The expected values that matter depend on the trigger: time is compared for Time, point and
  // offset for Point, and Event is compared with raw itself.
  struct Case {
    const char* raw;
    ActMgr::ActTriggerType trigger;
    float time;
    const char* point;
    float offset;
  };
  // Text that reads wholly as a number is a time, with spaces around it, an exponent or a minus
  // sign allowed. A leading # makes a point, whose name ends at the first comma; in "#P,0.3,9" the
  // offset is 0.3 and the third part is ignored. Other text is an event name, so "1,5" is an event
  // and not the time 1.5.
  const Case cases[] = {
      {"0.25", ActMgr::ActTriggerType::Time, 0.25f, "", 0},
      {" 2 ", ActMgr::ActTriggerType::Time, 2, "", 0},
      {"1e-3", ActMgr::ActTriggerType::Time, 0.001f, "", 0},
      {"-1", ActMgr::ActTriggerType::Time, -1, "", 0},
      {"#P", ActMgr::ActTriggerType::Point, 0, "P", 0},
      {"#P,0.3", ActMgr::ActTriggerType::Point, 0, "P", 0.3f},
      {"#P,0.3,9", ActMgr::ActTriggerType::Point, 0, "P", 0.3f},
      {"#", ActMgr::ActTriggerType::Point, 0, "", 0},
      {"Hit", ActMgr::ActTriggerType::Event, 0, "", 0},
      {"1,5", ActMgr::ActTriggerType::Event, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(ActMgr::CheckActTriggerType(c.raw), c.trigger);
    ActSetData& set = MakeSet({Entry("a", c.raw)});
    const ActData& entry = set.AllActData[0];
    switch (c.trigger) {
      case ActMgr::ActTriggerType::Time:
        ASSERT_EQ(set.ActDataListTime.size(), 1u);
        EXPECT_FLOAT_EQ(entry.StartTime, c.time);
        break;
      case ActMgr::ActTriggerType::Point: {
        ASSERT_EQ(set.ActDataListPoint.count(c.point), 1u);
        EXPECT_EQ(entry.StartPoint, c.point);
        EXPECT_FLOAT_EQ(entry.StartPointOffset, c.offset);
        // A point entry also gains an external property named start_time, with the bare point name
        // as its key. For "#P,0.3" the pair is P and float; the offset stays in StartPointOffset.
        const auto startTime = entry.ExternalProperties.find("start_time");
        ASSERT_NE(startTime, entry.ExternalProperties.end());
        EXPECT_EQ(startTime->second, (std::pair<std::string, std::string>(c.point, "float")));
        break;
      }
      case ActMgr::ActTriggerType::Event:
        ASSERT_EQ(set.ActDataListEvent.count(c.raw), 1u);
        EXPECT_EQ(entry.StartEvent, c.raw);
        break;
    }
    // The next round makes its set at the same path, so this one is released first. The entry
    // reference points into the set and must not be used after this.
    platform::AssetStore::ReleaseImmediate(&set);
  }
}

TEST_F(ActSetDataTest, EntriesWithoutAPlayableTriggerAreLeftOutAndListsAreSorted) {
  ActData disabled = Entry("disabled", "0");
  disabled.Enable = false;
  ActData unknown = Entry("unknown", "0");
  unknown.type = "NoSuchAct";
  ActData never = Entry("never", "", {Prop("time", "2", "float")});
  // Of the five entries with no point, "late" and "early" reach the time list. The others stay in
  // AllActData at indices 1 to 3, so positions there do not match positions in the trigger lists.
  ActSetData& set = MakeSet({Entry("late", "1"), disabled, unknown, never, Entry("early", "0.5"), Entry("p2", "#P,0.2"),
                             Entry("p1", "#P,0.1")});
  ASSERT_EQ(set.ActDataListTime.size(), 2u);
  // The list elements are resolved through set.Entry. The time 0.5 comes before 1 although its
  // entry was added later.
  EXPECT_EQ(set.Entry(set.ActDataListTime[0]).RawStartTime, "0.5");
  EXPECT_EQ(set.Entry(set.ActDataListTime[1]).RawStartTime, "1");
  // Entries of one point are ordered by their offset: 0.1 comes before 0.2, against the order in
  // which they were added.
  EXPECT_EQ(set.Entry(set.ActDataListPoint.at("P")[0]).RawStartTime, "#P,0.1");
  EXPECT_EQ(set.AllActData[2].NodeType, nullptr);
  EXPECT_EQ(set.AllActData[3].StaticProperties.count("time"), 1u);  // parsed, though never played
}

TEST_F(ActSetDataTest, PropertiesGoToTheStaticExternalAndDynamicTables) {
  // For static and external properties the first of two equal names wins: time stays 2 and target
  // stays "Target". A bare "#" or "@" names nothing and is dropped. Type names are matched by
  // case, so "Int" gives no static value where "int" would, and "1,2" is too short for a vector3.
  // A dynamic property keeps its expression as text without the "@".
  ActSetData& set = MakeSet(
      {Entry("a", "0",
             {Prop("time", "2", "float"), Prop("time", "3", "float"), Prop("empty", "#", "float"),
              Prop("none", "@", "float"), Prop("offset", "1,2", "vector3"), Prop("target", "#Target", "string"),
              Prop("target", "#Other", "string"), Prop("speed", "@level*2", "float"), Prop("unknown", "1", "Int")})});
  const ActData& entry = set.AllActData[0];
  EXPECT_FLOAT_EQ(entry.StaticProperties.at("time").GetValue<float>(), 2);
  EXPECT_EQ(entry.StaticProperties.count("offset"), 0u);
  EXPECT_EQ(entry.StaticProperties.count("unknown"), 0u);
  EXPECT_EQ(entry.ExternalProperties.count("empty"), 0u);
  EXPECT_EQ(entry.DynamicProperties.count("none"), 0u);
  EXPECT_EQ(entry.ExternalProperties.at("target").first, "Target");
  EXPECT_EQ(entry.DynamicProperties.at("speed"), (std::pair<std::string, std::string>("level*2", "float")));
}

TEST_F(ActSetDataTest, BadDataFailsTheParseWithItsError) {
  // The set is made without MakeSet so that the error is raised inside EXPECT_THROW. It is reused
  // after a failed parse, with its entries replaced as a whole before the next one.
  auto& set = platform::AssetStore::Make<ActSetData>("Act/Bad.asset");
  set.AllActData = {Entry("a", "#P,soon")};
  EXPECT_THROW(ActMgr::Refresh(set), platform::FormatError);
  // Unlike static and external properties, two dynamic ones of the same name are an error rather
  // than a case of the first winning.
  set.AllActData = {Entry("a", "0", {Prop("x", "@a", "float"), Prop("x", "@b", "float")})};
  EXPECT_THROW(ActMgr::Refresh(set), platform::DuplicateKey);
  // The "#P" trigger itself registers an external start_time, so a property of that name collides
  // with it.
  set.AllActData = {Entry("a", "#P", {Prop("start_time", "#Q", "float")})};
  EXPECT_THROW(ActMgr::Refresh(set), platform::DuplicateKey);
}

TEST_F(ActSetDataTest, ExternalKeysAreListedOnceInOrderOfFirstUse) {
  ActSetData& set =
      MakeSet({Entry("a", "0", {Prop("x", "#T", "float")}), Entry("b", "#P,0.2", {Prop("y", "#T", "float")})});
  // T is used by both entries but listed once. The key from the start time keeps its offset text,
  // "P,0.2", whereas the start_time property of such an entry holds just "P".
  EXPECT_EQ(set.GetAllExternalPropertyKeys(), (std::vector<std::string>{"T", "P,0.2"}));
}

TEST_F(ActSetDataTest, TheClipboardPastesValuesOntoItsKindAndEveryPasteIsACopyOfItsOwn) {
  ActData source = Entry("a", "0.5", {Prop("time", "2", "float")});
  source.StopWhenCancel = true;
  ActDataUtility::CopyAct(source);
  ASSERT_TRUE(ActDataUtility::CanPaste());
  // Index 1 is "time", because Entry puts the "tag" property at index 0.
  source.RawProperties[1].value = "9";  // the clipboard holds a copy
  ActData other = Entry("b", "1");
  other.type = "OtherAct";
  ActDataUtility::PasteActValues(&other);
  // Pasting values onto an entry of another type changes nothing, so the start time stays 1
  // instead of becoming 0.5.
  EXPECT_EQ(other.RawStartTime, "1");
  ActData same = Entry("c", "1");
  ActDataUtility::PasteActValues(&same);
  EXPECT_EQ(same.RawStartTime, "0.5");
  EXPECT_TRUE(same.StopWhenCancel);
  EXPECT_EQ(same.RawProperties[1].value, "2");

  auto& set = platform::AssetStore::Make<ActSetData>("Act/Pasted.asset");
  ActDataUtility::PasteActAsNew(&set);
  ActDataUtility::PasteActAsNew(&set);
  ASSERT_EQ(set.AllActData.size(), 2u);
  // Changing the first pasted entry must not reach the second, which still has the value 2 from
  // the clipboard.
  set.AllActData[0].RawProperties[1].value = "3";
  EXPECT_EQ(set.AllActData[1].RawProperties[1].value, "2");
  ActMgr::Refresh(set);  // two pasted point or dynamic entries would collide if they were one object
  EXPECT_EQ(set.ActDataListTime.size(), 2u);
  ActDataUtility::ClearPasteBoard();
  EXPECT_FALSE(ActDataUtility::CanPaste());
  // With an empty clipboard this adds no entry and raises no error.
  ActDataUtility::PasteActAsNew(&set);
  EXPECT_EQ(set.AllActData.size(), 2u);
}

// Parameters read an entry's static values, the set's arguments and event parameters by exact type.
class PropertiesParameterTest : public HRX::test::ContentTest {
 protected:
  // Returns a reference into the set's entry vector, so it holds as long as that vector is not
  // changed. The entry also carries the "tag" property that Entry adds.
  const ActData& Parse(std::vector<ActPropertyData> properties) {
    set = &MakeSet({Entry("a", "0", std::move(properties))});
    return set->AllActData[0];
  }
  ActSetData* set = nullptr;
};

// The default is returned when there is no current entry or the name is absent. A name that is
// present but has no value of the asked type gives that type's zero value instead: count is the
// int 2, so a float read with default 1 gives 0. The unresolved "@x" properties behave the same
// way and ignore their defaults.
TEST_F(PropertiesParameterTest, ReadsAreExactlyTyped) {
  PropertiesParameter para(nullptr);
  EXPECT_FLOAT_EQ(para.GetProperty<float>("time", 1), 1);  // no current entry
  EXPECT_TRUE(para.GetKeys().empty());
  para.CurrentRefActData = &Parse({Prop("time", "2", "float"), Prop("count", "2", "int"), Prop("f", "@x", "float"),
                                   Prop("b", "@x", "bool"), Prop("s", "@x", "string")});
  EXPECT_FLOAT_EQ(para.GetProperty<float>("time", 1), 2);
  EXPECT_FLOAT_EQ(para.GetProperty<float>("count", 1), 0);  // an int is no float
  EXPECT_FLOAT_EQ(para.GetProperty<float>("missing", 1), 1);
  EXPECT_FLOAT_EQ(para.GetProperty<float>("f", 5), 0);
  EXPECT_FALSE(para.GetProperty<bool>("b", true));
  EXPECT_EQ(para.GetProperty<std::string>("s", "x"), "");
  // Starts at 7 to show that a failed TryGetProperty overwrites the output with 0 rather than
  // leaving it alone.
  float value = 7;
  EXPECT_FALSE(para.TryGetProperty<float>("missing", value));
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_TRUE(para.TryGetProperty<float>("time", value));
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_EQ(para.GetKeys(), (std::set<std::string>{"b", "count", "f", "s", "tag", "time"}));
}

TEST_F(PropertiesParameterTest, ExternalPropertiesReadArgumentsAndEventParametersWin) {
  const ActData& entry = Parse({Prop("time", "#D", "float"), Prop("count", "#D", "int")});
  struct Case {
    std::optional<std::string> argument;
    float expected;
  };
  // A missing argument gives the default 1, but an argument that does not parse, "soon", gives 0.
  for (const Case& c : {Case{"0.5", 0.5f}, Case{std::nullopt, 1}, Case{"soon", 0}}) {
    auto args = std::make_shared<ActArgs>();
    if (c.argument) (*args)["D"] = *c.argument;
    PropertiesParameter para(args);
    para.CurrentRefActData = &entry;
    EXPECT_FLOAT_EQ(para.GetProperty<float>("time", 1), c.expected) << c.argument.value_or("(none)");
    float value = 0;
    // The result tells whether the argument exists, not whether it parses, so "soon" still returns
    // true.
    EXPECT_EQ(para.TryGetProperty<float>("time", value), c.argument.has_value());
  }

  PropertiesParameter para(std::make_shared<ActArgs>(ActArgs{{"D", "0.5"}}));
  para.CurrentRefActData = &entry;
  // This float read comes first on purpose of the next check: both properties share the key D, so
  // a value kept from here could otherwise be taken for the int.
  EXPECT_FLOAT_EQ(para.GetProperty<float>("time", 1), 0.5f);
  EXPECT_EQ(para.GetProperty<int>("count", 9), 0);  // "0.5" read as an int; the float read does not stand in
  // From here the event parameter 3 hides the argument "0.5" for reads through the current entry.
  para.SetExternalValue("D", MixedValue::New(3.0f));
  EXPECT_FLOAT_EQ(para.GetProperty<float>("time", 1), 3);
  // The point-time form parses the argument every time: event parameters do not reach it.
  EXPECT_FLOAT_EQ(para.GetProperty<float>(entry, "time", 1), 0.5f);
}

}  // namespace
}  // namespace HRX::Act::test

/*
 * Checks how typed properties store, compare, report and combine their values, first on single
 * Property objects, then through a PropertyGroup, then through an Attribute that owns such a
 * group. A property keeps an initial, a current and a last value, and a real change goes to its
 * callback; a property added through an attribute reports to that attribute's onChanageFun. Access
 * by lists of floats converts to and from the property's own value type. Several checks count log
 * lines or collected changes that add up within a test, so its calls cannot be reordered freely.
 * Shared pointers held by a test keep dropped properties readable.
 */
#include <gtest/gtest.h>

#include <limits>

#include "kernel/world/attribute.h"
#include "kernel_fixture.h"

namespace {

using namespace GameEngine;
using Floats = Attribute::Floats;

using PropertyTest = hrx::test::KernelTest;

// An attribute that counts the changes it is told of.
class CountingAttribute : public Attribute {
 public:
  using Attribute::Attribute;
  // Keeps ids in the order the reports arrive, so an empty list proves that a write was silent and
  // a filled one shows which property spoke.
  void onChanageFun(PropertyBase& p) override { changes.push_back(p.getId()); }
  std::vector<std::int32_t> changes;
};

TEST_F(PropertyTest, SetKeepsThreeValuesAndReportsOnlyRealChanges) {
  int calls = 0;
  std::uint32_t seenNew = 0;
  std::uint32_t seenLast = 0;
  Property<std::uint32_t> p(nullptr, 1, "Level", 3, [&](PropertyBase& changed) {
    ++calls;
    // The callback is handed the base type and casts back to the value type the property was made
    // with; the cast is unchecked, so both types must be changed together. The current and last
    // values are already updated at this point: the first set shows 4 as new and 3 as last.
    auto& typed = static_cast<Property<std::uint32_t>&>(changed);
    seenNew = typed.get(false);
    seenLast = typed.getLast();
  });
  EXPECT_EQ(p.get(true), 3u);
  EXPECT_EQ(p.get(false), 3u);
  EXPECT_EQ(p.getLast(), 3u);
  EXPECT_TRUE(p.set(4, false));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenNew, 4u);
  EXPECT_EQ(seenLast, 3u);
  // Writing the present value again returns false and makes no call, so the counter stays at 1.
  EXPECT_FALSE(p.set(4, false));
  EXPECT_EQ(calls, 1);

  // An initial set compares with the initial value and reports nothing.
  p.set(7, false);
  // The initial value is still 3 although the current one is 7, so 3 counts as no change and the 7
  // survives.
  EXPECT_FALSE(p.set(3, true));
  EXPECT_EQ(p.get(false), 7u);
  // 6 differs from the initial 3, so it becomes both the initial and the current value, and the 7
  // moves to the last value. The counter reads 2 from the earlier sets to 4 and 7.
  EXPECT_TRUE(p.set(6, true));
  EXPECT_EQ(p.get(true), 6u);
  EXPECT_EQ(p.get(false), 6u);
  EXPECT_EQ(p.getLast(), 7u);
  EXPECT_EQ(calls, 2);

  // This write goes past the bookkeeping: the current value turns 9, the last value stays 7 and
  // nobody is told. The reset after it brings the current and last values back to the initial 6,
  // again without a call.
  p.setValueIntenal(9);
  EXPECT_EQ(p.get(false), 9u);
  EXPECT_EQ(p.getLast(), 7u);
  p.reset();
  EXPECT_EQ(p.get(false), 6u);
  EXPECT_EQ(p.getLast(), 6u);
  EXPECT_EQ(calls, 2);
}

TEST_F(PropertyTest, WriteLockAndRecover) {
  int calls = 0;
  auto count = [&](PropertyBase&) { ++calls; };
  // The final argument decides whether recover() may bring back the initial value; the second
  // property is made without that right.
  Property<float> recoverable(nullptr, 1, "EP", 1, count, nullptr, nullptr, true);
  Property<float> plain(nullptr, 2, "X", 1, count, nullptr, nullptr, false);
  recoverable.set(5, false);
  plain.set(5, false);
  // The two sets above were counted too, so the counter restarts here to measure recover() alone.
  calls = 0;
  plain.recover();
  EXPECT_EQ(plain.get(false), 5);
  // recover() obeys the write lock just as set() does: the 5 stays until writing is allowed again,
  // and then the value falls back to the initial 1.
  recoverable.setWrite(false);
  EXPECT_FALSE(recoverable.set(2, false));
  recoverable.recover();
  EXPECT_EQ(recoverable.get(false), 5);
  recoverable.setWrite(true);
  recoverable.recover();
  EXPECT_EQ(recoverable.get(false), 1);
  EXPECT_EQ(calls, 1);
  // The value is already 1, so a second recovery has no change to report.
  recoverable.recover();
  EXPECT_EQ(calls, 1);
}

TEST_F(PropertyTest, EqualityOfEachValueKind) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Property<float> f(nullptr, 1, "f", nan);
  // NaN is unequal to itself under ==, yet a float property takes a second NaN as no change. With
  // a plain comparison, writing NaN repeatedly would report a change on each write.
  EXPECT_FALSE(f.set(nan, false));
  Property<float> zero(nullptr, 1, "z", 0.0f);
  EXPECT_FALSE(zero.set(-0.0f, false));
  Property<platform::Vector3> v(nullptr, 2, "v", platform::Vector3(nan, 0, 0));
  // A vector holding NaN counts as different from one with the same components, so this set
  // reports a change, while the color below with the same NaN does not.
  EXPECT_TRUE(v.set(platform::Vector3(nan, 0, 0), false));
  Property<platform::Color> c(nullptr, 3, "c", platform::Color{nan, 0, 0, 1});
  EXPECT_FALSE(c.set(platform::Color{nan, 0, 0, 1}, false));
  Property<std::string> s(nullptr, 4, "s", "");
  EXPECT_FALSE(s.set("", false));
  EXPECT_TRUE(s.set("text", false));

  auto array = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2});
  Property<PropertyArray<std::int32_t>> a(nullptr, 5, "a", array);
  array->push_back(3);
  EXPECT_FALSE(a.set(array, false));  // the same array, whatever it holds now
  // The copy holds the same 1, 2, 3 but is another array, and identity decides.
  EXPECT_TRUE(a.set(std::make_shared<std::vector<std::int32_t>>(*array), false));

  Property<std::int32_t> other(nullptr, 6, "o", 9);
  // The value types differ, float against int32, so copy leaves the target as it was, and a null
  // source is ignored as well. The NaN that is still there shows that the 9 did not arrive.
  f.copy(&other);
  f.copy(nullptr);
  EXPECT_TRUE(std::isnan(f.get(false)));
  Property<std::int32_t> same(nullptr, 7, "same", 1);
  same.copy(&other);
  EXPECT_EQ(same.get(false), 9);
  // copy takes over the value but not the identity of its source.
  EXPECT_EQ(same.getId(), 7);
}

TEST_F(PropertyTest, TypeCodesAndPredicates) {
  EXPECT_EQ(PropertyBase::convertToType(&TypeOf<std::uint8_t>()), OT_Byte);
  EXPECT_EQ(PropertyBase::convertToType(&TypeOf<platform::Quaternion>()), OT_Quaternion);
  // Arrays have no single type code; convertToTypeInfo below describes them by a pair of container
  // kind and element type.
  EXPECT_EQ(PropertyBase::convertToType(&TypeOf<PropertyArray<std::int32_t>>()), OT_Null);
  // Walks the codes by number, so the enumerators from OT_Byte to OT_Quaternion must each have a
  // system type that converts back to the same code. A new code placed between them without such a
  // type fails here.
  for (int code = OT_Byte; code <= OT_Quaternion; ++code) {
    const PropertyType* type = PropertyBase::convertToSystemType(static_cast<ObjectType>(code));
    ASSERT_NE(type, nullptr) << code;
    EXPECT_EQ(PropertyBase::convertToType(type), code);
  }
  EXPECT_EQ(PropertyBase::convertToSystemType(OT_Matrix3), nullptr);
  EXPECT_EQ(PropertyBase::convertToSystemType(OT_Null), nullptr);

  auto ints = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7});
  Property<PropertyArray<std::int32_t>> filled(nullptr, 1, "a", ints);
  EXPECT_EQ(PropertyBase::convertToTypeInfo(filled), (TypeInfo{CT_Array, OT_Int}));
  // An array without elements yields OT_Null as its element type and a log line, although its
  // static type names int32. Code that needs the element type cannot get it from an empty array
  // this way.
  Property<PropertyArray<std::int32_t>> empty(nullptr, 2, "e", std::make_shared<std::vector<std::int32_t>>());
  EXPECT_EQ(PropertyBase::convertToTypeInfo(empty), (TypeInfo{CT_Array, OT_Null}));
  EXPECT_EQ(log.Count("Array length is 0!"), 1);
  Property<float> scalar(nullptr, 3, "f", 1);
  EXPECT_EQ(PropertyBase::convertToTypeInfo(scalar), (TypeInfo{CT_Null, OT_Float}));

  EXPECT_TRUE(Property<platform::Vector3>(nullptr, 1, "v", {}).isNumeric());
  // Even strings, and even a null array, pass as numeric when the property is an array, so a true
  // result does not promise numeric elements. A single string is refused.
  EXPECT_TRUE(Property<PropertyArray<std::string>>(nullptr, 1, "a", nullptr).isNumeric());
  EXPECT_FALSE(Property<std::string>(nullptr, 1, "s", "").isNumeric());
  EXPECT_TRUE(PropertyBase::isFloatArray(&TypeOf<platform::Color>()));
  EXPECT_FALSE(PropertyBase::isFloatArray(&TypeOf<double>()));
  EXPECT_FALSE(PropertyBase::isFloatArray(nullptr));
}

TEST_F(PropertyTest, ComparisonOperators) {
  Property<bool> b1(nullptr, 1, "b", true);
  Property<bool> b2(nullptr, 1, "b", true);
  // The same pointer twice, or two nulls, is settled without looking at the value type, which is
  // why nothing is logged although booleans cannot be compared.
  EXPECT_TRUE(PropertyBase::Equal(&b1, &b1));
  EXPECT_TRUE(PropertyBase::Equal(nullptr, nullptr));
  EXPECT_FALSE(PropertyBase::Equal(&b1, nullptr));
  EXPECT_EQ(log.Count("not support"), 0);
  // Two separate boolean properties with the same value are still not equal, because the type has
  // no comparison. Equal gives false, NotEqual gives true, and each call logs once, which makes 2.
  EXPECT_FALSE(PropertyBase::Equal(&b1, &b2));
  EXPECT_TRUE(PropertyBase::NotEqual(&b1, &b2));
  EXPECT_EQ(log.Count("The type is not support:Boolean"), 2);

  // Read as a signed 32-bit number, 4294967295 would be -1 and thus less than 1; the comparison
  // has to stay unsigned.
  Property<std::uint32_t> big(nullptr, 1, "u", 4294967295u);
  Property<std::uint32_t> one(nullptr, 1, "u", 1);
  EXPECT_FALSE(PropertyBase::Less(&big, &one));
  EXPECT_TRUE(PropertyBase::Greater(&big, &one));
  Property<std::int32_t> minus(nullptr, 1, "i", -1);
  Property<std::int32_t> plus(nullptr, 1, "i", 1);
  EXPECT_TRUE(PropertyBase::Less(&minus, &plus));
  EXPECT_FALSE(PropertyBase::Less(&minus, nullptr));
  EXPECT_FALSE(PropertyBase::Less(&minus, &minus));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  Property<float> n1(nullptr, 1, "f", nan);
  Property<float> n2(nullptr, 1, "f", nan);
  // Between properties NaN follows the usual floating-point rule and is neither equal, less nor
  // greater. That differs from set(), which takes NaN as unchanged.
  EXPECT_FALSE(PropertyBase::Equal(&n1, &n2));
  EXPECT_FALSE(PropertyBase::Less(&n1, &n2));
  EXPECT_FALSE(PropertyBase::Greater(&n1, &n2));

  auto shared = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1});
  Property<PropertyArray<std::int32_t>> a1(nullptr, 1, "a", shared);
  Property<PropertyArray<std::int32_t>> a2(nullptr, 1, "a", std::make_shared<std::vector<std::int32_t>>(*shared));
  Property<PropertyArray<std::int32_t>> a3(nullptr, 1, "a", shared);
  // Equality of arrays is identity here as well: the copy with the same single element differs,
  // while two properties sharing one array are equal.
  EXPECT_FALSE(PropertyBase::Equal(&a1, &a2));
  EXPECT_TRUE(PropertyBase::Equal(&a1, &a3));
  Property<std::string> s1(nullptr, 1, "s", "x");
  Property<std::string> s2(nullptr, 1, "s", "x");
  EXPECT_TRUE(PropertyBase::Equal(&s1, &s2));
  // Strings can be tested for equality but have no order, so Less logs the type and gives false.
  EXPECT_FALSE(PropertyBase::Less(&s1, &s2));
  EXPECT_EQ(log.Count("The type is not support:String"), 1);
}

TEST_F(PropertyTest, GroupKeysByIdAndDestroysWhatItDrops) {
  CountingAttribute owner;
  PropertyGroup group(&owner);
  auto first = group.addProperty<float>(5, "first", 1);
  // The id is the key: a second property under 5 is refused with null and a log line, and the
  // first stays in place.
  EXPECT_EQ(group.addProperty<float>(5, "second", 2), nullptr);
  EXPECT_EQ(log.Count("Property with the name second[5] already exists."), 1);
  EXPECT_EQ(group.getProperty(5), first.get());
  // Names need not be unique, and ids may be negative or far apart, so neither can be assumed by
  // code that walks the group.
  EXPECT_NE(group.addProperty<float>(-1, "Id", 0), nullptr);
  EXPECT_NE(group.addProperty<float>(1, "Id", 0), nullptr);
  EXPECT_NE(group.addProperty<float>(100000, "far", 0), nullptr);
  EXPECT_NE(group.getProperty(100000), nullptr);
  EXPECT_EQ(group.getProperty(42), nullptr);
  EXPECT_EQ(group.getProperty(-7), nullptr);
  group.removeProperty(42);

  group.removeProperty(5);
  // The test's own pointer keeps the object alive after the group has let go, so its destroyed
  // mark and cleared parent can still be read. The id 5 is free for a new property afterwards.
  EXPECT_TRUE(first->isDestroy());
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(group.getProperty(5), nullptr);
  EXPECT_NE(group.addProperty<float>(5, "again", 3), nullptr);

  auto kept = group.addProperty<float>(6, "kept", 0);
  // free() marks the properties destroyed and empties the list but keeps the list itself;
  // destroy() takes the list away too, so callers must expect null from then on.
  group.free();
  EXPECT_TRUE(kept->isDestroy());
  EXPECT_EQ(group.getPropertyList()->size(), 0u);
  group.destroy();
  EXPECT_EQ(group.getPropertyList(), nullptr);
}

TEST_F(PropertyTest, AttributeStartsWithItsThreeBaseProperties) {
  auto record = std::make_shared<Data>(12);
  CountingAttribute attr(record);
  std::vector<std::int32_t> ids;
  for (const auto& [id, p] : *attr.getPropertyList()) ids.push_back(id);
  // The list keeps the order of insertion; sorted by key it would read -3, -2, -1.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{-1, -2, -3}));
  EXPECT_EQ(attr.getProperty<std::uint32_t>(Attribute::ID_DataId)->get(false), 12u);
  EXPECT_EQ(attr.getProperty<std::uint64_t>(Attribute::ID_Id)->get(false), 0u);
  EXPECT_EQ(attr.getProperty<std::uint32_t>(Attribute::ID_Id), nullptr);  // holds uint64
  // A new record rewrites the data id property from 12 to 30, and this happens without a change
  // being reported.
  attr.setData(std::make_shared<Data>(30));
  EXPECT_EQ(attr.getProperty<std::uint32_t>(Attribute::ID_DataId)->get(false), 30u);
  EXPECT_TRUE(attr.changes.empty());
}

// Floats to each value type and back, through the attribute's float lists.
TEST_F(PropertyTest, FloatListsConvertEveryValueType) {
  CountingAttribute attr;
  auto boolean = attr.addProperty<bool>(1, "b", false);
  attr.addProperty<std::int32_t>(2, "i", 0);
  auto u32 = attr.addProperty<std::uint32_t>(3, "u", 0);
  attr.addProperty<std::uint8_t>(4, "u8", 0);
  auto text = attr.addProperty<std::string>(5, "s", "x");
  auto vec3 = attr.addProperty<platform::Vector3>(6, "v", {});
  attr.addProperty<platform::Color>(7, "c", {});
  attr.addProperty<double>(8, "d", 0);
  attr.addProperty<std::int16_t>(9, "i16", 0);
  auto u16 = attr.addProperty<std::uint16_t>(10, "u16", 0);
  attr.addProperty<std::int64_t>(11, "i64", 0);
  auto u64 = attr.addProperty<std::uint64_t>(12, "u64", 0);
  auto unit = attr.addProperty<char16_t>(13, "c16", 0);
  attr.addProperty<float>(14, "f", 0);
  attr.addProperty<platform::Vector2>(15, "v2", {});
  attr.addProperty<platform::Vector4>(16, "v4", {});
  auto rotation = attr.addProperty<platform::Quaternion>(17, "q", platform::IdentityQuaternion());

  // The read list differs from the written one wherever the conversion loses something.
  struct Case {
    std::int32_t id;
    Floats written;
    Floats read;
  };
  // Rows for one id run in order on the same property, so the checks after the loop see the last
  // row of each. Integers drop the fraction, 2.9 giving 2 and -2.9 giving -2. The uint32 property
  // stores 4294967295 for -1 and for 1e12, but a float cannot hold that number and reads back
  // 4294967296. A byte gives 255 for 300 as well as for -1. A string takes the text of the number
  // and reads back as 0.
  const std::vector<Case> cases{
      {1, {0.5f}, {1}},           {1, {-0.5f}, {0}},          {2, {2.9f}, {2}},
      {2, {-2.9f}, {-2}},         {3, {-1}, {4294967296.0f}},  {3, {1e12f}, {4294967296.0f}},
      {4, {300}, {255}},          {4, {-1}, {255}},            {5, {1.5f}, {0}},
      {6, {1, 2, 3}, {1, 2, 3}},  {7, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
      {8, {0.25f}, {0.25f}},
      {9, {-2.9f}, {-2}},         {10, {-1}, {65535}},         {11, {-3.7f}, {-3}},
      {12, {-1}, {18446744073709551616.0f}},                   {13, {65.9f}, {65}},
      {13, {-1}, {65535}},        {14, {0.1f}, {0.1f}},        {15, {1, 2}, {1, 2}},
      {16, {1, 2, 3, 4}, {1, 2, 3, 4}},                        {17, {0.1f, 0.2f, 0.3f, 0.9f}, {0.1f, 0.2f, 0.3f, 0.9f}},
  };
  for (const Case& c : cases) {
    attr.setProperty(c.id, c.written);
    // The stray 99 shows that reading replaces the list and does not append to it.
    Floats vals{99};
    PropertyBase* p = nullptr;
    ASSERT_TRUE(attr.getProperty(c.id, vals, p, false)) << c.id;
    EXPECT_EQ(vals, c.read) << "property " << c.id << " written " << c.written[0];
  }
  EXPECT_EQ(u32->get(false), 4294967295u);  // saturated
  EXPECT_EQ(u16->get(false), 65535u);       // the bit pattern of -1
  EXPECT_EQ(u64->get(false), ~std::uint64_t{0});
  EXPECT_EQ(unit->get(false), u'\xFFFF');
  EXPECT_EQ(rotation->get(false).x, 0.1f);  // component order x, y, z, w
  EXPECT_EQ(rotation->get(false).w, 0.9f);
  EXPECT_EQ(text->get(false), "1.5");
  EXPECT_FALSE(boolean->get(false));

  // Too short a list leaves the value alone.
  attr.setProperty(6, Floats{9});
  EXPECT_EQ(vec3->get(false), platform::Vector3(1, 2, 3));
}

TEST_F(PropertyTest, ArraysAreWrittenInPlaceWithoutAChange) {
  CountingAttribute attr;
  auto array = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7, 8, 9});
  attr.addProperty<PropertyArray<std::int32_t>>(1, "ints", array);
  attr.setProperty(1, Floats{1, 2});
  // Two floats cover the first two elements, and the 9 behind them is left alone.
  EXPECT_EQ(*array, (std::vector<std::int32_t>{1, 2, 9}));
  attr.setProperty(1, Floats{4, 5, 6, 7, 8});  // no element beyond the array's length
  EXPECT_EQ(*array, (std::vector<std::int32_t>{4, 5, 6}));
  // The property still holds the same array, so whoever watches it does not hear of writes to the
  // elements.
  EXPECT_TRUE(attr.changes.empty());

  attr.addProperty<PropertyArray<bool>>(2, "bools", std::make_shared<std::vector<bool>>(3, false));
  // In an array -0.5 becomes true and reads back as 1, whereas a single boolean property turns it
  // into false.
  attr.setProperty(2, Floats{0.5f, -0.5f, 0});
  Floats vals;
  attr.getPropertyValue(2, vals, false);
  EXPECT_EQ(vals, (Floats{1, 1, 0}));

  auto vectors = attr.addProperty<PropertyArray<platform::Vector2>>(
      3, "vectors", std::make_shared<std::vector<platform::Vector2>>(1));
  // An array of vectors has no float form. The property is still found and returned, but the
  // values left from the previous read are cleared and the case is logged; the write below adds
  // the second log line.
  EXPECT_EQ(attr.getPropertyValue(3, vals, false), vectors.get());
  EXPECT_TRUE(vals.empty());
  EXPECT_EQ(log.Count("Property with the name vectors[3] is not be supported."), 1);
  attr.setProperty(3, Floats{1, 2});
  EXPECT_EQ(log.Count("Property with the name vectors[3] is not be supported."), 2);
}

TEST_F(PropertyTest, SetHookTakesTheChangeOverAndTypesMustMatch) {
  CountingAttribute attr;
  std::vector<float> hooked;
  // Added through the group, because the test supplies both the change callback and the set hook.
  auto hp = attr.getPropertyGroup()->addProperty<std::uint32_t>(
      2, "HP", 10, platform::Bind(&attr, &Attribute::onChanageFun),
      [&](std::uint32_t val, bool, const std::any&) {
        hooked.push_back(static_cast<float>(val));
        // With true returned, the property keeps its 10 and the change callback stays quiet; the
        // write by float list and the typed write both arrive here, as 50 and 60.
        return true;
      });
  attr.setProperty(2, Floats{50});
  attr.setProperty<std::uint32_t>(2, 60u);
  EXPECT_EQ(hp->get(false), 10u);
  EXPECT_EQ(hooked, (std::vector<float>{50, 60}));
  EXPECT_TRUE(attr.changes.empty());

  // The property holds uint32, so a write as int32 is refused and logged with name and id.
  attr.setProperty<std::int32_t>(2, 5);
  EXPECT_EQ(log.Count("Property with the name HP[2] is error."), 1);
  // Unlike a wrong type, an unknown id is passed over silently, for writes and reads alike.
  const std::size_t before = log.lines.size();
  attr.setProperty(77, Floats{1});
  attr.setProperty<float>(77, 1.0f);
  Floats vals{5};
  PropertyBase* p = nullptr;
  // The two ways of reading treat an unknown id differently: this one returns false and leaves the
  // caller's list as it was, while getPropertyValue returns null and empties the list.
  EXPECT_FALSE(attr.getProperty(77, vals, p, false));
  EXPECT_EQ(vals, Floats{5});
  EXPECT_EQ(attr.getPropertyValue(77, vals, false), nullptr);
  EXPECT_TRUE(vals.empty());
  EXPECT_EQ(log.lines.size(), before);
}

TEST_F(PropertyTest, CopyTakesTheIdsInsideTheRange) {
  CountingAttribute from;
  CountingAttribute to;
  for (std::int32_t id : {5, 10, 11, 19, 20}) {
    from.addProperty<float>(id, "p", static_cast<float>(id));
    to.addProperty<float>(id, "p", 0);
  }
  // Gives the source its own id value, so that a copy of it into the target would show.
  from.getProperty<std::uint64_t>(Attribute::ID_Id)->set(77, false);
  auto value = [&](std::int32_t id) { return to.getProperty<float>(id)->get(false); };

  // Both ends are left out: between 10 and 20 the ids 11 and 19 are copied, but not 10 or 20.
  to.copy(from, 10, 20);
  EXPECT_EQ((std::vector<float>{value(5), value(10), value(11), value(19), value(20)}),
            (std::vector<float>{0, 0, 11, 19, 0}));
  to.copy(from, 10, 10);
  EXPECT_EQ(log.Count("start or end is invalid."), 1);
  // The pair 0 and 0 means no limits, although any other equal pair, like 10 and 10 above, is
  // taken as invalid. Now 5 and 20 are copied as well, yet the target's ID_Id property keeps its
  // 0.
  to.copy(from, 0, 0);
  EXPECT_EQ(value(5), 5);
  EXPECT_EQ(value(20), 20);
  EXPECT_EQ(to.getProperty<std::uint64_t>(Attribute::ID_Id)->get(false), 0u);
  EXPECT_TRUE(to.changes.empty());

  to.getProperty<float>(5)->set(1, false);
  EXPECT_EQ(to.changes, std::vector<std::int32_t>{5});
  to.reset();
  EXPECT_EQ(value(5), 5);  // copy took the initial value too, so reset returns to it
}

TEST_F(PropertyTest, CombiningNeedsTheSameNumericProperty) {
  CountingAttribute a;
  CountingAttribute b;
  auto pa = a.addProperty<platform::Vector2>(1, "range", platform::Vector2(6, 8));
  auto pb = b.addProperty<platform::Vector2>(1, "range", platform::Vector2(2, 4));
  auto other = b.addProperty<platform::Vector2>(2, "other", platform::Vector2(1, 1));
  auto text = a.addProperty<std::string>(3, "name", "n");
  auto text2 = b.addProperty<std::string>(3, "name", "m");
  Floats vals;
  struct Case {
    // The four operations share one signature, so a member pointer lets a single loop run them.
    void (Attribute::*op)(const PropertyBase*, const PropertyBase*, Floats&);
    Floats expected;
  };
  // The operations work component by component on (6, 8) and (2, 4): division, for example, gives
  // 6 / 2 = 3 and 8 / 4 = 2. The result goes to the list, and the first operand is unchanged
  // afterwards.
  for (const Case& c : {Case{&Attribute::plus, {8, 12}}, Case{&Attribute::subtract, {4, 4}},
                        Case{&Attribute::multiply, {12, 32}}, Case{&Attribute::division, {3, 2}}}) {
    (a.*c.op)(pa.get(), pb.get(), vals);
    EXPECT_EQ(vals, c.expected);
  }
  EXPECT_EQ(pa->get(false), platform::Vector2(6, 8));
  // Both are Vector2, but the ids 1 and 2 differ, and that is enough to refuse the pair and empty
  // the result.
  a.plus(pa.get(), other.get(), vals);
  EXPECT_TRUE(vals.empty());
  EXPECT_EQ(log.Count("The type is not same:range[1]"), 1);
  a.plus(text.get(), text2.get(), vals);
  EXPECT_EQ(log.Count("The type can not be supported:name[3]"), 1);
  a.plus(nullptr, pb.get(), vals);
  EXPECT_TRUE(vals.empty());
}

TEST_F(PropertyTest, DestroyFreesThenDropsTheGroup) {
  auto attr = std::make_unique<CountingAttribute>(std::make_shared<Data>(3));
  auto p = attr->addProperty<float>(1, "p", 2);
  p->set(5, false);
  // free() drops the data record and returns the property from 5 to its initial 2, but the
  // property stays usable; destroy() then marks it destroyed and removes the group.
  attr->free();
  EXPECT_EQ(attr->getData(), nullptr);
  EXPECT_EQ(p->get(false), 2);
  EXPECT_FALSE(p->isDestroy());
  attr->destroy();
  EXPECT_TRUE(p->isDestroy());
  EXPECT_EQ(attr->getPropertyGroup(), nullptr);
  EXPECT_EQ(attr->getProperty(1), nullptr);
  attr.reset();
  // The property outlives its attribute; a change reaches nobody.
  EXPECT_TRUE(p->set(7, false));
}

}  // namespace

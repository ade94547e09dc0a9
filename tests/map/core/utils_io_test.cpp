/*
 * Checks the binary format that Utils reads and writes through BinaryReader and BinaryWriter.
 * Expected bytes are mostly laid out by hand, so a format change fails even if reader and writer
 * still agree with each other. Strings, arrays and property lists start with an int32 count, and a
 * count that the remaining data cannot satisfy must throw. Other tests cover writing in place,
 * property lists, the key and value lists of a dictionary, and shuffling.
 */
#include <gtest/gtest.h>

#include "map/core/utils.h"
#include "support/client_test.h"

namespace {

using HRX::Map::PropertyBase;
using HRX::Map::PropertyData;
using HRX::Map::PropertyDatas;
using HRX::Map::PropertyType;
using HRX::Map::Utils;
using platform::BinaryReader;
using platform::BinaryWriter;
using platform::Bytes;

// Little-endian bytes of int32 values, for writing test data out by hand.
Bytes I32(std::initializer_list<std::int32_t> values) {
  BinaryWriter w;
  for (auto v : values) w.WriteI32(v);
  return w.Take();
}

// Joins pieces so that raw text bytes can follow counts built by I32.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(UtilsIoTest, StringsReadTheirCountAndUtf8) {
  // Zero and negative counts both mean an empty string, and only the 4 bytes of the count are
  // consumed.
  for (std::int32_t count : {0, -5}) {
    const Bytes bytes = I32({count});
    BinaryReader r(bytes);
    EXPECT_EQ(Utils::ReadString(r), "");
    EXPECT_EQ(r.Position(), 4u);
  }
  BinaryWriter w;
  Utils::WriteString(w, "");
  EXPECT_EQ(w.Data(), (Bytes{0, 0, 0, 0}));

  BinaryWriter accent;
  // The count is in UTF-8 bytes, not characters: this single letter is written with a count of 2.
  Utils::WriteString(accent, "\xC3\xA9");
  EXPECT_EQ(accent.Data(), (Bytes{2, 0, 0, 0, 0xC3, 0xA9}));
  BinaryReader back(accent.Data());
  EXPECT_EQ(Utils::ReadString(back), "\xC3\xA9");

  const Bytes invalid = {3, 0, 0, 0, 'a', 0xFF, 'b'};
  BinaryReader bad(invalid);
  // The bad byte 0xFF becomes the three-byte replacement character and reading goes on. The
  // literal is split so that b is not taken as another hex digit.
  EXPECT_EQ(Utils::ReadString(bad), "a\xEF\xBF\xBD" "b");
}

TEST(UtilsIoTest, LengthsBeyondTheDataAreRefusedBeforeAnyAllocation) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(BinaryReader&)> read;
  };
  // Arrays refuse a negative count, unlike strings, which read it as empty. The huge vector count
  // needs 0x10000000 * 12 bytes, beyond a signed 32-bit size, so a check done in int32 would wrap.
  // The property cases put the bad length deeper: first in the name, then in the value after a
  // valid name.
  const Case cases[] = {
      {"string longer than the rest", Concat({I32({10}), Bytes{'a', 'b'}}), [](BinaryReader& r) { Utils::ReadString(r); }},
      {"huge string", I32({0x7FFFFFFF}), [](BinaryReader& r) { Utils::ReadString(r); }},
      {"negative int array", I32({-1}), [](BinaryReader& r) { Utils::ReadIntArray(r); }},
      {"huge vector array", I32({0x10000000, 0}), [](BinaryReader& r) { Utils::ReadVector3Array(r); }},
      {"string array count", I32({1000000, 0}), [](BinaryReader& r) { Utils::ReadStringArray(r); }},
      {"property count", I32({0x40000000}), [](BinaryReader& r) { Utils::ReadProperties(r); }},
      {"negative string array count", I32({-3, 0, 0}), [](BinaryReader& r) { Utils::ReadStringArray(r); }},
      {"negative property count", I32({-1, 0, 0}), [](BinaryReader& r) { Utils::ReadProperties(r); }},
      {"property name longer than the rest", I32({1, 0, 50, 0}), [](BinaryReader& r) { Utils::ReadProperties(r); }},
      {"string property longer than the rest", Concat({I32({1, 3, 1}), Bytes{'n'}, I32({40})}),
       [](BinaryReader& r) { Utils::ReadProperties(r); }},
      {"bool array past the end", Concat({I32({3}), Bytes{1, 0}}), [](BinaryReader& r) { Utils::ReadBoolArray(r); }},
  };
  for (const auto& c : cases) {
    // Names the failing row, since all rows share one assertion.
    SCOPED_TRACE(c.what);
    BinaryReader r(c.bytes);
    EXPECT_THROW(c.read(r), platform::FormatError);
  }
  const Bytes shortVector = {0, 0, 0x80, 0x3F, 0, 0};
  BinaryReader r(shortVector);
  // A vector has no count to check, so running out after 6 of its 8 bytes raises the reader's
  // IndexError instead of FormatError.
  EXPECT_THROW(Utils::ReadVector2(r), platform::IndexError);
}

TEST(UtilsIoTest, ArraysOfCountZero) {
  const Bytes zero = I32({0, 0});
  BinaryReader r(zero);
  // A float array of count 0 reads as absent, an int array as present but empty. An absent float
  // array is written as 0, so it survives a round trip.
  EXPECT_FALSE(Utils::ReadFloatArray(r).has_value());
  EXPECT_TRUE(Utils::ReadIntArray(r).empty());
  BinaryWriter w;
  Utils::WriteFloatArray(w, std::optional<std::vector<float>>{});
  EXPECT_EQ(w.Data(), I32({0}));
}

TEST(UtilsIoTest, RectanglesAndBoxesKeepTheirCorners) {
  BinaryWriter w;
  // Two corners are stored, not a size: 1, 2 to 4, 6 gives width 3 and height 4.
  for (float v : {1.f, 2.f, 4.f, 6.f}) w.WriteF32(v);
  // The x corners arrive in reverse, 0 then -2. Reading must sort them, or the extent would be
  // negative.
  for (float v : {0.f, 0.f, 0.f, -2.f, 2.f, 2.f}) w.WriteF32(v);
  BinaryReader r(w.Data());
  const platform::Rect rect = Utils::ReadRect(r);
  EXPECT_EQ(rect, (platform::Rect{1, 2, 3, 4}));
  const platform::Bounds box = Utils::ReadBounds(r);
  EXPECT_EQ(box.center, platform::Vector3(-1, 1, 1));
  EXPECT_EQ(box.extents, platform::Vector3(1, 1, 1));

  BinaryWriter out;
  Utils::WriteRect(out, rect);
  Utils::WriteBounds(out, box);
  BinaryWriter expected;
  // Writing puts the lower corner first, so the box bytes differ from the ones read although the
  // box is the same.
  for (float v : {1.f, 2.f, 4.f, 6.f, -2.f, 0.f, 0.f, 0.f, 2.f, 2.f}) expected.WriteF32(v);
  EXPECT_EQ(out.Data(), expected.Data());

  BinaryWriter ints;
  // Width -2 from x = 5 spans 3 to 5, so the corners are 3, 5 and 5, 8. Reading them back gives
  // the same area with a positive width.
  Utils::WriteRectInt(ints, {5, 5, -2, 3});
  EXPECT_EQ(ints.Data(), I32({3, 5, 5, 8}));
  BinaryReader intsBack(ints.Data());
  EXPECT_EQ(Utils::ReadRectInt(intsBack), (platform::RectInt{3, 5, 2, 3}));
}

TEST(UtilsIoTest, PropertyListsSkipUnknownTypes) {
  BinaryWriter w;
  w.WriteI32(3);
  w.WriteI32(0);
  Utils::WriteString(w, "speed");
  w.WriteF32(2.5f);
  // An entry of an unknown type consists of its tag and name only. The reader drops it and takes
  // the next int as a new tag, so value bytes here would put it out of step.
  w.WriteI32(9);
  Utils::WriteString(w, "unknown");
  w.WriteI32(8);
  Utils::WriteString(w, "ids");
  Utils::WriteIntArray(w, std::vector<std::int32_t>{4, 5});
  BinaryReader r(w.Data());
  const PropertyDatas properties = Utils::ReadProperties(r);
  // Ending exactly at the last byte shows that the skipped entry did not shift the reading.
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(properties.GetPropertyCount(), 2);
  EXPECT_EQ(properties.GetProperty(0)->name(), "speed");
  // The cast is unchecked and valid only because tag 0 was read as a float property.
  EXPECT_EQ(static_cast<PropertyData<float>*>(properties.GetProperty(0))->value(), 2.5f);
  EXPECT_EQ(properties.GetProperty(1)->type(), PropertyType::kPropertyIntArray);
  EXPECT_EQ(properties.GetProperty(-1), nullptr);
  EXPECT_EQ(properties.GetProperty(2), nullptr);

  BinaryWriter again;
  Utils::WriteProperties(again, properties);
  BinaryReader reread(again.Data());
  const PropertyDatas copy = Utils::ReadProperties(reread);
  EXPECT_EQ(copy.GetPropertyCount(), 2);
  EXPECT_EQ(Utils::ConvertToServerTypeName(copy.GetProperty(1)->type()), "ARR_INT");
}

TEST(UtilsIoTest, ThePropertyObjectIsKeptOnce) {
  auto speed = std::make_shared<PropertyData<float>>("speed", PropertyType::kPropertyFloat, 1.0f);
  auto same = std::make_shared<PropertyData<float>>("speed", PropertyType::kPropertyFloat, 1.0f);
  // Duplicates are found by object, not by content: the repeated pointer is dropped, while an
  // equal but separate property stays.
  PropertyDatas list({speed, speed, same});
  EXPECT_EQ(list.GetPropertyCount(), 2);
}

TEST(UtilsIoTest, PeekAndWriteAndJump) {
  const Bytes bytes = I32({42});
  BinaryReader r(bytes);
  EXPECT_EQ(Utils::PeekID(r), 42);
  EXPECT_EQ(Utils::PeekID(r), 42);
  EXPECT_EQ(r.Position(), 0u);

  BinaryWriter w;
  w.WriteI32(-1);
  w.WriteI32(-1);
  // After overwriting the first int the writer returns to the end, so the 9 lands at offset 8 and
  // not at 4.
  Utils::WriteAndJump(w, 0, std::int32_t{7});
  w.WriteU8(9);
  EXPECT_EQ(w.Data(), (Bytes{7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9}));
  // Eight bytes at offset 6 would run to 14, past the 9 present. Such a write is refused whole, so
  // the size stays 9.
  EXPECT_THROW(Utils::WriteAndJump(w, 6, std::int64_t{1}), platform::IndexError);
  EXPECT_THROW(Utils::WriteAndJump(w, -2, std::int32_t{1}), platform::IndexError);
  EXPECT_EQ(w.Data().size(), 9u);
}

TEST(UtilsIoTest, APropertyWhoseValueIsNotOfItsTagsTypeIsRefused) {
  PropertyDatas properties;
  // The tag says string but the object holds a float. Writing must notice this, because a cast by
  // tag would read the wrong type.
  properties.AddProperty(std::make_shared<PropertyData<float>>("speed", PropertyType::kPropertyString, 1.0f));
  BinaryWriter w;
  EXPECT_THROW(Utils::WriteProperties(w, properties), platform::FormatError);
}

TEST(UtilsIoTest, SerializableDictionaryChecksItsLists) {
  HRX::Map::MaterialSetting setting;
  setting.keys = {"a", "b", "c"};
  setting.values = {"x", "y"};
  // Caught by hand because the message, with both counts, is part of what is checked.
  try {
    setting.OnAfterDeserialize();
    FAIL() << "lists of different lengths were accepted";
  } catch (const platform::FormatError& e) {
    EXPECT_STREQ(e.what(),
                 "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
                 "serializable.");
  }
  setting.values.push_back("z");
  setting.OnAfterDeserialize();
  EXPECT_EQ(setting.at("c"), "z");
  // The entries live in the dictionary itself, so the cleared key list is refilled from it before
  // saving.
  setting.keys.clear();
  setting.OnBeforeSerialize();
  EXPECT_EQ(setting.keys.size(), 3u);
}

TEST(UtilsIoTest, ShuffleKeepsTheElements) {
  std::vector<int> empty;
  Utils::Shuffle(empty);
  std::vector<int> one{5};
  Utils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
  std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
  Utils::Shuffle(many);
  // The order after a shuffle is random, so both sides are compared sorted.
  std::sort(many.begin(), many.end());
  EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace

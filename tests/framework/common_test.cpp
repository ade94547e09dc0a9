// The shared utilities: names, text maps, angles, bits, Base64 vectors, times, ground points, the segment-circle
// crossing, hierarchy look-ups and the app restart.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "framework/utils/common.h"
#include "platform/android/android.h"
#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/core/memory_stream.h"
#include "platform/core/process.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/application.h"
#include "platform/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "support/client_test.h"
#include "support/step_until.h"

namespace HRX {
namespace {

using platform::Vector3;

using CommonTest = hrx::test::ClientTest;

// The numbers are exact, so nothing earlier in the same run may have asked for a name. The counter
// starts at 100000 and goes up by one with each of the two calls.
TEST_F(CommonTest, UniqueNamesCountFromTheStartOfEachRun) {
  EXPECT_EQ(Common::GetUniqueName("Item"), "Item_100000");
  EXPECT_EQ(Common::GetUniqueName("Item"), "Item_100001");
}

TEST_F(CommonTest, TextMapsSplitAndJoin) {
  // The piece "b" has no separator and is left out, and "c=3=x" keeps just the text between its
  // first and second '='. Spaces around keys and values are trimmed, so " d = 4 " becomes "d" and
  // "4".
  const auto map = Common::SplitStringStringMap("a=1;b;c=3=x; d = 4 ", ';', '=', true);
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.At("a"), "1");
  EXPECT_EQ(map.At("c"), "3");
  EXPECT_EQ(map.At("d"), "4");
  // A repeated key is an error; the later value does not silently win.
  EXPECT_THROW(Common::SplitStringStringMap("a=1;a=2", ';', '=', false), platform::DuplicateKey);

  // Spaces around a number are accepted even with the last argument false, while a key that is no
  // number fails the whole split.
  const auto ints = Common::SplitIntStringMap(" 7 =seven;8=eight", ';', '=', false);
  EXPECT_EQ(ints.At(7), "seven");
  EXPECT_THROW(Common::SplitIntStringMap("x=1", ';', '=', false), platform::FormatError);

  platform::OrderedMap<std::string, std::string> entries{{"a", "1"}, {"b", "2"}};
  EXPECT_EQ(Common::ConcatStringStringMap(entries, ';', '='), "a=1;b=2");
  EXPECT_EQ(Common::ConcatStringStringMap({}, ';', '='), "");
  EXPECT_EQ(Common::Concat({}, ","), "");
  EXPECT_EQ(Common::Concat({"one"}, ","), "one");
  EXPECT_EQ(Common::Concat({"a", "b", "c"}, ", "), "a, b, c");
  // One level of indent is four spaces. A missing element still takes its own line, with nothing
  // before the comma.
  EXPECT_EQ(Common::LogCollectionString({"x", std::nullopt}, 1), "    x,\n    ,\n");
  // The converter shapes the value alone; the key is printed as it is.
  EXPECT_EQ(Common::LogDictionaryString({{"k", "v"}}, 0, [](const std::string& v) { return "<" + v + ">"; }),
            "k = <v>,\n");
}

TEST_F(CommonTest, GenericCollectionOperations) {
  const std::vector<int> numbers{5, 2, 8, 1, 4};
  // The first number, 5, is odd, so "odd" comes before "even" although it sorts after it. Inside a
  // group the numbers keep their input order.
  const auto groups = Common::GroupList<std::string>(numbers, [](int n) { return n % 2 ? "odd" : "even"; });
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.begin()->first, "odd");  // keys in the order of their first element
  EXPECT_EQ(groups.begin()->second, (std::vector<int>{5, 1}));
  EXPECT_EQ(std::next(groups.begin())->second, (std::vector<int>{2, 8, 4}));

  std::map<std::string, int> dict;
  // The result tells whether the key was new, not whether the value was stored: the second call
  // returns false and still replaces 1 by 2.
  EXPECT_TRUE(Common::DictionarySet(dict, std::string("a"), 1));
  EXPECT_FALSE(Common::DictionarySet(dict, std::string("a"), 2));
  EXPECT_EQ(Common::TryGetDictionaryValue(dict, std::string("a"), 0), 2);
  EXPECT_EQ(Common::TryGetDictionaryValue(dict, std::string("b"), 7), 7);
  std::map<int, std::vector<int>> lists;
  // The same rule as for DictionarySet: true when the key's list had to be made, false when the
  // value was appended to a list already there.
  EXPECT_TRUE(Common::DictionaryListAdd(lists, 1, 10));
  EXPECT_FALSE(Common::DictionaryListAdd(lists, 1, 11));
  EXPECT_EQ(lists[1], (std::vector<int>{10, 11}));
  // One passing element is enough: 8 is the sole number above 7 and the result is true. An empty
  // list gives false, even with a test that accepts everything.
  EXPECT_TRUE(Common::ListTrueForEach(numbers, [](int n) { return n > 7; }));
  EXPECT_FALSE(Common::ListTrueForEach(std::vector<int>{}, [](int) { return true; }));

  enum class Colour { None = 0, Red = 1 };
  Colour colour = Colour::Red;
  // Names are matched, not numbers, so "1" fails although Red has that value. A failed parse also
  // overwrites the output with the zero value, so a caller cannot count on its old content.
  EXPECT_FALSE(Common::EnumTryParse("1", colour, {{"None", Colour::None}, {"Red", Colour::Red}}));
  EXPECT_EQ(colour, Colour::None);
  EXPECT_TRUE(Common::EnumTryParse("Red", colour, {{"None", Colour::None}, {"Red", Colour::Red}}));
  EXPECT_EQ(colour, Colour::Red);
}

TEST_F(CommonTest, PatternsReplaceEveryMatchAndScanTheFirst) {
  // A whole run of digits is one match, so "333" becomes a single "#".
  EXPECT_EQ(Common::StringReplace("a1b22c333", "[0-9]+", "#"), "a#b#c#");
  EXPECT_EQ(Common::StringReplace("key=value", "(\\w+)=(\\w+)", "$2=$1"), "value=key");
  // The result holds the capture groups of the first match, without the matched text itself; "5/9"
  // would match too but is not reached.
  EXPECT_EQ(Common::Scanf("hp 120/300 mp 5/9", "(\\d+)/(\\d+)"), (std::vector<std::string>{"120", "300"}));
  EXPECT_TRUE(Common::Scanf("no numbers", "(\\d+)").empty());
  EXPECT_EQ(Common::Scanf("\xE4\xBD\xA0\xE5\xA5\xBD 42", "(\\S+) (\\d+)"),
            (std::vector<std::string>{"\xE4\xBD\xA0\xE5\xA5\xBD", "42"}));
  // A malformed pattern surfaces as the platform's FormatError, so callers need not know which
  // regex library is underneath.
  EXPECT_THROW(Common::Scanf("x", "(unclosed"), platform::FormatError);
}

TEST_F(CommonTest, OnlyCharactersBeyondTheBasicPlaneAreIllegal) {
  // The four bytes F0 9F 98 80 are U+1F600, above U+FFFF. The accepted texts below need at most
  // three bytes for a character: two for Cyrillic, three for Chinese.
  EXPECT_TRUE(Common::IsStringIllegal("hi \xF0\x9F\x98\x80"));  // an emoji
  EXPECT_FALSE(Common::IsStringIllegal("plain Latin"));
  EXPECT_FALSE(Common::IsStringIllegal("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));  // Cyrillic
  EXPECT_FALSE(Common::IsStringIllegal("\xE4\xBD\xA0\xE5\xA5\xBD"));                          // Chinese
}

TEST_F(CommonTest, AnglesStepAlongTheShorterArc) {
  struct Case {
    float value, expected;
  };
  // Results lie from 0 up to but not including 360: -30 + 360 = 330, and two full turns, 720, come
  // back as 0. These values are exact in a float, so plain equality works.
  for (const Case c : {Case{-30, 330}, Case{720, 0}, Case{359.5f, 359.5f}}) {
    EXPECT_EQ(Common::SimplifyDegree_360(c.value), c.expected) << c.value;
  }
  // The result is the angle between -90 and 90 with the same sine, not a plain wrap: 100 gives 180
  // - 100 = 80, 200 gives 180 - 200 = -20, and 300 gives 300 - 360 = -60. Both ends of the range
  // occur.
  for (const Case c : {Case{100, 80}, Case{200, -20}, Case{300, -60}, Case{90, 90}, Case{270, -90}}) {
    EXPECT_EQ(Common::SimplifyDegree_90(c.value), c.expected) << c.value;
  }
  // From 350 to 10 the short way is 20 degrees up through 0. A step of 5 gives 355; a step of 30
  // is longer than the way left and stops on the target instead of passing it.
  EXPECT_EQ(Common::DegreeTowards(350, 10, 5), 355);
  EXPECT_EQ(Common::DegreeTowards(350, 10, 30), 10);
  EXPECT_EQ(Common::DegreeTowards(10, 20, 5), 15);
  // Here the short way leads down through 0, so 10 moves to 5 and not to 15.
  EXPECT_EQ(Common::DegreeTowards(10, 350, 5), 5);
  // The two bounds may come in either order, and a value equal to a bound is inside.
  EXPECT_TRUE(Common::IsClamp(5, 10, 0));
  EXPECT_TRUE(Common::IsClamp(10, 0, 10));
  EXPECT_FALSE(Common::IsClamp(11, 0, 10));
}

TEST_F(CommonTest, BitsRotateAndPackIntoColours) {
  // 0x81 is 1000 0001. Shifted left by one, the top bit returns at the bottom and gives 0000 0011;
  // shifted right, the bottom bit returns at the top and gives 1100 0000.
  EXPECT_EQ(Common::RecyclingShiftLeft(std::uint8_t{0x81}, 1), 0x03);
  EXPECT_EQ(Common::RecyclingShiftRight(std::uint8_t{0x81}, 1), 0xC0);
  // Counts outside 0 to 8 behave as shifts of 32-bit integers do (modulo 32), without undefined shifts.
  EXPECT_EQ(Common::RecyclingShiftLeft(std::uint8_t{0x81}, 8), 0x81);
  // A byte does not take its count modulo 8: 9 does not act like 1, which would give 0x03. The
  // bits are pushed out of the byte and none return.
  EXPECT_EQ(Common::RecyclingShiftLeft(std::uint8_t{0x81}, 9), 0x00);
  EXPECT_EQ(Common::RecyclingShiftRight(std::uint8_t{0x81}, -1), 0x00);
  // For 32-bit values the modulo fits the width, so 33 does act like 1.
  EXPECT_EQ(Common::RecyclingShiftLeft(0x80000001u, 33), 0x00000003u);
  EXPECT_EQ(Common::RecyclingShiftRight(0x80000001u, 1), 0xC0000000u);
  std::uint32_t b3, b2, b1, b0, packed;
  // The outputs run from the highest byte to the lowest.
  Common::UInt4Bit(0x12345678u, b3, b2, b1, b0);
  EXPECT_EQ((std::vector<std::uint32_t>{b3, b2, b1, b0}), (std::vector<std::uint32_t>{0x12, 0x34, 0x56, 0x78}));
  // Of 0x1234 just 0x34 is used; without the mask its upper bits would spill into the byte above.
  Common::Bit4UInt(0x12, 0x1234, 0x56, 0x78, packed);  // only the low byte of the last three counts
  EXPECT_EQ(packed, 0x12345678u);
  // The bytes are read in the order red, green, blue, alpha: FF, 00, 00, 80. The alpha byte 0x80
  // is 128, divided by 255.
  const platform::Color red = Common::ConverHex2RGBA(0xFF000080u);
  EXPECT_EQ(red.r, 1.0f);
  EXPECT_EQ(red.g, 0.0f);
  EXPECT_EQ(red.a, 128.0f / 255.0f);
}

TEST_F(CommonTest, Base64VectorsReadLittleEndianFloats) {
  // 1.0f, 2.0f, -0.5f as little-endian bytes, written out by hand: 00 00 80 3F  00 00 00 40  00 00 00 BF.
  EXPECT_EQ(Common::DecodeVec3Base64("AACAPwAAAEAAAAC/"), Vector3(1, 2, -0.5f));
  // The text holds four bytes, 00 00 80 3F, enough for x alone.
  EXPECT_EQ(Common::DecodeVec3Base64("AACAPw=="), Vector3(1, 0, 0));  // missing bytes count 0
  // Text that cannot be decoded gives the zero vector and no error, so a caller cannot tell it
  // from a real zero vector.
  EXPECT_EQ(Common::DecodeVec3Base64("not base64!"), Vector3(0, 0, 0));
  EXPECT_EQ(Common::DecodeVec3Base64("AACAPw"), Vector3(0, 0, 0));  // whole groups of four only
  // This decodes to 16 bytes, more than the 12 that three floats take. Too much data throws, while
  // too little is filled up with zeros.
  EXPECT_THROW(Common::DecodeVec3Base64("AACAPwAAAEAAAAC/AAAAAA=="), platform::Error);
}

TEST_F(CommonTest, TimesCountFromTheUnixEpoch) {
  // With the clock set by hand, the functions that read the present time can be compared exactly.
  Clock().SetUtcTicks(platform::DateTime(2024, 3, 2, 9, 5, 7, 500).Ticks());
  const std::int64_t ms = 1709370307500;
  EXPECT_EQ(Common::GetUtcTimestamp(), ms);
  EXPECT_EQ(Common::GetUtcTime(), ms);
  EXPECT_EQ(Common::GetTimeStamp(), "1709370308");  // 7.5 s rounds to the even 8
  // The overload that takes a time returns milliseconds as a number, while the one without
  // arguments returns whole seconds as text.
  EXPECT_EQ(Common::GetTimeStamp(platform::DateTime(2024, 3, 2, 9, 5, 7, 500)), ms);
  EXPECT_EQ(Common::GetFormatUTCTime(), "2024-03-02 09:05:07.500000");
  // The result is turned back to UTC before the comparison, so the test does not depend on the
  // time zone of the machine.
  EXPECT_EQ(Common::GetTimeByServerMillisecondsTime(ms).ToUniversalTime().Ticks(),
            platform::DateTime(2024, 3, 2, 9, 5, 7, 500).Ticks());
  EXPECT_EQ(Common::GetTimeByServerSecondsTime(0).ToUniversalTime().Ticks(), Common::UTC_1970_TICK);
  // The two conversions treat bad text differently: the one that returns a string throws, the
  // other falls back to the present time.
  EXPECT_THROW(Common::ConvertUnixTimeStampToDateTimeString("soon"), platform::FormatError);
  EXPECT_EQ(Common::ConvertUnixTimeStampToDateTime("soon").Ticks(), platform::DateTime::UtcNow().Ticks());
}

TEST_F(CommonTest, SegmentsCrossCirclesInTheGroundPlane) {
  // `count` is the number of crossings that lie on the segment itself; `first` and `second` are in
  // the order met from `from`, and a place without a crossing holds zeros.
  struct Case {
    Vector3 from, to;
    int count;
    Vector3 first, second;
  };
  // The circle has radius 5 around the origin. The second segment starts inside at x = 2, so it
  // crosses once, on the way out at x = 5. The third starts at x = 6 and moves away, so neither
  // crossing of its line lies on it.
  const Case cases[] = {
      {{-10, 0, 0}, {10, 0, 0}, 2, {-5, 0, 0}, {5, 0, 0}},
      {{2, 0, 0}, {10, 0, 0}, 1, {5, 0, 0}, {0, 0, 0}},
      {{6, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}},
      {{-10, 3, 5}, {10, 7, 5}, 2, {0, 0, 5}, {0, 0, 5}},  // a tangent: two equal points, y ignored
      {{1, 0, 1}, {1, 0, 1}, 0, {0, 0, 0}, {0, 0, 0}},     // no length
  };
  for (const auto& c : cases) {
    // The outputs start at 9 so that a call which left them untouched would fail the cases that
    // expect zeros.
    Vector3 a{9, 9, 9}, b{9, 9, 9};
    EXPECT_EQ(Common::LineInterCircle(c.from, c.to, {0, 0, 0}, 5, a, b), c.count);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, c.first, 1e-4f))) << a.x << "," << a.z;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b, c.second, 1e-4f))) << b.x << "," << b.z;
  }
}

TEST_F(CommonTest, ScreenPointsMeetTheGroundAndTheView) {
  auto& object = platform::SceneObject::Create("Camera");
  auto& camera = object.AddComponent<platform::Camera>();
  // Ten units up and ten back, tilted down by 45 degrees, the camera looks straight at the origin,
  // so the centre of the screen must meet the ground there.
  object.Transform().SetPosition({0, 10, -10});
  object.Transform().SetRotation(platform::Euler({45, 0, 0}));
  const platform::Rect pixels = camera.PixelRect();
  const Vector3 centre{pixels.width / 2, pixels.height / 2, 0};
  const Vector3 ground = Common::ScreenPointToWorldXZPlane(camera, centre, 0);
  EXPECT_NEAR(ground.x, 0, 1e-3);
  // The height is compared exactly because it is the plane that was asked for; x and z carry
  // rounding from the rotation.
  EXPECT_EQ(ground.y, 0);
  EXPECT_NEAR(ground.z, 0, 1e-3);
  EXPECT_TRUE(Common::IsInView({0, 0, 0}, &camera));
  // The point is (0, 10, -10) from the camera, whose forward direction is about (0, -0.71, 0.71);
  // the dot product is about -14, so it is behind.
  EXPECT_FALSE(Common::IsInView({0, 20, -20}, &camera));  // behind
  EXPECT_FALSE(Common::IsInView({0, 0, 0}, nullptr));
  // A half height of 5 makes the view 10 units tall. An offset of as many pixels as the view is
  // high is therefore 10 units, and the sign is reversed: the world offset runs against the pixel
  // offset.
  camera.orthographic = true;
  camera.orthographicSize = 5;
  const platform::Vector2 offset = Common::ConvertPixelOffsetToWorldOffset({pixels.height, 0}, camera);
  EXPECT_NEAR(offset.x, -10, 1e-4);
}

TEST_F(CommonTest, WorldPointsLandOnACanvasThroughTheCamera) {
  auto& eye = platform::SceneObject::Create("Camera");
  auto& camera = eye.AddComponent<platform::Camera>();
  auto& ui = platform::SceneObject::Create("Canvas", nullptr, platform::TransformKind::kUi);
  auto& canvas = ui.AddComponent<platform::Canvas>();
  const platform::Rect pixels = camera.PixelRect();
  // An overlay canvas at the origin: its local points are screen pixels.
  const platform::Vector2 point = Common::WorldToCanvasPoint(canvas, {0, 0, 10}, camera);
  // The camera has not been moved or turned and looks along +z, so a point straight ahead falls on
  // the centre of the screen.
  EXPECT_NEAR(point.x, pixels.width / 2, 1e-2);
  EXPECT_NEAR(point.y, pixels.height / 2, 1e-2);
}

TEST_F(CommonTest, HierarchyLookUpsFindByNameAndPath) {
  auto& root = platform::SceneObject::Create("Root");
  auto& panel = platform::SceneObject::Create("Panel", &root.Transform());
  auto& list = platform::SceneObject::Create("List", &panel.Transform());
  auto& item = platform::SceneObject::Create("Item", &list.Transform());
  // The inactive item shows which functions reach inactive objects: the look-ups below do, and so
  // does TraverseSetLayer, but SetLayer does not.
  item.SetActive(false);

  EXPECT_EQ(Common::FindTransformInChild(&root.Transform(), "Item"), &item.Transform());
  EXPECT_EQ(Common::FindObjInChild(&root, "List"), &list);
  EXPECT_EQ(Common::FindChildByPath(&root.Transform(), "Panel/List/Item", false), &item.Transform());
  // Without the last flag each name in the path must be a direct child of the one before, and Item
  // is below List, not Panel. With the flag a name may be found deeper down.
  EXPECT_EQ(Common::FindChildByPath(&root.Transform(), "Panel/Item", false), nullptr);
  EXPECT_EQ(Common::FindChildByPath(&root.Transform(), "Panel/Item", true), &item.Transform());
  EXPECT_EQ(Common::FindChildByPath(nullptr, "Panel", true), nullptr);
  // The given ancestor is left out of the path, so an object relative to itself has an empty path.
  // GetGameObjectHierarchyPath includes the topmost object.
  EXPECT_EQ(Common::GetHierarchyPath(item, &panel.Transform()), "List/Item");
  EXPECT_EQ(Common::GetHierarchyPath(item, &item.Transform()), "");
  EXPECT_EQ(Common::GetGameObjectHierarchyPath(item), "Root/Panel/List/Item");

  Common::SetLayer(&root, "UI", true);  // the inactive item keeps its layer
  EXPECT_EQ(list.Layer(), 5);
  EXPECT_EQ(item.Layer(), 0);
  // With the last flag false the children keep their layer: Panel is still on 5 from the call
  // before.
  Common::SetLayer(&root, "Water", false);
  EXPECT_EQ(root.Layer(), 4);
  EXPECT_EQ(panel.Layer(), 5);
  // The name is looked up before anything changes, so the root keeps layer 4 after the error.
  EXPECT_THROW(Common::SetLayer(&root, "No such layer", false), platform::MissingKey);
  EXPECT_EQ(root.Layer(), 4);
  Common::TraverseSetLayer(&panel, 7);
  EXPECT_EQ(item.Layer(), 7);
  EXPECT_EQ(root.Layer(), 4);
  EXPECT_EQ(Common::FindComponentInObjChild<platform::Camera>(&root, "List"), nullptr);
  // The children count as destroyed at once, with no frame in between, and the parent stays.
  Common::DestroyChildren(panel);
  EXPECT_TRUE(list.IsDestroyed());
  EXPECT_FALSE(panel.IsDestroyed());
}

TEST_F(CommonTest, StreamsCopyThroughASmallBuffer) {
  auto source = Common::String2Stream("\xE4\xBD\xA0 copied text");
  EXPECT_EQ(source->Position(), 0);
  platform::MemoryStream destination;
  // The text is 15 bytes long, so a 3-byte buffer has to be filled five times before the source
  // runs out.
  Common::CopyTo(*source, &destination, 3);
  const auto bytes = destination.ToArray();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xE4\xBD\xA0 copied text");
  // A null destination is a bad argument, while a closed one further down is reported as a
  // platform error.
  EXPECT_THROW(Common::CopyTo(*source, nullptr, 3), std::invalid_argument);
  destination.Close();
  EXPECT_THROW(Common::CopyTo(*source, &destination, 3), platform::Error);
}

TEST_F(CommonTest, TextFilesAreWrittenWithAMarkAndReadByTheirMark) {
  const std::string path = (DataFolder() / "note.txt").string();
  ASSERT_TRUE(Common::Write(path, "h\xC3\xA9"));
  // The raw bytes show the UTF-8 mark EF BB BF in front; ReadText takes it off again.
  EXPECT_EQ(platform::ReadFileText(path), "\xEF\xBB\xBFh\xC3\xA9");
  EXPECT_EQ(Common::ReadText(path), "h\xC3\xA9");

  struct Case {
    // Rows with zero bytes need the `s` suffix, because a plain literal would be cut at the first
    // zero when it becomes a string.
    std::string bytes;
    std::string text;
  };
  using namespace std::string_literals;
  // Text without a mark is read as UTF-8. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark
  // FF FE, so the longer one must be tried first. In the UTF-16 rows the units D83D DE00 join to
  // U+1F600. In the last row D83D has no partner and the final byte has no second half; each
  // becomes U+FFFD while the "h" between them survives.
  const Case cases[] = {
      {"plain \xC3\xA9", "plain \xC3\xA9"},
      {"\xFF\xFEh\0\xE9\0=\xD8\x00\xDE"s, "h\xC3\xA9\xF0\x9F\x98\x80"},  // UTF-16, low byte first
      {"\xFE\xFF\0h\0\xE9\xD8=\xDE\x00"s, "h\xC3\xA9\xF0\x9F\x98\x80"},  // UTF-16, high byte first
      {"\xFF\xFE\0\0h\0\0\0\x00\xF6\x01\0"s, "h\xF0\x9F\x98\x80"},    // UTF-32, low byte first
      {"\0\0\xFE\xFF\0\0\0h\0\x01\xF6\x00"s, "h\xF0\x9F\x98\x80"},    // UTF-32, high byte first
      {"\xFF\xFE=\xD8h\0x"s, "\xEF\xBF\xBDh\xEF\xBF\xBD"},             // a lone surrogate, an odd byte
  };
  for (const Case& c : cases) {
    // The bytes go to disk as they are. Common::Write would put its UTF-8 mark in front and hide
    // the mark under test.
    ASSERT_TRUE(platform::WriteFileAtomic(path, std::string_view(c.bytes)));
    EXPECT_EQ(Common::ReadText(path), c.text) << c.text;
  }
  // A file that does not exist reads as empty text and raises no error.
  EXPECT_EQ(Common::ReadText((DataFolder() / "none.txt").string()), "");
}

TEST_F(CommonTest, MaterialsAreReplacedBelowTheRootOnly) {
  auto& root = platform::SceneObject::Create("Root");
  auto& child = platform::SceneObject::Create("Child", &root.Transform());
  auto& grandchild = platform::SceneObject::Create("Grandchild", &child.Transform());
  auto& org = platform::AssetStore::Make<platform::Material>("org");
  auto& other = platform::AssetStore::Make<platform::Material>("other");
  auto& fresh = platform::AssetStore::Make<platform::Material>("fresh");
  auto& own = root.AddComponent<platform::MeshRenderer>();
  auto& a = child.AddComponent<platform::MeshRenderer>();
  auto& b = grandchild.AddComponent<platform::MeshRenderer>();
  // The root's renderer uses the same material as the child's, so a replacement that included the
  // root would show.
  own.material = platform::Handle<platform::Material>(&org);
  a.material = platform::Handle<platform::Material>(&org);
  b.material = platform::Handle<platform::Material>(&other);
  // Given two materials, the call swaps just the renderers that use the first one, at whatever
  // depth; the grandchild uses another and is left alone.
  Common::ReplaceMaterial(root.Transform(), &org, &fresh);
  EXPECT_EQ(own.material.Get(), &org);
  EXPECT_EQ(a.material.Get(), &fresh);
  EXPECT_EQ(b.material.Get(), &other);
  // Given one material, it is put on the renderers below the root regardless of what they had.
  Common::ReplaceMaterial(root.Transform(), &org);
  EXPECT_EQ(a.material.Get(), &org);
  EXPECT_EQ(b.material.Get(), &org);
}

TEST_F(CommonTest, BattleLogLinesCloseAndReopenTheirColourTag) {
  auto& object = platform::SceneObject::Create("Battle log", nullptr, platform::TransformKind::kUi);
  auto& text = object.AddComponent<platform::Text>();
  platform::TextSettings settings;
  settings.fontSize = text.fontSize;
  settings.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  // The width of one character is measured with the text's own font size and no wrapping, so the
  // widths below do not depend on the metrics of a particular font.
  const float advance = platform::LayoutText("a", settings).preferredSize.x;
  ASSERT_GT(advance, 1);
  auto* rect = dynamic_cast<platform::UiRect*>(&object.Transform());
  // Five characters fit and a sixth does not; the spare half keeps rounding from changing that.
  // Ten characters make two lines of five, the tags take up no width, and each line gets a
  // complete pair of tags.
  rect->SetSizeDelta({advance * 5.5f, 20});
  EXPECT_EQ(Common::SplitBattleLogText(text, "<color=#f00>aaaaaaaaaa</color>"),
            (std::vector<std::string>{"<color=#f00>aaaaa</color>", "<color=#f00>aaaaa</color>"}));
  EXPECT_EQ(Common::SplitBattleLogText(text, "aaa"), std::vector<std::string>{"aaa"});

  rect->SetSizeDelta({advance / 2, 20});  // narrower than one character
  // The first character already overflows, which closes an empty line before it. After that each
  // line takes one character even though it is too wide, so the split still moves forward and
  // ends.
  EXPECT_EQ(Common::SplitBattleLogText(text, "aaa"), (std::vector<std::string>{"", "a", "a", "a"}));
}

TEST_F(CommonTest, TheFirstActiveAnimatorPlaysTheState) {
  auto& root = platform::SceneObject::Create("Unit");
  auto& hidden = platform::SceneObject::Create("Hidden", &root.Transform());
  auto& shown = platform::SceneObject::Create("Shown", &root.Transform());
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("attack.anim");
  // Without an animator below the object, or without an object, the result is false and nothing
  // throws.
  EXPECT_FALSE(Common::TryPlayGameObjectAni(&root, "Attack"));
  EXPECT_FALSE(Common::TryPlayGameObjectAni(nullptr, "Attack"));
  auto& skipped = hidden.AddComponent<platform::Animator>();
  // Hidden comes before Shown among the children, so its animator would be found first if inactive
  // objects were not passed over.
  hidden.SetActive(false);
  auto& animator = shown.AddComponent<platform::Animator>();
  for (auto* a : {&skipped, &animator}) a->AddState("Attack", clip);
  EXPECT_TRUE(Common::TryPlayGameObjectAni(&root, "Attack"));
  EXPECT_TRUE(animator.IsPlayingAnimation("Attack"));
  EXPECT_FALSE(skipped.IsPlayingAnimation("Attack"));
  EXPECT_TRUE(Common::TryPlayGameObjectAni(&root, "Missing"));  // an animator is there, whatever its states
}

TEST_F(CommonTest, RestartNeedsTheActivity) {
  bool quit = false;
  // The flag shows that the restart fails before it tells the application to quit; otherwise the
  // client would close with nothing to start it again.
  platform::Application::Quitting().Add([&quit] { quit = true; });
  EXPECT_THROW(Common::RestartApp(), platform::Error);  // no activity has started
  EXPECT_FALSE(quit);
}

TEST_F(CommonTest, RestartLaunchesTheAppAgainAndEndsThisProcess) {
  platform::android::PlayerClass::StartActivity("com.example.game");
  const auto marker = DataFolder() / "relaunched.txt";
  // A shell command stands in for the app and leaves a file behind, which makes the relaunch
  // visible to the test.
  platform::Process::SetLaunchCommand({"/bin/sh", "-c", "echo again > '" + marker.string() + "'"});
  // EXPECT_EXIT runs the call in a child process, so the SIGKILL ends that child and not the test.
  // Variables changed there would be lost, which is why the marker is a file.
  EXPECT_EXIT(Common::RestartApp(), testing::KilledBySignal(SIGKILL), "");
  // The launch comes about a second later, from outside the ended process.
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(hrx::test::PollUntil([&marker] { return std::filesystem::exists(marker); }));
  // The launch command belongs to the process and would otherwise carry over into later tests.
  platform::Process::SetLaunchCommand({});
}

}  // namespace
}  // namespace HRX

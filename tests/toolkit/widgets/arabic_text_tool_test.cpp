// Right-to-left conversion against display-order texts written out by hand. Arabic letters are written by code point
// so that the expected order is plain to see: S L A M is the word "salam" in logical order, M A L S its display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/console.h"
#include "toolkit/widgets/arabic_text_tool.h"

namespace ArabicTool::Scripts {
namespace {

using Text = std::u16string;

// Logical order (as typed) and display order (as a left-to-right renderer must receive it).
const Text kSalam = u"\u0633\u0644\u0627\u0645";  // seen, lam, alef, meem
const Text kSalamShown = u"\u0645\u0627\u0644\u0633";
const Text kArabi = u"\u0639\u0631\u0628\u064A";  // ain, reh, beh, yeh
const Text kArabiShown = u"\u064A\u0628\u0631\u0639";

std::uint64_t Errors() { return platform::Console::Count(platform::LogType::kError); }

TEST(ArabicTextToolTest, RightToLeftLinesComeOutInDisplayOrder) {
  struct Case {
    const char* what;
    Text input;
    Text expected;
  };
  const Case cases[] = {
      {"a word", kSalam, kSalamShown},
      {"two words: the space joins the Arabic run", kSalam + u" " + kArabi, kArabiShown + u" " + kSalamShown},
      {"a Latin word keeps its order and moves as a whole", kSalam + u" hello " + kArabi,
       kArabiShown + u" hello " + kSalamShown},
      {"digits", kSalam + u" 123", u"123 " + kSalamShown},
      {"brackets around Arabic are mirrored with it", u"(" + kSalam + u")", u"(" + kSalamShown + u")"},
      {"brackets around a Latin word stay", kSalam + u" (hello)", u"(hello) " + kSalamShown},
      {"a bracket left open is re-paired", kSalam + u" hello)", u"(hello " + kSalamShown},
      {"a closing period moves to the front of its Latin run", kSalam + u" hello.", u". hello " + kSalamShown},
      {"tags on one line stay nested", u"<b>" + kSalam + u"</b>", u"<b>" + kSalamShown + u"</b>"},
      {"a colour around an Arabic word, then Latin", u"<color=#FF0000>" + kSalam + u"</color> hello",
       u"hello <color=#FF0000>" + kSalamShown + u"</color>"},
      {"a start tag left open is closed on its line", u"<b>" + kSalam, u"<b>" + kSalamShown + u"</b>"},
      {"a stray '>' before a tag", kSalam + u" a>b <i>" + kArabi + u"</i>",
       u"<i>" + kArabiShown + u"</i> a>b " + kSalamShown},
      {"white space after a Latin run stays between it and a tagged word", u"hello <b>" + kSalam + u"</b>",
       u"<b>" + kSalamShown + u"</b> hello"},
      {"an empty line stays, with its line feed", kSalam + u"\n\n" + kArabi, kSalamShown + u"\n\n" + kArabiShown},
      {"Latin alone", u"hello world", u"hello world"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArabicTextTool::ReverseOnly(c.input), c.expected) << c.what;
  }
}

TEST(ArabicTextToolTest, TagsThatCrossLineEndsAreClosedAndReopened) {
  EXPECT_EQ(ArabicTextTool::ReverseOnly(u"<b>" + kSalam + u"\n" + kArabi + u"</b>"),
            u"<b>" + kSalamShown + u"</b>\n<b>" + kArabiShown + u"</b>");
  std::vector<Text> lines = {u"<b>one", u"two", u"three</b><i>x</i>"};
  ArabicTextTool::PreDealTag(lines);
  EXPECT_EQ(lines, (std::vector<Text>{u"<b>one</b>", u"<b>two</b>", u"<b>three</b><i>x</i>"}));

  // A long start tag put back in front of its line does not make the search find the same end tag again.
  lines = {u"<color=#00FF00>a", u"b</color></b>"};
  const auto before = Errors();
  ArabicTextTool::PreDealTag(lines);
  EXPECT_EQ(lines, (std::vector<Text>{u"<color=#00FF00>a</color>", u"<color=#00FF00>b</color></b>"}));
  EXPECT_EQ(Errors(), before + 1);  // only the stray </b>
}

TEST(ArabicTextToolTest, WrappedLinesAreCutByTheGivenLengths) {
  const Text text = kSalam + u" " + kArabi + u" hello";
  std::vector<int> lengths = {4, 11};
  EXPECT_EQ(ArabicTextTool::Reverse(text, lengths, true), kSalamShown + u"\nhello " + kArabiShown + u" ");

  // Lengths past the end: reported once, the rest of the text is the last line.
  lengths = {2, 2, 5, 3};
  auto before = Errors();
  EXPECT_EQ(ArabicTextTool::Reverse(kSalam, lengths, true), u"\u0644\u0633\n\u0645\u0627\n");
  EXPECT_EQ(Errors(), before + 1);
  // Text past the lengths belongs to no line.
  lengths = {2};
  EXPECT_EQ(ArabicTextTool::Reverse(kSalam, lengths, true), u"\u0644\u0633");
  lengths = {};
  EXPECT_EQ(ArabicTextTool::Reverse(kSalam, lengths, true), u"");
  lengths = {-3, 4};
  EXPECT_EQ(ArabicTextTool::Reverse(kSalam, lengths, true), u"\n" + kSalamShown);
}

TEST(ArabicTextToolTest, LeftToRightLinesReverseOnlyArabicAndMoveATrailingNumber) {
  std::vector<int> lengths = {8};
  // Word, space, "12." becomes word, space, ".", "12".
  EXPECT_EQ(ArabicTextTool::Reverse(kSalam + u" 12.", lengths, false), kSalamShown + u" .12");
  EXPECT_EQ(ArabicTextTool::DealSpacialLine(u"abc 12."), u"abc 12.");  // not after Arabic
  EXPECT_EQ(ArabicTextTool::DealSpacialLine(kSalam + u"12.  "), kSalam + u"  .12");
  EXPECT_EQ(ArabicTextTool::DealSpacialLine(u"."), u".");
}

TEST(ArabicTextToolTest, PairingMendsOneOpenBracketAndMovesAFullwidthComma) {
  const std::pair<Text, Text> cases[] = {
      {u"(abc", u"abc)"},         {u"abc)", u"(abc"},         {u"\uFF08abc", u"abc\uFF09"},
      {u"abc\uFF09", u"\uFF08abc"}, {u"[abc", u"abc]"},         {u"abc]", u"[abc"},
      {u"(a)", u"(a)"},           {u" (a) ", u"(a)"},         {u"\uFF0Cabc", u"abc\uFF0C"},
      {u"abc\uFF0C", u"\uFF0Cabc"}, {u"   ", u"   "},           {u"", u""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ArabicTextTool::Pairing(input), expected);
}

TEST(ArabicTextToolTest, FindNextTagSkipsUnknownTagsAndStrayBrackets) {
  TagSt tag;
  TagType type = TAG_TYPE_UNKNOW;
  ASSERT_TRUE(ArabicTextTool::FindNextTag(u"x>y<u>z</b>", 0, tag, type));
  EXPECT_EQ(type, TAG_TYPE_END);
  EXPECT_EQ(tag.start, u"<b>");
  EXPECT_EQ(tag.end, u"</b>");
  EXPECT_EQ(tag.pos, 7);
  EXPECT_EQ(tag.len, 4);
  ASSERT_TRUE(ArabicTextTool::FindNextTag(u"<size=40>a", 0, tag, type));
  EXPECT_EQ(type, TAG_TYPE_START);
  EXPECT_EQ(tag.start, u"<size=40>");
  EXPECT_EQ(tag.end, u"</size>");
  EXPECT_FALSE(ArabicTextTool::FindNextTag(u"<b", 0, tag, type));
  EXPECT_FALSE(ArabicTextTool::FindNextTag(u"<b>", 3, tag, type));
  EXPECT_EQ(ArabicTextTool::GenerateSectionList(u"a<b>c<x>d</b"),
            (std::vector<Text>{u"a", u"<b>", u"c<x>d</b"}));
}

TEST(ArabicTextToolTest, ConvertShapesArabicLettersAndAnswersNothingWithout) {
  EXPECT_EQ(ArabicTextTool::Convert(Text(u"hello")), u"");
  EXPECT_EQ(ArabicTextTool::Convert(Text()), u"");
  // ain initial, reh final, beh initial, yeh final; the Latin word between is kept.
  EXPECT_EQ(ArabicTextTool::Convert(kArabi + u" ok " + kArabi),
            u"\uFECB\uFEAE\uFE91\uFEF2 ok \uFECB\uFEAE\uFE91\uFEF2");
  EXPECT_EQ(ArabicTextTool::Convert(std::string("\xD8\xB9")), "\xEF\xBB\x89");  // a lone ain: isolated form
  EXPECT_TRUE(ArabicTextTool::HasArabicChar(u"a\uFEFF"));
  EXPECT_FALSE(ArabicTextTool::HasArabicChar(u"a\u05D0"));
}

TEST(ArabicTextToolTest, BadInputGivesAText) {
  const Text inputs[] = {
      u"</b></i>" + kSalam,  u"<b><i>" + kSalam + u"</b>", u"<color=" + kSalam, u"\xD800" + kSalam + u"\xDC00",
      Text(1, u'\0') + kSalam, u"<b>\n</b>\n<b>",           u"\n\n\n",          u"<size=>>>" + kSalam + u"<<<",
  };
  for (const Text& input : inputs) {
    const Text out = ArabicTextTool::ReverseOnly(input);
    EXPECT_LE(out.size(), input.size() * 4 + 64);
  }
  EXPECT_EQ(ArabicTextTool::ReverseOnly(std::string("\xFF\xFE")), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ArabicTool::Scripts

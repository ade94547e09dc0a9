#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/console.h"
#include "platform/text/text_layout.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace hrx::test {
namespace {

using platform::LayoutText;
using platform::TextSettings;

TextSettings Box(float w, float h, int size = 20) {
  TextSettings s;
  s.fontSize = size;
  s.boxSize = {w, h};
  return s;
}

// The leftmost x of the glyphs drawing characters [first, last].
float LeftOf(const platform::TextLayout& layout, int first, int last) {
  float x = 1e9f;
  for (const auto& g : layout.glyphs) {
    if (g.index >= first && g.index <= last) x = std::min(x, g.rect.x);
  }
  return x;
}

class TextTest : public GfxTest {};

TEST_F(TextTest, WrapsAtWordsWithinTheBoxWidth) {
  const auto layout = LayoutText("the quick brown fox jumps over the lazy dog", Box(120, 400));
  ASSERT_GT(layout.lineCount, 2);
  for (const auto& line : layout.lines) EXPECT_LE(line.width, 120.5f);
  // Lines break between words: each one after the first starts at a letter that follows a space.
  const std::string text = "the quick brown fox jumps over the lazy dog";
  for (std::size_t i = 1; i < layout.lines.size(); ++i) EXPECT_EQ(text[std::size_t(layout.lines[i].start) - 1], ' ');
  EXPECT_EQ(layout.visibleCharacterCount, int(text.size()));
  // Unwrapped it is one line, as wide as the preferred width.
  const auto wide = LayoutText(text, Box(2000, 400));
  EXPECT_EQ(wide.lineCount, 1);
  EXPECT_NEAR(wide.lines[0].width, layout.preferredSize.x, 0.5f);
}

TEST_F(TextTest, ChineseBreaksBetweenAnyTwoCharacters) {
  // Six characters of 20 pixels in a box of 50: two a line, never a line that starts with the full-width comma.
  const std::string text = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xE4\xBA\xBA";
  const auto layout = LayoutText(text, Box(50, 400));
  ASSERT_GE(layout.lineCount, 3);
  for (const auto& line : layout.lines) {
    EXPECT_LE(line.width, 50.5f);
    EXPECT_NE(line.start, 2);
  }
}

TEST_F(TextTest, LongWordIsCutBetweenCharactersAndLineFeedsBreak) {
  const auto layout = LayoutText("abcdefghijklmnopqrstuvwxyz\nend", Box(60, 400));
  ASSERT_GE(layout.lineCount, 3);
  for (const auto& line : layout.lines) EXPECT_LE(line.width, 60.5f);
  EXPECT_EQ(layout.lines.back().start, 27);
  EXPECT_EQ(layout.lines.back().length, 3);
}

TEST_F(TextTest, LinesThatDoNotFitAreCutAndNotCountedVisible) {
  // Ten characters a line.
  const std::string text = "aaaa bbbb cccc dddd eeee ffff";
  auto settings = Box(1000, 0);
  const float lineHeight = LayoutText("a", settings).lineHeight;
  settings = Box(LayoutText("aaaa bbbb", Box(1000, 100)).lines[0].width + 1, lineHeight * 2 + 1);
  const auto layout = LayoutText(text, settings);
  EXPECT_EQ(layout.lineCount, 3);
  EXPECT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.visibleCharacterCount, 20);
  EXPECT_EQ(layout.characterCount, int(text.size()));
  settings.verticalOverflow = platform::VerticalWrap::kOverflow;
  EXPECT_EQ(LayoutText(text, settings).visibleCharacterCount, int(text.size()));
}

TEST_F(TextTest, RightToLeftRunsAreShownInDisplayOrder) {
  // "abc " then an Arabic word of five letters (characters 4 to 8).
  const std::string text = "abc \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
  const auto shown = LayoutText(text, Box(1000, 100));
  EXPECT_LT(LeftOf(shown, 0, 2), LeftOf(shown, 4, 8));
  // Inside the Arabic word the first letter is the rightmost.
  EXPECT_GT(LeftOf(shown, 4, 4), LeftOf(shown, 8, 8));
  auto asGiven = Box(1000, 100);
  asGiven.bidirectional = false;
  const auto plain = LayoutText(text, asGiven);
  EXPECT_LT(LeftOf(plain, 4, 4), LeftOf(plain, 8, 8));
}

TEST_F(TextTest, ParagraphThatStartsRightToLeftIsOrderedFromTheRight) {
  // An Arabic word, then "42": the number sits left of the word.
  const std::string text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 42";
  const auto layout = LayoutText(text, Box(1000, 100));
  EXPECT_LT(LeftOf(layout, 6, 7), LeftOf(layout, 0, 4));
  EXPECT_LT(LeftOf(layout, 6, 6), LeftOf(layout, 7, 7));  // digits keep their own order
}

TEST_F(TextTest, CharactersTheFontLacksComeFromItsFallbacks) {
  const auto layout = LayoutText("\xE4\xBD\xA0\xE5\xA5\xBD", Box(1000, 100));  // two Chinese characters
  ASSERT_EQ(layout.glyphs.size(), 2u);
  EXPECT_GT(layout.glyphs[0].rect.width, 10);
  EXPECT_GT(layout.glyphs[1].rect.x, layout.glyphs[0].rect.x);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBox) {
  struct Case {
    platform::TextAnchor anchor;
    float left;    // expected left edge of the line
    float bottom;  // expected bottom of the text block, roughly
  };
  auto settings = Box(300, 200);
  const auto probe = LayoutText("Wide", settings);
  const float w = probe.lines[0].width;
  const float h = probe.lineHeight;
  const Case cases[] = {{platform::TextAnchor::kUpperLeft, 0, 200 - h},
                        {platform::TextAnchor::kMiddleCenter, (300 - w) / 2, (200 - h) / 2},
                        {platform::TextAnchor::kLowerRight, 300 - w, 0}};
  for (const Case& c : cases) {
    settings.alignment = c.anchor;
    const auto layout = LayoutText("Wide", settings);
    EXPECT_NEAR(LeftOf(layout, 0, 3), c.left, 4) << int(c.anchor);
    // The baseline sits one ascender above the block's bottom, less than a line height.
    EXPECT_GT(layout.lines[0].baseline, c.bottom);
    EXPECT_LT(layout.lines[0].baseline, c.bottom + h);
  }
}

TextSettings Rich(float w, float h, int size = 20) {
  TextSettings s = Box(w, h, size);
  s.richText = true;
  return s;
}

const platform::PlacedGlyph* GlyphOf(const platform::TextLayout& layout, int index) {
  for (const auto& g : layout.glyphs) {
    if (g.index == index) return &g;
  }
  return nullptr;
}

TEST_F(TextTest, TagsStyleWhatTheyEncloseAndKeepTheirIndices) {
  // a <b>bc</b> d: the tags draw nothing and the letters keep their places in the text.
  const std::string text = "a<b>bc</b>d";
  const auto rich = LayoutText(text, Rich(1000, 100));
  std::vector<int> indices;
  for (const auto& g : rich.glyphs) indices.push_back(g.index);
  EXPECT_EQ(indices, (std::vector<int>{0, 4, 5, 10}));
  EXPECT_EQ(rich.characterCount, int(text.size()));
  EXPECT_EQ(rich.visibleCharacterCount, int(text.size()));
  // Without rich text the tags are letters like any other.
  EXPECT_EQ(LayoutText(text, Box(1000, 100)).glyphs.size(), text.size());

  // Bold is wider and heavier; italic leans; size and colour are their own.
  const auto plain = LayoutText("Hill", Rich(1000, 100));
  const auto bold = LayoutText("<b>Hill</b>", Rich(1000, 100));
  const auto italic = LayoutText("<i>Hill</i>", Rich(1000, 100));
  const auto big = LayoutText("<size=40>Hill</size>", Rich(1000, 100));
  EXPECT_GT(bold.lines[0].width, plain.lines[0].width);
  EXPECT_GT(GlyphOf(bold, 6)->rect.width, GlyphOf(plain, 3)->rect.width);
  EXPECT_GT(GlyphOf(italic, 6)->rect.width, GlyphOf(plain, 3)->rect.width);  // a slanted "l" takes more room
  EXPECT_NEAR(italic.lines[0].width, plain.lines[0].width, 0.5f);
  EXPECT_GT(GlyphOf(big, 12)->rect.height, 1.6f * GlyphOf(plain, 3)->rect.height);
  EXPECT_FALSE(plain.glyphs[0].colored);

  const auto colored =
      LayoutText("<color=#FF8000>a<color=blue>b</color>c</color>d<color=#0f08>e</color>", Rich(1000, 100));
  struct Expect {
    int index;
    bool colored;
    platform::Color32 color;
  };
  const Expect expected[] = {{15, true, {255, 128, 0, 255}},
                             {28, true, {0, 0, 255, 255}},
                             {37, true, {255, 128, 0, 255}},
                             {46, false, {255, 255, 255, 255}},
                             {60, true, {0, 255, 0, 136}}};
  for (const Expect& e : expected) {
    const auto* g = GlyphOf(colored, e.index);
    ASSERT_NE(g, nullptr) << e.index;
    EXPECT_EQ(g->colored, e.colored) << e.index;
    if (e.colored) EXPECT_EQ(g->color, e.color) << e.index;
  }
}

TEST_F(TextTest, MalformedUnclosedAndCrossedTagsAreDrawnAsTyped) {
  struct Case {
    const char* text;
    std::size_t drawn;  // glyphs
  };
  const Case cases[] = {
      {"<b>x", 4},                   // never closed
      {"x</b>", 5},                  // never opened
      {"<b><i>x</b></i>", 8},        // </b> crosses the open <i>: <b> and </b> stay, <i>x</i> styles
      {"<color=#zz>x</color>", 20},  // a colour that is none
      {"<color=>x</color>", 17},     //
      {"<size=>x</size>", 15},       // a size that is none
      {"<size=0>x</size>", 16},      //
      {"<u>x</u>", 8},               // a tag the layout does not know
      {"<b x</b>", 7},               // no ">" for the first "<": one tag at the end, never opened
      {"<<b>x</b>>", 3},             // stray brackets around a good pair
  };
  for (const Case& c : cases) {
    const auto layout = LayoutText(c.text, Rich(2000, 100));
    EXPECT_EQ(layout.glyphs.size(), c.drawn) << c.text;
    EXPECT_EQ(layout.characterCount, int(std::string_view(c.text).size())) << c.text;
  }
}

TEST_F(TextTest, LineRecordsOfDisplayOrderTextCountTheTags) {
  // Four words a line; a start tag at a break opens the next line, an end tag closes the line before.
  const std::string text = "aaaa bbbb <color=red>cccc</color> <b>dddd eeee</b> ffff";
  auto settings = Rich(1000, 400);
  settings.bidirectional = false;
  settings.boxSize.x = LayoutText("aaaa bbbb", settings).lines[0].width + 2;
  const auto layout = LayoutText(text, settings);
  ASSERT_EQ(layout.lines.size(), 3u);
  const int starts[] = {0, int(text.find("<color")), int(text.find("eeee"))};
  int total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(layout.lines[i].start, starts[i]) << i;
    total += layout.lines[i].length;
  }
  EXPECT_EQ(total, int(text.size()));
  // A taller size on one line pushes the next one down further.
  const auto even = LayoutText("one\ntwo\nthree", Rich(1000, 400));
  const auto tall = LayoutText("one\n<size=40>two</size>\nthree", Rich(1000, 400));
  EXPECT_GT(tall.lines[0].baseline - tall.lines[1].baseline, even.lines[0].baseline - even.lines[1].baseline + 10);
  EXPECT_GT(tall.preferredSize.y, even.preferredSize.y + 10);
}

TEST_F(TextTest, AQuadTakesABlankBoxAndEveryCharacterHasACursor) {
  // "Hi <quad size=24 width=1.5 />!": the quad is one box 36 x 24 at the "<" (index 3), and "!" follows it.
  const std::string text = "Hi <quad size=24 width=1.5 />!";
  const auto layout = LayoutText(text, Rich(1000, 100));
  const auto* quad = GlyphOf(layout, 3);
  ASSERT_NE(quad, nullptr);
  EXPECT_TRUE(quad->quad);
  EXPECT_FLOAT_EQ(quad->rect.width, 36);
  EXPECT_FLOAT_EQ(quad->rect.height, 24);
  const int bang = int(text.size()) - 1;
  ASSERT_EQ(layout.characters.size(), text.size());
  EXPECT_NEAR(layout.characters[std::size_t(bang)].cursorPos.x, layout.characters[3].cursorPos.x + 36, 0.01f);
  // The tag's other characters take no room and stand where the quad ends.
  EXPECT_FLOAT_EQ(layout.characters[10].charWidth, 0);
  EXPECT_NEAR(layout.characters[10].cursorPos.x, layout.characters[std::size_t(bang)].cursorPos.x, 0.01f);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_GT(layout.characters[i].cursorPos.x, layout.characters[i - 1].cursorPos.x);
  }
  // Malformed quads are drawn as typed.
  for (const char* bad : {"<quad size=24 width=1 >", "<quad width=1 />", "<quad size=-3 />", "<quad size=99999999 />",
                          "<quad size=2 colour=1 />"}) {
    const auto plain = LayoutText(bad, Rich(1000, 100));
    for (const auto& g : plain.glyphs) EXPECT_FALSE(g.quad) << bad;
    EXPECT_NE(GlyphOf(plain, 1), nullptr) << bad;  // the "q" is drawn
  }
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits) {
  const std::string text = "the quick brown fox jumps over the lazy dog";
  auto settings = Box(160, 90);
  settings.bestFit = true;
  settings.minSize = 8;
  settings.maxSize = 60;
  const auto layout = LayoutText(text, settings);
  EXPECT_GT(layout.fontSize, 8);
  EXPECT_LT(layout.fontSize, 60);
  EXPECT_LE(layout.preferredSize.y, 90.5f);
  EXPECT_EQ(layout.visibleCharacterCount, int(text.size()));
  // One size more no longer fits.
  auto larger = settings;
  larger.bestFit = false;
  larger.fontSize = layout.fontSize + 1;
  EXPECT_GT(LayoutText(text, larger).preferredSize.y, 90.5f);
  // A word takes the largest size; a text that fits at no size takes the smallest.
  EXPECT_EQ(LayoutText("Go", settings).fontSize, 60);
  settings.boxSize = {20, 10};
  EXPECT_EQ(LayoutText(text, settings).fontSize, 8);
  // Without best fit the size is the font size.
  EXPECT_EQ(LayoutText(text, Box(160, 90, 17)).fontSize, 17);
}

class TextWidgetTest : public UiTest {
 protected:
  // Counts the pixels brighter than the background inside and outside `box`, over the area around it.
  std::pair<int, int> InkInAndOut(platform::Rect box) {
    int in = 0;
    int out = 0;
    for (int y = int(box.y) - 20; y < int(box.yMax()) + 20; ++y) {
      for (int x = int(box.x) - 20; x < int(box.xMax()) + 20; ++x) {
        if (Pixel(x, y).r < 100) continue;
        (box.Contains({x + 0.5f, y + 0.5f}) ? in : out)++;
      }
    }
    return {in, out};
  }
};

TEST_F(TextWidgetTest, TextOfEachScriptDrawsInItsBox) {
  struct Case {
    const char* script;
    const char* text;
  };
  const Case cases[] = {
      {"Latin", "Hello, world: the quick brown fox"},
      {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85"},
      {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xE6\xAC\xA2\xE8\xBF\x8E"},
  };
  for (const Case& c : cases) {
    auto& o = Element(c.script, {{0, 0}, {0, 0}, {40, 200}, {200, 80}, {0, 0}});
    auto& text = o.AddComponent<platform::Text>();
    text.text = c.text;
    text.fontSize = 24;
    Draw();
    Keep(std::string("text_") + c.script);
    const auto [in, out] = InkInAndOut({40, 200, 200, 80});
    EXPECT_GT(in, 150) << c.script;
    EXPECT_EQ(out, 0) << c.script;
    platform::SceneObject::Destroy(&o);
  }
}

TEST_F(TextWidgetTest, RichTextDrawsItsColoursSizesAndWeights) {
  auto& o = Element("Label", {{0, 0}, {0, 0}, {20, 200}, {280, 120}, {0, 0}});
  auto& text = o.AddComponent<platform::Text>();
  text.text = "<color=#FF3030>Red</color> and <b>bold</b>,\n<i>leaning</i> <size=36>big</size>";
  text.fontSize = 22;
  Draw();
  Keep("text_rich");
  int red = 0;
  int white = 0;
  for (int y = 200; y < 320; ++y) {
    for (int x = 20; x < 300; ++x) {
      const auto p = Pixel(x, y);
      if (p.r > 200 && p.g < 90) ++red;
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  }
  EXPECT_GT(red, 40);
  EXPECT_GT(white, 200);
  // The tags themselves draw nothing: no "<" glyph is laid out.
  for (const auto& g : text.Layout().glyphs) EXPECT_NE(text.text[std::size_t(g.index)], '<');
}

TEST_F(TextWidgetTest, DamagedFontLogsAnErrorAndDrawsWithTheDefault) {
  const std::vector<std::uint8_t> junk(64, 0x42);
  const auto errors = platform::Console::Count(platform::LogType::kError);
  auto& font = platform::Font::FromBytes(junk, "broken.ttf");
  EXPECT_EQ(platform::Console::Count(platform::LogType::kError), errors + 1);
  EXPECT_FALSE(font.IsValid());
  auto& o = Element("Label", {{0, 0}, {0, 0}, {40, 200}, {200, 80}, {0, 0}});
  auto& text = o.AddComponent<platform::Text>();
  text.font = &font;
  text.text = "Still here";
  Draw();
  EXPECT_GT(InkInAndOut({40, 200, 200, 80}).first, 100);
}

TEST_F(TextWidgetTest, LayoutFollowsTheRectAndTheText) {
  auto& o = Element("Label", {{0, 0}, {0, 0}, {0, 0}, {400, 100}, {0, 0}});
  auto& text = o.AddComponent<platform::Text>();
  text.text = "one two three four five six seven";
  text.fontSize = 20;
  const int wideLines = text.Layout().lineCount;
  static_cast<platform::UiRect&>(o.Transform()).SetSizeDelta({100, 100});
  EXPECT_GT(text.Layout().lineCount, wideLines);
  text.text = "one";
  EXPECT_EQ(text.Layout().lineCount, 1);
  EXPECT_GT(text.PreferredWidth(), 10);
  EXPECT_LT(text.PreferredWidth(), 100);
  // Best fit changes what is drawn, not the size the text asks for.
  const platform::Vector2 preferred{text.PreferredWidth(), text.PreferredHeight()};
  text.resizeTextForBestFit = true;
  text.resizeTextMinSize = 8;
  text.resizeTextMaxSize = 60;
  EXPECT_GT(text.Layout().fontSize, 40);
  EXPECT_EQ((platform::Vector2{text.PreferredWidth(), text.PreferredHeight()}), preferred);
}

}  // namespace
}  // namespace hrx::test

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
}

}  // namespace
}  // namespace hrx::test

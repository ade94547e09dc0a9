// The localized text widget in English, Arabic and Chinese: keyed texts that follow the language, escapes, display
// order for Arabic with lines broken where the layout breaks them, mirroring and re-alignment, preferred sizes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/render/display.h"
#include "platform/text/arabic_shaping.h"
#include "platform/ui/canvas.h"
#include "support/client_test.h"
#include "toolkit/widgets/arabic_text_tool.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::UI {
namespace {

using platform::TextAnchor;

// The installed callbacks read the language and the tables anew at each lookup, so a test switches
// language by assigning the member, with no call to the widget.
class HRXTextTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(800, 600);
    canvas_ = &platform::CreateCanvas("Canvas");
    // Both callbacks capture this fixture, so they may stay installed only while it lives;
    // TearDown replaces them.
    HRXText::InstallLocalization({[this] { return language; },
                                  [this](std::string_view key) {
                                    auto it = tables[language].find(std::string(key));
                                    // An absent entry and an empty one both answer with the key
                                    // itself.
                                    return it == tables[language].end() || it->second.empty() ? std::string(key)
                                                                                              : it->second;
                                  }});
  }
  void TearDown() override {
    HRXText::InstallLocalization({});
    ClientTest::TearDown();
  }

  // The size is set before the component is added, so a text set later is broken for this width.
  // The scene owns the object; the reference needs no release.
  HRXText& Widget(platform::Vector2 size) {
    auto& o = platform::SceneObject::CreateUi("Label", &canvas_->Transform());
    static_cast<platform::UiRect&>(o.Transform()).SetSizeDelta(size);
    return o.AddComponent<HRXText>();
  }

  std::string language = "en";
  // The doubled backslash puts two characters, a backslash and an n, into the table, and the
  // widget has to turn them into one line feed.
  std::map<std::string, std::map<std::string, std::string>> tables = {
      {"en", {{"Title", "Castle\\nLevel"}, {"Empty", ""}}},
      {"fr", {{"Title", "Chateau"}}},
      {"zh", {{"Title", "\xE5\x9F\x8E\xE5\xA0\xA1"}}},  // 城堡
      {"ar", {{"Title", "\xD9\x82\xD9\x84\xD8\xB9\xD8\xA9"}}},
  };
  platform::Canvas* canvas_ = nullptr;
};

TEST_F(HRXTextTest, KeyedTextFollowsTheLanguageUntilATextIsSet) {
  HRXText& label = Widget({200, 50});
  label.SetKey("Title");
  EXPECT_EQ(label.Text(), "Castle\nLevel");
  EXPECT_EQ(label.GetOverrideStr(), "Castle\nLevel");
  // No frame is stepped after the switch: Text() looks the key up again on each call.
  language = "fr";
  EXPECT_EQ(label.Text(), "Chateau");
  language = "zh";
  EXPECT_EQ(label.Text(), "\xE5\x9F\x8E\xE5\xA0\xA1");
  label.SetKey("Missing");
  EXPECT_EQ(label.Text(), "Missing");  // the service's answer for a missing key
  label.SetKey("Empty");
  EXPECT_EQ(label.Text(), "Empty");

  label.SetKey("Title");
  // Setting a text drops the key, so the switch back to English below cannot bring "Castle" back.
  label.SetText("Fixed\\ntext");
  EXPECT_TRUE(label.Key().empty());
  language = "en";
  EXPECT_EQ(label.Text(), "Fixed\ntext");
  EXPECT_EQ(label.text, "Fixed\ntext");

  // Assigning the field bypasses SetText, so the escape is still in it when Text() is called, and
  // the flag makes Text() leave it there.
  label.text = "As\\ntyped";
  label.dontConvertLineFeed = true;
  EXPECT_EQ(label.Text(), "As\\ntyped");
  // Of two backslashes before an n, the first stays and the second joins the n as a line feed. A
  // lone backslash at the end stays too.
  EXPECT_EQ(HRXText::Escape("a\\nb\\\\nc\\"), "a\nb\\\nc\\");
}

TEST_F(HRXTextTest, KeyIsResolvedAtStartAndSetKeyTextStoresTheTranslation) {
  HRXText& label = Widget({200, 50});
  label.SetKey("Title");
  // The widget starts within this step and writes the translation into its text field.
  StepFrame();
  EXPECT_EQ(label.text, "Castle\nLevel");
  EXPECT_EQ(label.Key(), "Title");  // stays keyed
  label.SetAsDefaultKeyText();
  EXPECT_TRUE(label.Key().empty());
  EXPECT_EQ(label.text, "Castle\nLevel");
  // French has its own "Title", so an unchanged answer shows that the label is no longer keyed.
  language = "fr";
  EXPECT_EQ(label.Text(), "Castle\nLevel");
}

TEST_F(HRXTextTest, InArabicTheWidgetIsMirroredReAlignedAndShowsDisplayOrder) {
  language = "ar";
  struct Case {
    TextAnchor from, to;
  };
  // Only the horizontal half of an alignment swaps; upper stays upper, and the centre maps to
  // itself.
  for (const Case c : {Case{TextAnchor::kUpperLeft, TextAnchor::kUpperRight},
                       Case{TextAnchor::kMiddleCenter, TextAnchor::kMiddleCenter},
                       Case{TextAnchor::kLowerRight, TextAnchor::kLowerLeft}}) {
    auto& o = platform::SceneObject::CreateUi("Label", &canvas_->Transform());
    o.SetActive(false);  // set up like a template before the widget wakes
    auto& label = o.AddComponent<HRXText>();
    label.alignment = c.from;
    o.SetActive(true);
    label.InitRightToLeft();
    EXPECT_EQ(label.alignment, c.to);
    auto* mirror = o.GetComponent<platform::MeshMirror>();
    ASSERT_NE(mirror, nullptr);
    // Arabic screens are flipped as a whole, so each text mirrors its own glyphs back to stay
    // readable.
    EXPECT_TRUE(mirror->horizontal);
    // A copy (a list row made from a template row, say) is set up already: it is not mirrored a second time.
    auto& copy = *platform::SceneObject::Clone(o, &canvas_->Transform()).GetComponent<HRXText>();
    // A second mirroring would turn kUpperRight back into kUpperLeft. The centred case cannot show
    // this, the two others can.
    EXPECT_EQ(copy.alignment, c.to);
    ASSERT_NE(copy.GetComponent<platform::MeshMirror>(), nullptr);
    EXPECT_TRUE(copy.GetComponent<platform::MeshMirror>()->horizontal);
    // On a widget that is already mirrored this call undoes the mirroring. Copy and original are
    // undone one by one, as each has its own alignment and mirror.
    copy.InitLanuageArFlip();
    EXPECT_EQ(copy.alignment, c.from);
    label.InitLanuageArFlip();
    EXPECT_FALSE(mirror->horizontal);
    EXPECT_EQ(label.alignment, c.from);
  }

  // A keyed widget in Arabic reads its stored, converted text.
  HRXText& keyed = Widget({0, 50});
  // With a width of 0 the layout breaks no lines, so the expected string is simply the whole
  // title, converted and reversed.
  keyed.SetKey("Title");
  StepFrame();
  // Shaping works on UTF-16 while the widget and the tables hold UTF-8. Convert must come before
  // the reversal, because a letter's form depends on its neighbours in reading order.
  const std::u16string logical = platform::Utf8ToUtf16(tables["ar"]["Title"]);
  const std::u16string shown =
      ArabicTool::Scripts::ArabicTextTool::ReverseString(ArabicTool::Scripts::ArabicTextTool::Convert(logical));
  EXPECT_EQ(keyed.Text(), platform::Utf16ToUtf8(shown));
}

// Display order depends on the letters in the text, mirroring on the language, so here only the
// first happens.
TEST_F(HRXTextTest, EnglishWidgetStillPutsArabicInDisplayOrderWithoutMirroring) {
  HRXText& label = Widget({0, 50});
  label.alignment = TextAnchor::kUpperLeft;
  // The Latin run keeps its own letter order: the result begins with "ok", not "ko".
  label.SetText("\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A ok");  // arabi ok
  // Shaped (ain initial, reh final, beh initial, yeh final), then reversed: "ok" first, then the word.
  EXPECT_EQ(platform::Utf8ToUtf16(label.text), u"ok \uFEF2\uFE91\uFEAE\uFECB");
  EXPECT_EQ(label.alignment, TextAnchor::kUpperLeft);
  auto* mirror = label.GetComponent<platform::MeshMirror>();
  EXPECT_TRUE(!mirror || !mirror->horizontal);
}

// Reversing a whole paragraph and wrapping it afterwards would put its first words on the last
// line. The breaks therefore have to be found first and stored, with each line reversed by itself.
TEST_F(HRXTextTest, WrappingArabicGetsLineFeedsWhereTheLayoutBrokeIt) {
  HRXText& label = Widget({120, 300});
  label.fontSize = 20;
  std::string words;
  for (int i = 0; i < 12; ++i) words += "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A ";  // "arabi " twelve times
  label.SetText(words);
  const std::string& stored = label.text;
  const auto lines = std::count(stored.begin(), stored.end(), '\n') + 1;
  EXPECT_GT(lines, 2);
  // The breaks are now in the text, so wrapping is off and the layout cannot break a stored line
  // again.
  EXPECT_EQ(label.horizontalOverflow, platform::HorizontalWrap::kOverflow);
  // Each stored line fits the width it was broken for.
  for (const platform::TextLine& line : label.Layout().lines) EXPECT_LE(line.width, 120.5f);

  // Following its content, or with no width, only the text's own line feeds break it.
  HRXText& fitted = Widget({120, 300});
  // The fitter has to be there before SetText, which is when lines are broken. A width that
  // follows the text gives no limit to break at.
  fitted.Owner().AddComponent<platform::ContentSizeFitter>().horizontalFit =
      platform::ContentSizeFitter::FitMode::kPreferredSize;
  fitted.SetText(words);
  EXPECT_EQ(std::count(fitted.text.begin(), fitted.text.end(), '\n'), 0);
}

TEST_F(HRXTextTest, ColouredArabicWrapsWithItsTagsClosedOnEveryLine) {
  HRXText& label = Widget({120, 300});
  label.fontSize = 20;
  std::string words = "<color=#FF0000>";
  for (int i = 0; i < 12; ++i) words += "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A ";
  words += "</color>";
  label.SetText(words);
  const std::string& stored = label.text;
  std::vector<std::string> lines;
  // Splits at line feeds, keeping empty pieces: "a\nb" gives "a", then "b" when no further feed is
  // found.
  for (std::size_t from = 0;;) {
    const std::size_t feed = stored.find('\n', from);
    lines.push_back(stored.substr(from, feed == std::string::npos ? std::string::npos : feed - from));
    if (feed == std::string::npos) break;
    from = feed + 1;
  }
  // On a single line both tags would be present anyway, so the checks below mean something only
  // with several lines.
  ASSERT_GT(lines.size(), 2u);
  for (const std::string& line : lines) {
    // Finding the tag spelled forwards also shows that the reversal left its characters in order.
    EXPECT_NE(line.find("<color=#FF0000>"), std::string::npos) << line;
    EXPECT_NE(line.find("</color>"), std::string::npos) << line;
  }
  // The layout reads the tags: none is drawn, every letter is red, and each line still fits.
  ASSERT_FALSE(label.Layout().glyphs.empty());
  for (const platform::PlacedGlyph& g : label.Layout().glyphs) {
    EXPECT_TRUE(g.colored);
    EXPECT_EQ(g.color, (platform::Color32{255, 0, 0, 255}));
  }
  for (const platform::TextLine& line : label.Layout().lines) EXPECT_LE(line.width, 120.5f);
}

TEST_F(HRXTextTest, AnOverflowingWidgetIsBrokenIntoLinesOnlyWithBestFit) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A ";
  // The object is inactive while overflow and best fit are set, so the widget wakes with them in
  // place.
  const auto lineFeeds = [&](bool bestFit) {
    auto& o = platform::SceneObject::CreateUi("Label", &canvas_->Transform());
    static_cast<platform::UiRect&>(o.Transform()).SetSizeDelta({120, 120});
    o.SetActive(false);
    HRXText& label = o.AddComponent<HRXText>();
    label.horizontalOverflow = platform::HorizontalWrap::kOverflow;
    label.resizeTextForBestFit = bestFit;
    label.resizeTextMinSize = 8;
    label.resizeTextMaxSize = 30;
    o.SetActive(true);
    label.SetText(words);
    return std::count(label.text.begin(), label.text.end(), '\n');
  };
  EXPECT_EQ(lineFeeds(false), 0);
  // The number of breaks depends on the font size that best fit picks between 8 and 30, so only
  // their presence is checked.
  EXPECT_GT(lineFeeds(true), 0);
}

TEST_F(HRXTextTest, PreferredSizesAreMeasuredOnTheShownText) {
  HRXText& label = Widget({100, 50});
  label.fontSize = 20;
  label.SetKey("Title");  // "Castle\nLevel": two lines
  // No frame has been stepped, so the height must come from the looked-up title and not from the
  // stored text field.
  const float twoLines = label.PreferredHeight();
  const float width = label.PreferredWidth();
  label.SetText("Castle");
  // Two lines against one; the factor 1.5 leaves room for line spacing.
  EXPECT_GT(twoLines, label.PreferredHeight() * 1.5f);
  EXPECT_NEAR(label.PreferredWidth(), width, 1.0f);  // "Castle" is the wider line
  auto& fitter = label.Owner().AddComponent<platform::ContentSizeFitter>();
  fitter.horizontalFit = platform::ContentSizeFitter::FitMode::kPreferredSize;
  // Applies the fit at once, replacing the width of 100 without waiting for a frame.
  fitter.SetLayoutImmediate();
  EXPECT_NEAR(static_cast<platform::UiRect&>(label.Transform()).Size().x, label.PreferredWidth(), 0.01f);
}

TEST_F(HRXTextTest, HaveLinkLooksForAnUnderlineChild) {
  HRXText& label = Widget({100, 50});
  EXPECT_FALSE(label.HaveLink());
  // The bare child has no component added here; its name is enough.
  platform::SceneObject::CreateUi("Underline", &label.Transform());
  EXPECT_TRUE(label.HaveLink());
  TextAnchor ltr{}, rtl{};
  // The flag says which direction the given alignment is meant for: that output gets it unchanged,
  // the other gets its mirror image. Both outputs are written on each call.
  HRXText::InitAlignment(true, TextAnchor::kMiddleLeft, ltr, rtl);
  EXPECT_EQ(ltr, TextAnchor::kMiddleRight);
  EXPECT_EQ(rtl, TextAnchor::kMiddleLeft);
  HRXText::InitAlignment(false, TextAnchor::kMiddleLeft, ltr, rtl);
  EXPECT_EQ(ltr, TextAnchor::kMiddleLeft);
  EXPECT_EQ(rtl, TextAnchor::kMiddleRight);
}

}  // namespace
}  // namespace HRX::UI

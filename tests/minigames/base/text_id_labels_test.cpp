// Text-id labels: the id map and its computed range, and the three labels' life cycles. No language table is loaded,
// so the framework's localization gives every key back as it was asked for: the shown text is the key that was
// looked up.
#include "minigames/base/text_id_labels.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "support/client_test.h"

namespace {

using TinyStaticData::TinyLang;

class TextIdLabelsTest : public hrx::test::ClientTest {};

TEST_F(TextIdLabelsTest, TextIdsNameTheirKeysAndTheMiniGame28RangeIsComputed) {
  TinyLang::Init();
  EXPECT_EQ(TinyLang::_languageKeyDict().size(), 106u);
  struct Case {
    std::int32_t id;
    const char* text;
  };
  // The MiniGame28 rows show the computed part: at both ends of 26600015 to 26600108 the key's
  // number is the id's last three digits less 4, so 15 gives 11 and 108 gives 104, and one further
  // is an error. The lower ids, such as 26600014 with Text_1, do not follow that sum. A gap inside
  // a block, as at 30510004, is reported like an unknown id.
  const Case cases[] = {
      {30800001, "MiniGame4_Text_12"},
      {30810001, "MiniGame4_Text_13"},
      {30810016, "MiniGame4_Text_28"},
      {105510052, "MiniGame12_Text_53"},
      {30300003, "Alliance_Altar_Desc_23"},
      {30300007, "MiniGame18_Text_5"},
      {26410005, "MiniGame17_Text_4"},
      {30510001, "MiniGame21_Text_7"},
      {30510003, "MiniGame21_Text_2"},
      {30510004, "Error id = 30510004"},
      {30510005, "MiniGame21_Text_3"},
      {30510009, "MiniGame21_Text_6"},
      {26600009, "MiniGame28_Text_9"},
      {26600014, "MiniGame28_Text_1"},
      {26600015, "MiniGame28_Text_11"},
      {26600108, "MiniGame28_Text_104"},
      {26600109, "Error id = 26600109"},
      {25410002, "MiniGame34_Text_2"},
      {-5, "Error id = -5"},
  };
  for (const Case& c : cases) EXPECT_EQ(TinyLang::Get(c.id), c.text) << c.id;

  // Written through the reference into the shared table: had Init filled it again,
  // MiniGame4_Text_12 would be back.
  TinyLang::_languageKeyDict()[30800001] = "Changed";
  TinyLang::Init();
  EXPECT_EQ(TinyLang::Get(30800001), "Changed") << "a second Init changes nothing";
  EXPECT_EQ(TinyLang::GetAbPath("qosave"), "raruzadevi/qosave/tablecsv/lang.csv");
  EXPECT_FALSE(TinyLang::LangCompleted());
}

TEST_F(TextIdLabelsTest, LabelsSetTheirTextWhenEnabledAndAgainWhenTheyStart) {
  hrx::test::LogCapture log;
  TinyLang::Init();
  auto& numeric = platform::SceneObject::CreateUi("Numeric");
  // The text element goes on before the label, since canvasText is already expected to be set
  // right after the label is added.
  auto& numericText = numeric.AddComponent<platform::Text>();
  auto& byId = numeric.AddComponent<mq::MiniGameBase::TinyLocalizationText>();
  auto& plain = platform::SceneObject::CreateUi("Plain");
  auto& plainText = plain.AddComponent<platform::Text>();
  auto& rido = plain.AddComponent<mq::MiniGameBase::TinyLocalizationText_RidoDevod>();
  auto& keyed = platform::SceneObject::CreateUi("Keyed");
  auto& hrxText = keyed.AddComponent<HRX::UI::HRXText>();
  auto& byKey = keyed.AddComponent<mq::MiniGameBase::TinyLocalizationText_qosamecolorconnection>();
  auto& bare = platform::SceneObject::CreateUi("Bare").AddComponent<mq::MiniGameBase::TinyLocalizationText>();
  EXPECT_EQ(byId.canvasText.Get(), &numericText);
  EXPECT_EQ(byKey.canvasText.Get(), &hrxText);
  EXPECT_FALSE(bare.canvasText) << "an object without a text element gives none";

  byId.id = 26600010;
  rido.id = "27610009";
  // In the string itself each pair is a backslash and an n, not a line break: with both pairs
  // gone, Line and one are left joined.
  byKey.id = "Line\\none\\n";
  // Switching off and on runs the enable step again, now that the ids are set.
  byId.SetEnabled(false);
  byId.SetEnabled(true);
  rido.SetEnabled(false);
  rido.SetEnabled(true);
  byKey.SetEnabled(false);
  byKey.SetEnabled(true);
  EXPECT_EQ(numericText.text, "Boss_Tips_Show_2");
  EXPECT_EQ(plainText.text, "MiniGame114_Text_9");
  EXPECT_EQ(hrxText.Text(), "Lineone") << "every backslash-n pair is taken out";

  // Gives the labels time to start and set their text once more; the texts are overwritten only
  // then, so a later change could come only from work repeated in the following frames.
  StepFrames(3);
  numericText.text = "kept";
  plainText.text = "kept";
  StepFrames(3);
  EXPECT_EQ(numericText.text, "kept") << "the numeric label waits for the Lua language table, which never completes";
  EXPECT_EQ(plainText.text, "kept") << "the others set it once when they start";

  rido.id = "27610010";
  rido.SetEnabled(false);
  rido.SetEnabled(true);
  EXPECT_EQ(plainText.text, "kept") << "an id outside the label's rows leaves the text";
  EXPECT_TRUE(log.Has("27610010"));
  // With no text element to write to, enabling has to pass quietly; there is no value to check.
  bare.SetEnabled(false);
  bare.SetEnabled(true);
}

}  // namespace

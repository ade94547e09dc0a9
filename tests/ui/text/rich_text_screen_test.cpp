// Rich text drawn: inline sprites and a link with its underline, in English and in Arabic, kept as screenshots; all
// sprites of one asset under one manager cost one draw whatever the number of texts.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/render_pipeline.h"
#include "rich_text_fixture.h"

namespace hrx::test {
namespace {

class RichTextScreenTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    HRX::UI::HRXText::InstallLocalization({[this] { return language; }, [](std::string_view key) { return std::string(key); }});
    scene.Build();
  }
  void TearDown() override {
    HRX::UI::HRXText::InstallLocalization({});
    GfxTest::TearDown();
  }
  std::string language = "en";
  RichTextScene scene;
};

TEST_F(RichTextScreenTest, SpritesAndLinksInEnglishAndArabic) {
  auto& a = scene.Text("A", {10, 380}, {300, 80}, 22);
  a.SetText("Gold [0#coin] 250 and a smile [0#smile] for [-7#Alliance] today");
  auto& b = scene.Text("B", {10, 300}, {300, 60}, 22);
  b.SetText("[0#smile][0#smile] Hello [-9#Commander]!");
  Draw();
  const int withTwo = platform::RenderPipeline::DrawCalls();
  Keep("rich_text_en");
  // A sprite's middle shows the icon's colours, not the glyph atlas.
  ASSERT_FALSE(a.Sprites().empty());
  auto* c = b.Sprites().front().get();
  const platform::Vector3 mid = (c->Pos[0] + c->Pos[2]) * 0.5f;
  EXPECT_TRUE(Near(Pixel(int(mid.x), int(mid.y)), {255, 210, 40, 255}, 40));

  auto& more = scene.Text("C", {10, 200}, {300, 60}, 22);
  more.SetText("[0#coin] [0#coin] [0#smile]");
  Draw();
  const int withThree = platform::RenderPipeline::DrawCalls();
  EXPECT_LE(withThree, withTwo + 1);
  EXPECT_EQ(scene.graphic->GetMeshInfo()->Vertices().size(), 4u * 7);  // seven sprites of three texts in one mesh
  // Without the sprite graphic exactly one draw goes: every sprite was in it.
  scene.graphic->SetEnabled(false);
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), withThree - 1);
  scene.graphic->SetEnabled(true);

  language = "ar";
  more.SetText("مرحبا [0#smile] أيها القائد [-7#التحالف]");
  Draw();
  Keep("rich_text_ar");
}

}  // namespace
}  // namespace hrx::test

// Rich text: the mark-up turned into output text, as a table, with bad input from players; sprite records and
// their merged mesh; link boxes and clicks; the show-end shortening.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/render/display.h"
#include "platform/text/arabic_shaping.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "rich_text_fixture.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

using HRX::UI::HRXRichText;

class RichTextTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(400, 300);
    scene.Build();
  }
  RichTextScene scene;
};

TEST_F(RichTextTest, MarkUpBecomesOutputText) {
  auto& widget = scene.Text("T", {10, 10}, {380, 100});
  const std::string fe0f = "\xEF\xB8\x8F";
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"Hi [0#smile]!", "Hi <quad size=24 width=1 />!"},
      {"[#smile]", "<quad size=24 width=1 />"},
      {"[-#smile]", "<quad size=24 width=1 />"},
      {"[-0#coin]", "<quad size=24 width=1.5 />"},
      {"[5#smile] [0#frown]", "[5#smile] [0#frown]"},  // no asset 5, no group "frown": as typed
      {"Join [-7#Alliance] now", "Join <color=#0E9B1A>[Alliance]</color> now"},
      // The mail link shows its localized text (here the key itself, which has no translation), not its name.
      {"[-2#anything]", "<color=#0E9B1A>[Mail_Address_Link_Text]</color>"},
      {"[-3#a\nb]", "<color=#0E9B1A>[a\nb]</color>"},  // a name may hold a line feed
      {"[0#smile]b]", "<quad size=24 width=1 />b]"},   // the first "]" ends the tag
      {"[0#smile", "[0#smile"},
      {"[-#]", "[-#]"},
      {"[99999999999#smile] [-2147483648#x]", "[99999999999#smile] [-2147483648#x]"},  // beyond 32 bits: as typed
      {"[2147483647#smile]", "[2147483647#smile]"},
      {"a" + fe0f + "[0#smile]" + fe0f, "a" + fe0f + "<quad size=24 width=1 />"},
      {fe0f + "[0#smile]", "<quad size=24 width=1 />"},
      {fe0f + "[-1#x]", fe0f + "<color=#0E9B1A>[x]</color>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    widget.SetText(c.in);
    EXPECT_EQ(widget.OutputText(), c.out) << c.in;
  }
  widget.SetText("Hi [0#smile]!");
  ASSERT_EQ(widget.Sprites().size(), 1u);
  EXPECT_EQ(widget.Sprites()[0]->Index, 12);
  EXPECT_EQ(widget.Sprites()[0]->Tag, "smile");
  EXPECT_FLOAT_EQ(widget.Sprites()[0]->UVs[1].x, 0.5f);  // the first group of a tag wins

  widget.SetText("Join [-7#Alliance] now [-2#mail]");
  ASSERT_EQ(widget.Hrefs().size(), 2u);
  EXPECT_EQ(widget.Hrefs()[0]->Id, 7);
  EXPECT_EQ(widget.Hrefs()[0]->StartIndex, 4 * 21);  // after "Join <color=#0E9B1A>["
  EXPECT_EQ(widget.Hrefs()[0]->EndIndex, 4 * 29 - 1);
  EXPECT_EQ(widget.Hrefs()[1]->Id, 2);
  EXPECT_EQ(widget.Hrefs()[1]->Name, "mail");
  EXPECT_TRUE(widget.HaveHrefInfo());
  EXPECT_EQ(widget.GetHrefInfo(2), widget.Hrefs()[1].get());
}

TEST_F(RichTextTest, WithoutAManagerTheRawTextShows) {
  auto& o = platform::SceneObject::CreateUi("Alone", &scene.canvas->Transform());
  auto& t = o.AddComponent<HRXRichText>();
  t.SetText("Join [-7#Alliance] [0#smile]");
  EXPECT_EQ(t.OutputText(), "Join [-7#Alliance] [0#smile]");
  EXPECT_FALSE(t.HaveHrefInfo());
}

TEST_F(RichTextTest, ThousandsOfTagsAndBrokenBytes) {
  auto& widget = scene.Text("T", {10, 10}, {380, 100});
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "[0#smile][-1#a][9#x]";
  widget.SetText(many);
  EXPECT_EQ(widget.Sprites().size(), 3000u);
  EXPECT_EQ(widget.Hrefs().size(), 3000u);
  widget.SetText("\xFF[0#smile]\xC3");
  EXPECT_NE(widget.OutputText().find("<quad size=24 width=1 />"), std::string::npos);
}

TEST_F(RichTextTest, AReleasedSpriteAssetLeavesItsTagsAsTypedUntilAnotherIsSet) {
  auto& widget = scene.Text("T", {10, 10}, {380, 100});
  platform::AssetStore::Release(scene.asset);
  StepFrame();  // freed at the end of the frame
  widget.SetText("a [0#smile]");
  EXPECT_EQ(widget.OutputText(), "a [0#smile]");
  EXPECT_TRUE(widget.Sprites().empty());

  auto& reloaded = platform::AssetStore::Make<HRX::UI::HRXSpriteAsset>("UI/Icons.asset");
  reloaded.ListSpriteGroup = {Group("smile", 0.25f, 30)};
  scene.graphic->MHRXSpriteAsset = &reloaded;
  scene.manager->Owner().SetActive(false);
  scene.manager->Owner().SetActive(true);
  widget.SetText("a [0#smile]");
  EXPECT_EQ(widget.OutputText(), "a <quad size=30 width=1 />");
  ASSERT_EQ(widget.Sprites().size(), 1u);
  EXPECT_FLOAT_EQ(widget.Sprites()[0]->UVs[0].x, 0.25f);
}

TEST_F(RichTextTest, ACopiedManagerDrawsWithItsOwnCopyOfTheGraphic) {
  auto& copy = platform::SceneObject::Clone(scene.manager->Owner(), &scene.canvas->Transform());
  auto* manager = copy.GetComponent<HRX::UI::HRXTextManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->m_spriteGraphics.size(), 1u);
  HRX::UI::HRXSpriteGraphic* graphic = manager->m_spriteGraphics[0].Get();
  ASSERT_NE(graphic, nullptr);
  EXPECT_NE(graphic, scene.graphic);
  EXPECT_EQ(graphic->Transform().Parent(), &copy.Transform());
  EXPECT_NE(manager->FindGroup(0, "smile"), nullptr);
}

TEST_F(RichTextTest, SpritesOfTwoWidgetsMergeIntoOneMeshAndLeaveIt) {
  auto& a = scene.Text("A", {10, 200}, {380, 40});
  auto& b = scene.Text("B", {10, 100}, {380, 40});
  a.SetText("one [0#smile] two [0#coin]");
  b.SetText("[0#smile]");
  a.color.a = 0.5f;
  platform::VertexHelper ma;
  platform::VertexHelper mb;
  a.BuildMesh(ma);
  b.BuildMesh(mb);
  // Every character owns four vertices; the placeholders show nothing.
  const auto& sa = a.Sprites();
  ASSERT_EQ(sa.size(), 2u);
  EXPECT_EQ(ma.Vertices()[std::size_t(sa[0]->Index)].color.a, 0);
  auto* merged = scene.graphic->GetMeshInfo();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->Vertices().size(), 12u);  // three sprites
  // The sprite stands where its placeholder was, in the graphic's space.
  const platform::Vector3 corner = scene.graphic->Transform().InverseTransformPoint(sa[0]->Pos[0]);
  EXPECT_NEAR(merged->Vertices()[0].x, corner.x, 0.01f);
  platform::VertexHelper drawn;
  scene.graphic->PopulateMesh(drawn);
  ASSERT_EQ(drawn.VertexCount(), 12u);
  EXPECT_EQ(drawn.Vertices()[0].color.a, 127);  // half transparent, no tint
  EXPECT_EQ(drawn.Vertices()[0].color.r, 255);

  b.Owner().SetActive(false);
  EXPECT_EQ(scene.graphic->GetMeshInfo()->Vertices().size(), 8u);
  a.SetText("plain now");
  a.BuildMesh(ma);
  ASSERT_NE(scene.graphic->GetMeshInfo(), nullptr);
  EXPECT_TRUE(scene.graphic->GetMeshInfo()->Vertices().empty());  // emptied, kept
}

TEST_F(RichTextTest, ClickOnALinkNamesItAndElsewhereNot) {
  auto& widget = scene.Text("T", {0, 0}, {400, 60});
  widget.SetText("Join [-7#Alliance] now");
  platform::VertexHelper mesh;
  widget.BuildMesh(mesh);
  const auto* link = widget.GetHrefInfo(7);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->Boxes.size(), 1u);
  const platform::Rect box = link->Boxes[0];
  EXPECT_GT(box.width, 40);
  std::string name;
  int id = 0;
  widget.OnHrefClick.Add([&](const std::string& n, std::int32_t i) {
    name = n;
    id = i;
  });
  int other = 0;
  widget.OnOtherHrefClick.Add([&](const std::string& n, std::int32_t i) { other += i == -1 && n.empty(); });
  platform::PointerEventData data;
  const platform::Vector3 at = widget.Transform().TransformPoint({box.x + box.width / 2, box.y + box.height / 2, 0});
  data.position = {at.x, at.y};
  widget.OnPointerClick(data);
  EXPECT_EQ(name, "Alliance");
  EXPECT_EQ(id, 7);
  const platform::Vector3 off = widget.Transform().TransformPoint({box.x + box.width + 60, box.y, 0});
  data.position = {off.x, off.y};
  widget.OnPointerClick(data);
  EXPECT_EQ(other, 1);
  // The underline adds one quad after the text's.
  EXPECT_EQ(mesh.VertexCount(), 4 * platform::Utf8ToUtf16(widget.OutputText()).size() + 4);
}

TEST_F(RichTextTest, ShowEndKeepsTheTailThatFitsInTextOrder) {
  auto& widget = scene.Text("T", {0, 0}, {150, 30});
  widget.IsShowTextEnd = true;
  widget.SetText("ab");
  EXPECT_EQ(widget.OutputText(), "ab");
  widget.SetText("aaaaaaaaaaaaaa[0#smile]bb");
  const std::string shortened = widget.UpdateShowEndStr("aaaaaaaaaaaaaa[0#smile]bb");
  EXPECT_LT(shortened.size(), std::string("aaaaaaaaaaaaaa[0#smile]bb").size());
  EXPECT_EQ(shortened.substr(shortened.size() - 11), "[0#smile]bb");
  EXPECT_NE(shortened.find('a'), std::string::npos) << shortened;  // letters before the sprite, never after
}

// The link's characters by the line they stand on, from the layout; and the x extent of each character's quad.
struct LinkLines {
  std::vector<int> lineOf;           // per shown character of the link
  std::vector<std::pair<float, float>> extent;  // per shown character: the quad's left and right x
};

LinkLines LinesOfLink(const HRXRichText& widget, const HRX::UI::HrefInfo& link, const platform::VertexHelper& mesh) {
  LinkLines out;
  const auto& lines = widget.Layout().lines;
  for (int c = link.StartIndex / 4; c <= link.EndIndex / 4; ++c) {
    int line = 0;
    while (line + 1 < int(lines.size()) && c >= lines[std::size_t(line + 1)].start) ++line;
    out.lineOf.push_back(line);
    float left = 1e9f;
    float right = -1e9f;
    for (int k = 0; k < 4; ++k) {
      left = std::min(left, mesh.Vertices()[std::size_t(4 * c + k)].position.x);
      right = std::max(right, mesh.Vertices()[std::size_t(4 * c + k)].position.x);
    }
    out.extent.emplace_back(left, right);
  }
  return out;
}

TEST_F(RichTextTest, LinkBoxesAreOneALineInEitherDirection) {
  struct Case {
    const char* what;
    std::string text;
    float width;
  } cases[] = {
      {"Latin, one line", "Join [-7#Alliance] now", 380},
      {"Latin, two lines", "Join [-7#the Alliance of the North] now", 150},
      {"Arabic, one line", "انضم إلى [-7#التحالف الكبير] الآن", 380},
      {"Arabic, two lines", "انضم إلى [-7#التحالف الكبير للشمال] الآن", 150},
  };
  for (const Case& c : cases) {
    auto& widget = scene.Text(c.what, {0, 0}, {c.width, 120});
    widget.SetText(c.text);
    platform::VertexHelper mesh;
    widget.BuildMesh(mesh);
    const auto* link = widget.GetHrefInfo(7);
    ASSERT_NE(link, nullptr) << c.what;
    const LinkLines lines = LinesOfLink(widget, *link, mesh);
    const int lineCount = lines.lineOf.back() - lines.lineOf.front() + 1;
    if (c.width < 200) {
      EXPECT_GE(lineCount, 2) << c.what << ": the case lays out as meant";
    } else {
      EXPECT_EQ(lineCount, 1) << c.what << ": the case lays out as meant";
    }
    ASSERT_EQ(int(link->Boxes.size()), lineCount) << c.what;
    // Each box holds the quads of its line's characters, the link's last one aside (it is left out of the box, as in
    // a left-to-right line); each underline runs under all of them, the last one included.
    const std::size_t underlines = link->Boxes.size();
    ASSERT_GE(mesh.VertexCount(), 4 * underlines);
    for (std::size_t b = 0; b < underlines; ++b) {
      const platform::Rect box = link->Boxes[b];
      const int line = lines.lineOf.front() + int(b);
      const auto& u = mesh.Vertices();
      const std::size_t first = mesh.VertexCount() - 4 * (underlines - b);
      const float uLeft = std::min(u[first].position.x, u[first + 3].position.x);
      const float uRight = std::max(u[first + 1].position.x, u[first + 2].position.x);
      for (std::size_t i = 0; i < lines.lineOf.size(); ++i) {
        if (lines.lineOf[i] != line) continue;
        const auto [left, right] = lines.extent[i];
        if (right - left < 0.5f) continue;  // a space at a line break draws nothing
        if (i + 1 < lines.lineOf.size()) {
          EXPECT_LE(box.x, left + 0.01f) << c.what << ", character " << i;
          EXPECT_GE(box.xMax(), right - 0.01f) << c.what << ", character " << i;
        }
        EXPECT_LE(uLeft, left + 0.01f) << c.what << ", underline under character " << i;
        EXPECT_GE(uRight, right - 0.01f) << c.what << ", underline under character " << i;
      }
    }
    // A tap in the middle of the first box names the link.
    std::string name;
    widget.OnHrefClick.Add([&](const std::string& n, std::int32_t) { name = n; });
    const platform::Rect box = link->Boxes.front();
    const platform::Vector3 at = widget.Transform().TransformPoint({box.x + box.width / 2, box.y + box.height / 2, 0});
    platform::PointerEventData data;
    data.position = {at.x, at.y};
    widget.OnPointerClick(data);
    EXPECT_FALSE(name.empty()) << c.what;
    widget.Owner().SetActive(false);
  }
}

TEST_F(RichTextTest, AKeyedTextInArabicKeepsItsMarkUpInLogicalOrder) {
  std::string language = "ar";
  const std::string arabic = "رسائل من [-1#المجلس] [0#smile] اليوم";
  HRX::UI::HRXText::InstallLocalization(
      {[&language] { return language; }, [&arabic](std::string_view key) { return key == "Title" ? arabic : std::string(key); }});
  auto& o = platform::SceneObject::CreateUi("Keyed", &scene.manager->Transform());
  static_cast<platform::UiRect&>(o.Transform()).SetSizeDelta({300, 40});
  o.SetActive(false);
  auto& widget = o.AddComponent<HRXRichText>();
  widget.SetKey("Title");
  o.SetActive(true);
  StepFrame();
  EXPECT_EQ(widget.BaseText(), arabic);
  EXPECT_EQ(widget.OutputText(), "رسائل من <color=#0E9B1A>[المجلس]</color> <quad size=24 width=1 /> اليوم");
  ASSERT_EQ(widget.Sprites().size(), 1u);
  ASSERT_NE(widget.GetHrefInfo(1), nullptr);
  EXPECT_EQ(widget.GetHrefInfo(1)->Name, "المجلس");
  // Right-aligned for the reader, but not mirrored: the layout orders the run, a mirror would turn it round again.
  EXPECT_EQ(widget.alignment, platform::TextAnchor::kUpperRight);
  const auto* mirror = o.GetComponent<platform::MeshMirror>();
  EXPECT_TRUE(!mirror || !mirror->horizontal);
  EXPECT_EQ(widget.Key(), "Title");

  // In English too the keyed text is the mark-up's output, and it is measured as such, not as the typed tags.
  language = "en";
  auto& english = scene.Text("English", {0, 0}, {300, 40});
  english.Owner().SetActive(false);
  english.SetKey("Title");
  english.Owner().SetActive(true);
  StepFrame();
  auto& set = scene.Text("Set", {0, 50}, {300, 40});
  set.SetText(arabic);
  EXPECT_EQ(english.OutputText(), set.OutputText());
  EXPECT_FLOAT_EQ(english.PreferredWidth(), set.PreferredWidth());
  EXPECT_FLOAT_EQ(english.PreferredHeight(), set.PreferredHeight());
  HRX::UI::HRXText::InstallLocalization({});
}

TEST_F(RichTextTest, AKeyedTextFollowsALanguageChangeOutsideArabic) {
  std::string language = "en";
  const std::map<std::string, std::string> titles = {
      {"en", "Gold [0#coin] from [-4#Ada]"}, {"fr", "Or [0#coin][0#smile] de [-5#Léa]"}, {"ar", "ذهب [0#coin]"}};
  HRX::UI::HRXText::InstallLocalization({[&language] { return language; },
                                         [&](std::string_view key) {
                                           return key == "Title" ? titles.at(language) : std::string(key);
                                         }});
  auto& widget = scene.Text("Keyed", {0, 0}, {300, 40});
  widget.Owner().SetActive(false);
  widget.SetKey("Title");
  widget.Owner().SetActive(true);
  StepFrame();
  EXPECT_EQ(widget.OutputText(), "Gold <quad size=24 width=1.5 /> from <color=#0E9B1A>[Ada]</color>");

  // No call on the widget: the next frame lays out the new translation, with its sprites and links.
  language = "fr";
  StepFrame();
  EXPECT_EQ(widget.BaseText(), titles.at("fr"));
  EXPECT_EQ(widget.OutputText(),
            "Or <quad size=24 width=1.5 /><quad size=24 width=1 /> de <color=#0E9B1A>[Léa]</color>");
  EXPECT_EQ(widget.text, widget.OutputText());
  EXPECT_EQ(widget.Sprites().size(), 2u);
  EXPECT_EQ(widget.GetHrefInfo(4), nullptr);
  ASSERT_NE(widget.GetHrefInfo(5), nullptr);
  EXPECT_EQ(widget.Key(), "Title");
  // Reading the text takes up a change made since the last frame; so does a mesh build.
  language = "en";
  EXPECT_EQ(widget.Text(), "Gold <quad size=24 width=1.5 /> from <color=#0E9B1A>[Ada]</color>");
  language = "fr";
  platform::VertexHelper mesh;
  widget.BuildMesh(mesh);
  EXPECT_EQ(widget.OutputText().substr(0, 3), "Or ");
  EXPECT_EQ(scene.graphic->GetMeshInfo()->Vertices().size(), 8u);  // both sprites of the new text drawn

  // In Arabic a keyed widget keeps the text it stored.
  language = "ar";
  StepFrame();
  EXPECT_EQ(widget.BaseText(), titles.at("fr"));

  // Given its own translation the widget keeps its key; any other text drops it, and language changes no longer
  // reach the widget.
  language = "en";
  widget.SetText(titles.at("en"));
  EXPECT_EQ(widget.Key(), "Title");
  widget.SetText("plain [0#smile]");
  EXPECT_EQ(widget.GetOverrideStr(), "plain [0#smile]");
  EXPECT_TRUE(widget.Key().empty());
  language = "fr";
  StepFrame();
  EXPECT_EQ(widget.OutputText(), "plain <quad size=24 width=1 />");
  HRX::UI::HRXText::InstallLocalization({});
}

}  // namespace
}  // namespace hrx::test

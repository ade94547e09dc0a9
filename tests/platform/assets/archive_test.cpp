/*
 * Writes small archives in memory, opens them again and checks what their assets turn into. The
 * fixture packs a template into one archive and the text it names into another, then drops the
 * sources, so a later load has to work from the bytes alone. On that base the tests follow
 * references across archives, unloading, name clashes, requests that finish in a later frame, and
 * damaged input. The last test needs no archive: it spoils one part of a node tree at a time and
 * reads the error that validation throws.
 */
#include <gtest/gtest.h>

#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using namespace platform;

// Has a field for each sort of value the template tests store: a number, a string, a node
// reference, an asset reference and a list.
class Probe : public Behaviour {
  HRX_OBJECT(Probe, Behaviour, "test::Probe")

 public:
  // The strings here are what a template's fields are matched by, so they have to agree with those
  // in ProbeTree. A name that is not listed, such as "sped", fails validation as an unknown field.
  static void Describe(Type<Probe>& type) {
    type.Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Field("note", &Probe::note)
        .Field("points", &Probe::points);
  }
  float speed = 0;
  std::string label;
  Handle<platform::Transform> target;
  Handle<TextAsset> note;
  std::vector<int> points;
  // Starts at a value that neither the template nor the default speed gives: -1 means OnCreate
  // never ran, 0 that it ran before the fields were set, 2.5 that it ran after.
  float speedAtCreate = -1;

 private:
  void OnCreate() override { speedAtCreate = speed; }
};
HRX_REGISTER(Probe);

// Leaves the kind at its default, unlike the two helpers below, so it relies on a fresh
// TemplateValue being a plain one.
TemplateValue Plain(Value v) {
  TemplateValue t;
  t.plain = std::move(v);
  return t;
}
// Both numbers are indexes: the node's place in the tree's vector and the component's place on
// that node. NodeRef(1, 0) gives the transform of "Flag", though that node lists no components of
// its own, so index 0 stands for the transform.
TemplateValue NodeRef(int node, int component) {
  TemplateValue t;
  t.kind = TemplateValue::Kind::kNode;
  t.node = node;
  t.component = component;
  return t;
}
TemplateValue AssetRef(std::string path) {
  TemplateValue t;
  t.kind = TemplateValue::Kind::kAsset;
  t.assetPath = std::move(path);
  return t;
}

// A root with a probe that names its child's transform, a material in another archive and a list of numbers.
std::vector<TemplateNode> ProbeTree(std::string materialPath) {
  TemplateNode root;
  root.name = "Tower";
  TemplateComponent probe{"test::Probe", {}};
  // The order of these fields matters to TemplateValidation, which spoils them by index: 0 is
  // speed, 1 is label and 2 is target.
  probe.fields.push_back({"speed", Plain(2.5)});
  probe.fields.push_back({"label", Plain("north")});
  probe.fields.push_back({"target", NodeRef(1, 0)});
  probe.fields.push_back({"note", AssetRef(std::move(materialPath))});
  TemplateValue list;
  list.kind = TemplateValue::Kind::kList;
  list.list = {Plain(std::int64_t{3}), Plain(std::int64_t{5})};
  probe.fields.push_back({"points", list});
  root.components.push_back(probe);
  TemplateNode flag;
  flag.name = "Flag";
  // Index of the parent in the returned vector. A parent has to come before its child, so the root
  // goes first.
  flag.parent = 0;
  flag.position = {0, 4, 0};
  return {root, flag};
}

class ArchiveTest : public hrx::test::ClientTest {
 protected:
  // "common" holds a text; "towers" a template that names it.
  void BuildArchives() {
    // The dependency is declared by archive name, while the template names the text by asset path.
    // The path given to ProbeTree must therefore be the one the text was made with.
    ArchiveWriter common("common.ab");
    auto& stone = AssetStore::Make<TextAsset>("Art/stone.txt");
    stone.bytes = {'g', 'r', 'e', 'y'};
    common.Add(stone);
    commonBytes = common.Finish();

    ArchiveWriter towers("towers.ab");
    towers.AddDependency("common.ab");
    auto& tower = AssetStore::Make<Template>("Prefabs/Tower.prefab");
    tower.SetNodes(ProbeTree("Art/stone.txt"));
    towers.Add(tower);
    auto& text = AssetStore::Make<TextAsset>("Config/items.tsv.txt");
    text.bytes = {'a', '\t', 'b'};
    towers.Add(text);
    towersBytes = towers.Finish();
    // The sources go; what is loaded later comes from the bytes.
    AssetStore::Release(&stone);
    AssetStore::Release(&tower);
    AssetStore::Release(&text);
    // Released assets stay until the frame ends, so without this step a test could still meet the
    // source objects.
    StepFrame();
  }

  Bytes commonBytes;
  Bytes towersBytes;
};

// Both archives are open before the template is loaded, so its reference into "common.ab" can be
// filled. The checks then go through each kind of field once.
TEST_F(ArchiveTest, TemplateInstantiatesWithReferencesAcrossArchives) {
  BuildArchives();
  auto common = AssetArchive::OpenMemory(commonBytes);
  auto towers = AssetArchive::OpenMemory(towersBytes);
  ASSERT_TRUE(common && towers);
  EXPECT_EQ(towers->Dependencies(), std::vector<std::string>{"common.ab"});

  auto* tower = towers->LoadAsset<Template>("prefabs/TOWER.prefab");  // letter case is ignored
  ASSERT_NE(tower, nullptr);
  SceneObject& made = tower->Instantiate();
  auto* probe = made.GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(made.Name(), "Tower");
  EXPECT_FLOAT_EQ(probe->speedAtCreate, 2.5f);  // fields are set before the behaviour wakes
  EXPECT_EQ(probe->label, "north");
  EXPECT_EQ(probe->points, (std::vector<int>{3, 5}));
  ASSERT_TRUE(probe->target);
  // Compares owners by address: the target must be the child of this very copy, not a node of the
  // template or of another copy.
  EXPECT_EQ(&probe->target->Owner(), &made.Transform().GetChild(0).Owner());
  EXPECT_FLOAT_EQ(probe->target->LocalPosition().y, 4);
  ASSERT_TRUE(probe->note);
  EXPECT_EQ(probe->note->Text(), "grey");
  // One asset per path: the text the template names is the one the archive hands out.
  EXPECT_EQ(probe->note.Get(), common->LoadAsset<TextAsset>("Art/stone.txt"));

  // A second copy is independent and names its own child.
  SceneObject& second = tower->Instantiate();
  EXPECT_EQ(&second.GetComponent<Probe>()->target->Owner(), &second.Transform().GetChild(0).Owner());
}

// Only "towers.ab" is opened. The template still loads and instantiates; the note it cannot find
// becomes an empty handle and a warning.
TEST_F(ArchiveTest, MissingDependencyLeavesTheReferenceEmpty) {
  BuildArchives();
  auto towers = AssetArchive::OpenMemory(towersBytes);
  // Taken before the load, so that warnings from building the archives do not count.
  const auto warnings = Console::Count(LogType::kWarning);
  auto* tower = towers->LoadAsset<Template>("Prefabs/Tower.prefab");
  ASSERT_NE(tower, nullptr);
  EXPECT_GT(Console::Count(LogType::kWarning), warnings);
  EXPECT_FALSE(tower->Instantiate().GetComponent<Probe>()->note);
}

TEST_F(ArchiveTest, UnloadReleasesLoadedAssetsOnlyWhenAsked) {
  BuildArchives();
  auto towers = AssetArchive::OpenMemory(towersBytes);
  Handle<Object> text(towers->LoadAsset("Config/items.tsv.txt", TypeOf<TextAsset>()));
  ASSERT_TRUE(text);
  EXPECT_EQ(towers->LoadAsset("Config/items.tsv.txt", TypeOf<Template>()), nullptr);  // wrong type
  // Closes the archive but leaves what it loaded alive, and the name is free for the next open at
  // once.
  towers->Unload(false);
  EXPECT_TRUE(text);
  EXPECT_EQ(AssetArchive::FindOpen("towers.ab"), nullptr);

  auto again = AssetArchive::OpenMemory(towersBytes);
  Handle<Object> second(again->LoadAsset("Config/items.tsv.txt"));
  again->Unload(true);
  // The handle is empty right after Unload(true), before the frame ends. The closed archive can
  // still be asked and answers null.
  EXPECT_FALSE(second);
  EXPECT_EQ(again->LoadAsset("Config/items.tsv.txt"), nullptr);
  StepFrame();  // released assets are freed at the end of the frame
  // The second load made an object of its own, so releasing that one does not touch the text from
  // the first archive.
  EXPECT_TRUE(text);
}

TEST_F(ArchiveTest, SecondArchiveOfTheSameNameIsRefused) {
  BuildArchives();
  auto first = AssetArchive::OpenMemory(towersBytes);
  ASSERT_TRUE(first);
  EXPECT_EQ(AssetArchive::OpenMemory(towersBytes), nullptr);
  // The name is taken for as long as the archive is open, not for as long as someone holds it:
  // `first` is still in scope when the last open succeeds.
  first->Unload(false);
  EXPECT_NE(AssetArchive::OpenMemory(towersBytes), nullptr);
}

TEST_F(ArchiveTest, AsyncRequestsCompleteInALaterFrame) {
  BuildArchives();
  const auto file = DataFolder() / "towers.ab";
  ASSERT_TRUE(WriteFileAtomic(file, towersBytes));
  auto open = AssetArchive::OpenFileAsync(file);
  // Even a small local file is not reported as done in the frame that asked for it; one step is
  // enough here.
  EXPECT_FALSE(open->IsDone());
  StepFrame();
  ASSERT_TRUE(open->IsDone());
  auto archive = open->GetArchive();
  ASSERT_TRUE(archive);
  auto load = archive->LoadAssetAsync("Config/items.tsv.txt");
  EXPECT_FALSE(load->IsDone());
  auto* text = dynamic_cast<TextAsset*>(load->GetAsset());  // asking completes at once
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "a\tb");
  // An unknown name still gives a request, which ends with a null asset.
  EXPECT_EQ(archive->LoadAssetAsync("nothing")->GetAsset(), nullptr);
}

TEST_F(ArchiveTest, DamagedArchivesAreRefused) {
  BuildArchives();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes truncated(towersBytes.begin(), towersBytes.begin() + towersBytes.size() / 2);
  Bytes flipped = towersBytes;
  // One byte changes and the length stays, so unlike the truncated case the damage may sit inside
  // a single entry and the archive may still open.
  flipped[flipped.size() / 3] ^= 0x5a;
  ArchiveWriter badPayload("bad.ab");
  badPayload.AddRaw("t.prefab", "platform::Template", {255, 255, 255, 127, 1, 0, 0, 0});  // claims 2^31 nodes
  const Case cases[] = {
      {"empty", {}},
      {"not a zip", {'P', 'K', 3, 4, 0, 0}},
      {"truncated", truncated},
  };
  for (const auto& c : cases) {
    auto archive = AssetArchive::OpenMemory(c.bytes);
    EXPECT_EQ(archive, nullptr) << c.what;
  }
  // A flipped byte either fails the open or the entry it hit; it never crashes or yields a wrong asset silently.
  if (auto archive = AssetArchive::OpenMemory(flipped)) {
    // Loads by each listed name so that the damaged entry is read too. The results go unchecked,
    // since they depend on where the byte fell.
    for (const auto& name : archive->AllAssetNames()) archive->LoadAsset(name);
    archive->Unload(true);
  }
  // The container is well formed here and opens; only the template's payload is bad, so the
  // refusal comes from LoadAsset.
  auto bad = AssetArchive::OpenMemory(badPayload.Finish());
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->LoadAsset("t.prefab"), nullptr);
}

// An asset of a kind no library of this program describes (a game the program leaves out) fails alone: the archive
// opens and its other assets load.
TEST_F(ArchiveTest, AnAssetOfAnUnknownKindFailsAloneAndTheRestOfItsArchiveLoads) {
  ArchiveWriter mixed("mixed.ab");
  // The kind is given as a plain string, which lets the test write an asset whose type is not
  // registered.
  mixed.AddRaw("a.bin", "test::NoSuchKind", {1, 2, 3});
  auto& text = AssetStore::Make<TextAsset>("Config/known.txt");
  text.bytes = {'o', 'k'};
  mixed.Add(text);
  const Bytes bytes = mixed.Finish();
  AssetStore::Release(&text);
  StepFrame();
  auto archive = AssetArchive::OpenMemory(bytes);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->LoadAsset("a.bin"), nullptr);
  auto* known = archive->LoadAsset<TextAsset>("Config/known.txt");
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->Text(), "ok");
  archive->Unload(true);
}

// Each case starts from a fresh ProbeTree and spoils one thing. The tree has two nodes, so node 7
// does not exist, and parent 1 on node 1 makes that node its own parent.
TEST(TemplateValidation, NamesTheNodeAndTheFault) {
  struct Case {
    const char* what;
    std::function<void(std::vector<TemplateNode>&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"unknown type", [](auto& n) { n[0].components[0].type = "test::Nope"; }, "unknown type test::Nope"},
      {"unknown field", [](auto& n) { n[0].components[0].fields[0].name = "sped"; }, "unknown field sped"},
      {"wrong kind", [](auto& n) { n[0].components[0].fields[1].value = Plain(4.0); }, "wrong kind"},
      {"dangling node", [](auto& n) { n[0].components[0].fields[2].value = NodeRef(7, 0); }, "node 7"},
      {"dangling component", [](auto& n) { n[0].components[0].fields[2].value = NodeRef(1, 3); }, "component 3"},
      {"late parent", [](auto& n) { n[1].parent = 1; }, "parent 1"},
  };
  for (const auto& c : cases) {
    auto nodes = ProbeTree("m");
    c.spoil(nodes);
    try {
      ValidateTemplate(nodes);
      // Records the failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("node \""), std::string::npos) << c.what;
    }
  }
  // The unspoiled tree passes, which ties each error above to its spoiling. It also shows that
  // validation does not need an asset to exist at "m".
  EXPECT_NO_THROW(ValidateTemplate(ProbeTree("m")));
}

}  // namespace

/*
 * Runs the hrx_packer program on small content scripts and checks what it wrote by opening the
 * archives with the platform's own loader. RunPacker is the way in for the PackerTest cases: it
 * writes the script, runs the program and hands back its status and its output. A test usually
 * packs a correct script first, compares the loaded assets field by field, then packs scripts with
 * a single mistake and looks for a non-zero status and the expected message. Many messages carry
 * the script's line number, so the shared script heads must keep their number of lines. The last
 * test packs nothing and instead boots the sample content against a local content server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "battle/act/data/act_set_data.h"
#include "battle/act/data/skill_timeline.h"
#include "boot/ab/assets.h"
#include "boot/ab/bundle_data.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot/ab/hook_sprite_textures.h"
#include "boot/hot_update/assembly_list.h"
#include "boot_fixture.h"
#include "drive_frames.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "platform/assets/archive.h"
#include "platform/assets/bundle_manifest.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/lz4_frame.h"
#include "platform/io/files.h"
#include "platform/modules/metadata_image.h"
#include "platform/render/cubemap.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "support/service_process.h"
#include "toolkit/battle_base/track_info.h"
#include "ui/text/hrx_text_manager.h"

namespace {

// Runs the packer over one source file; returns its status and what it wrote on standard error.
std::pair<int, std::string> RunPacker(const std::filesystem::path& folder, const std::string& source,
                                      const std::string& options = {}) {
  // Only content.lua is rewritten on a run. Other files already below src stay, so a test can put
  // scripts or pictures there before the call, as the cube map test does with faces/down.png.
  std::filesystem::create_directories(folder / "src");
  // This is an EXPECT because the ASSERT macros return without a value and can't be used in a
  // function that returns one.
  EXPECT_TRUE(platform::WriteFileAtomic(folder / "src" / "content.lua", std::string_view(source)));
  // popen reads only standard output, so 2>&1 joins the error stream to it and the returned text
  // holds both. The options go through the shell as they stand, which lets one string carry
  // several arguments, such as --modules and --libraries with their folders.
  const std::string command = std::string(HRX_SERVICE_DIR) + "/hrx_packer --source " + (folder / "src").string() +
                              " --out " + (folder / "out").string() + " " + options + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  // fgets takes at most 255 characters at a time. A longer line arrives in pieces, and appending
  // them joins it again, so a message can be searched for whole.
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // The pipe is read to its end before pclose, which then waits for the packer. The value is a
  // wait status and not the plain exit code (an exit code of 1 reads as 256 on Linux), so tests
  // should compare it with 0 only. If the pipe can't be opened the status is -1 and the output
  // empty, and a test that expects a failure still fails on its message.
  const int status = pipe ? pclose(pipe) : -1;
  return {status, output};
}

using PackerTest = hrx::test::ClientTest;

TEST_F(PackerTest, FaultsNameTheFileAndLine) {
  const std::string head = "archive { name = 'a.ab', location = 'pack' }\narchive { name = 'b.ab', location = 'pack' }\n"
                           "text { archive = 'b.ab', path = 'b.txt', text = 'b' }\n";
  // The what field only labels a failed check. The message is searched for inside the output, so
  // it may be just the start of the real text, as with "the archive name".
  struct Case {
    const char* what;
    std::string body;
    const char* message;
  };
  const Case cases[] = {
      {"unknown type", "template { archive = 'a.ab', path = 't', root = { name = 'r', components = { component('x::Nope') } } }",
       "src/content.lua:4: node \"r\": unknown type x::Nope"},
      {"unknown field", "template { archive = 'a.ab', path = 't', root = { name = 'r', components = { component('platform::Image', { sprit = 1 }) } } }",
       "src/content.lua:4: node \"r\": unknown field sprit"},
      {"dangling asset", "template { archive = 'a.ab', path = 't', root = { name = 'r', components = { component('platform::Image', { sprite = asset('none.sprite') }) } } }",
       "src/content.lua:4: dangling reference to asset \"none.sprite\""},
      {"dangling node", "template { archive = 'a.ab', path = 't', root = { name = 'r', components = { component('platform::Image', { material = ref('Nowhere') }) } } }",
       "src/content.lua:4: dangling reference to node \"Nowhere\""},
      {"not a dependency", "template { archive = 'a.ab', path = 't', root = { name = 'r', components = { component('platform::Text', { font = asset('b.txt') }) } } }",
       "which a.ab does not depend on"},
      {"unknown archive", "text { archive = 'c.ab', path = 'c', text = '' }", "src/content.lua:4: unknown archive c.ab"},
      {"unsafe archive name", "archive { name = '../x.ab', location = 'pack' }", "src/content.lua:4: the archive name"},
      {"unknown primitive", "mesh { archive = 'a.ab', path = 'm', primitive = 'torus' }",
       "src/content.lua:4: unknown primitive torus"},
      {"too few segments", "mesh { archive = 'a.ab', path = 'm', primitive = 'cone', segments = 2 }",
       "src/content.lua:4: a round primitive needs 3 to 256 segments"},
      {"unknown shader", "material { archive = 'a.ab', path = 'm', shader = 'Lit/Shiny' }",
       "src/content.lua:4: unknown shader Lit/Shiny"},
  };
  // Each case packs in a folder of its own, named 0, 1, 2 and so on, so nothing left by one run
  // can affect the next.
  int n = 0;
  for (const auto& c : cases) {
    const auto [status, output] = RunPacker(DataFolder() / std::to_string(n++), head + c.body + "\n");
    EXPECT_NE(status, 0) << c.what;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
  }
  // The head must pack by itself. Otherwise every case above could be failing because of the head
  // and not because of its own line.
  const auto [status, output] = RunPacker(DataFolder() / "good", head);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / "good" / "out" / "data" / "AssetBundles" / "b.ab"));
}

// An offline package goes to the read-only data folder beside its manifest; texts may come from files below the
// content folder, never from outside it.
TEST_F(PackerTest, OfflinePackagesAndTextsFromFiles) {
  // The text file has to exist before the packer runs, because the script names it by its path
  // below src. RunPacker creates src again, which does nothing when the folder is already there.
  std::filesystem::create_directories(DataFolder() / "pkg" / "src" / "scripts");
  ASSERT_TRUE(platform::WriteFileAtomic(DataFolder() / "pkg" / "src" / "scripts" / "main.lua", std::string_view("return 1")));
  const std::string source =
      "archive { name = 'games.ab', location = 'offline', package = 'Games' }\n"
      "text { archive = 'games.ab', path = 'Lua/main.lua.txt', file = 'scripts/main.lua' }\n";
  const auto [status, output] = RunPacker(DataFolder() / "pkg", source);
  ASSERT_EQ(status, 0) << output;
  const auto packages = DataFolder() / "pkg" / "out" / "data" / "Packages" / "Games";
  // The comparison is with an optional, so a missing manifest fails the check without being
  // dereferenced. The manifest holds the archive's name followed by a line break.
  EXPECT_EQ(platform::ReadFileText(packages / "package.manifest"), std::optional<std::string>("games.ab\n"));
  auto archive = platform::AssetArchive::OpenFile(packages / "games.ab");
  ASSERT_NE(archive, nullptr);
  auto* text = archive->LoadAsset<platform::TextAsset>("Lua/main.lua.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "return 1");
  // The text pointer came from this archive, so the unload waits until the last check on it is
  // done.
  archive->Unload(true);
  // The path climbs two folders above src. The test never creates that file, and the message must
  // be about where the path leads, not about a file that can't be found.
  const auto [outside, why] = RunPacker(DataFolder() / "out1",
                                        "archive { name = 'g.ab', location = 'offline', package = 'Games' }\n"
                                        "text { archive = 'g.ab', path = 'x', file = '../../secret' }\n");
  EXPECT_NE(outside, 0);
  EXPECT_NE(why.find("is not below the content folder"), std::string::npos) << why;
  // An offline archive needs a package name, since the name decides its folder: the one above went
  // to Packages/Games.
  const auto [unnamed, reason] = RunPacker(DataFolder() / "out2", "archive { name = 'g.ab', location = 'offline' }\n");
  EXPECT_NE(unnamed, 0);
  EXPECT_NE(reason.find("package"), std::string::npos) << reason;
}

// Streaming-assets archives go into the app's streaming folder with a manifest of all their dependencies, nearest
// first; a circle among them fails the pack.
TEST_F(PackerTest, StreamingArchivesAndTheirManifest) {
  // The archives are declared from the far end of the chain, c before b before a, so the order of
  // the manifest's entries can be told apart from the order of the script.
  const std::string source =
      "archive { name = 'c', location = 'streaming' }\n"
      "archive { name = 'b', location = 'streaming', depends = {'c'} }\n"
      "archive { name = 'a', location = 'streaming', depends = {'b', 'c'} }\n"
      "text { archive = 'a', path = 'a.txt', text = 'the a' }\n";
  const auto [status, output] = RunPacker(DataFolder() / "streaming", source);
  ASSERT_EQ(status, 0) << output;
  const auto folder = DataFolder() / "streaming" / "out" / "data" / "StreamingAssets";
  // The manifest is itself an asset in an archive named BuiltinBundles, which lies in the same
  // folder as the archives it describes.
  auto manifestArchive = platform::AssetArchive::OpenFile(folder / "BuiltinBundles");
  ASSERT_NE(manifestArchive, nullptr);
  auto* manifest = manifestArchive->LoadAsset<platform::AssetBundleManifest>("assetbundlemanifest");
  ASSERT_NE(manifest, nullptr);
  using Entry = platform::AssetBundleManifest::Entry;
  // The entries come out as a, b, c although the script declares c, b, a. Archives with no
  // content, b and c here, are listed too, and c has an empty dependency list.
  EXPECT_EQ(manifest->Entries(), (std::vector<Entry>{{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}));
  manifestArchive->Unload(true);
  auto a = platform::AssetArchive::OpenFile(folder / "a");
  ASSERT_NE(a, nullptr);
  // The archive carries its dependencies itself, and they must agree with its entry in the
  // manifest, in the same order.
  EXPECT_EQ(a->Dependencies(), (std::vector<std::string>{"b", "c"}));
  a->Unload(true);

  // Each archive alone is valid and only the pair makes the circle. The message walks it from x
  // back to x, so the reader sees each link.
  const auto [circle, why] = RunPacker(DataFolder() / "circle",
                                       "archive { name = 'x', location = 'streaming', depends = {'y'} }\n"
                                       "archive { name = 'y', location = 'streaming', depends = {'x'} }\n");
  EXPECT_NE(circle, 0);
  EXPECT_NE(why.find("in a circle: x -> y -> x"), std::string::npos) << why;
  // The dependency p exists but goes to another location. A streaming archive may depend only on
  // streaming archives, so being declared is not enough.
  const auto [mixed, reason] = RunPacker(DataFolder() / "mixed",
                                         "archive { name = 'p', location = 'pack' }\n"
                                         "archive { name = 's', location = 'streaming', depends = {'p'} }\n");
  EXPECT_NE(mixed, 0);
  EXPECT_NE(reason.find("which is no streaming archive"), std::string::npos) << reason;
}

// Materials keep their shader by name and their colour; round meshes come out faceted with the segments asked for.
// A described asset is declared with a table; `asset` with a path stays a reference inside template fields.
TEST_F(PackerTest, DescribedAssetsWithNumberAndListFields) {
  const std::string source =
      "archive { name = 'c.ab', location = 'pack' }\n"
      "asset { archive = 'c.ab', path = 'c/clamp.asset', type = 'HRX::Map::BorderClampConfig',\n"
      "        fields = { curve = { vec2(30, 25), vec2(800, 640) }, topMaxOffset = -4 } }\n"
      "asset { archive = 'c.ab', path = 'c/keep.asset', type = 'HRX::Map::KeepScaleConfig',\n"
      "        fields = { minimumCameraHeight = 30 } }\n";
  const auto [status, output] = RunPacker(DataFolder(), source);
  ASSERT_EQ(status, 0) << output;
  auto archive = platform::AssetArchive::OpenFile(DataFolder() / "out" / "data" / "AssetBundles" / "c.ab");
  ASSERT_NE(archive, nullptr);
  auto* clamp = archive->LoadAsset<HRX::Map::BorderClampConfig>("c/clamp.asset");
  ASSERT_NE(clamp, nullptr);
  // The script calls this field curve while the class member is curveKeys. Each vec2 becomes one
  // key, in the order written.
  EXPECT_EQ(clamp->curveKeys, (std::vector<platform::Vector2>{{30, 25}, {800, 640}}));
  EXPECT_EQ(clamp->topMaxOffset, -4);
  // The script leaves this field out, so it keeps its default of 0.
  EXPECT_EQ(clamp->bottomMinOffset, 0);
  auto* keep = archive->LoadAsset<HRX::Map::KeepScaleConfig>("c/keep.asset");
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->minimumCameraHeight, 30);
  archive->Unload(true);

  // bottomMinOffset is a single number, as the check above shows, so a list for it must be refused
  // rather than cut down to its first value.
  const auto [badStatus, badOutput] = RunPacker(
      DataFolder() / "bad", "archive { name = 'c.ab', location = 'pack' }\n"
                            "asset { archive = 'c.ab', path = 'c/clamp.asset', type = 'HRX::Map::BorderClampConfig',\n"
                            "        fields = { bottomMinOffset = { 1, 2 } } }\n");
  EXPECT_NE(badStatus, 0);
  EXPECT_NE(badOutput.find("has no list field bottomMinOffset"), std::string::npos) << badOutput;
}

// An atlas over sprites of one texture, registered by its file name in the manifest's atlas table, and a sprite of
// another archive that names it by that tag alone.
TEST_F(PackerTest, AtlasesAndSpritesBoundToThemLate) {
  const std::string head =
      "archive { name = 'icons.ab', location = 'pack' }\n"
      "archive { name = 'hud.ab', location = 'pack' }\n"
      "texture { archive = 'icons.ab', path = 'UI/Atlas/Icons.png', width = 32, height = 16 }\n"
      "texture { archive = 'icons.ab', path = 'other.png', width = 8, height = 8 }\n"
      "sprite { archive = 'icons.ab', path = 'UI/Atlas/Icons/up.sprite', texture = 'UI/Atlas/Icons.png', rect = {0, 0, 16, 16} }\n"
      "sprite { archive = 'icons.ab', path = 'UI/Atlas/Icons/down.sprite', texture = 'UI/Atlas/Icons.png', rect = {16, 0, 16, 16} }\n"
      "sprite { archive = 'icons.ab', path = 'o.sprite', texture = 'other.png' }\n"
      "sprite { archive = 'hud.ab', path = 'UI/Hud/up.sprite', atlas = 'Icons', name = 'up' }\n";
  const auto [status, output] = RunPacker(
      DataFolder(), head + "atlas { archive = 'icons.ab', path = 'UI/Atlas/Icons.spriteatlas', texture = "
                           "'UI/Atlas/Icons.png', sprites = { 'UI/Atlas/Icons/up.sprite', 'UI/Atlas/Icons/down.sprite' } }\n");
  ASSERT_EQ(status, 0) << output;
  const auto folder = DataFolder() / "out" / "data" / "AssetBundles";
  // The hud archive is opened and its sprite loaded before any atlas is registered. This order is
  // what makes the sprite wait; with the atlas registered first, the late binding would go
  // untested.
  auto hud = platform::AssetArchive::OpenFile(folder / "hud.ab");
  ASSERT_NE(hud, nullptr);
  auto* late = hud->LoadAsset<platform::Sprite>("UI/Hud/up.sprite");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->AtlasTag(), "Icons");
  EXPECT_EQ(late->AtlasSpriteName(), "up");
  EXPECT_TRUE(late->WaitsForAtlas());
  auto icons = platform::AssetArchive::OpenFile(folder / "icons.ab");
  ASSERT_NE(icons, nullptr);
  auto* atlas = icons->LoadAsset<platform::SpriteAtlas>("UI/Atlas/Icons.spriteatlas");
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->SpriteCount(), 2u);
  // The atlas finds a sprite by its short name, down, not by its asset path. The x of 16 proves it
  // is the right one, since up starts at 0.
  EXPECT_EQ(atlas->GetSprite("down")->Area().x, 16);
  // Registering the atlas under the tag the sprite carries is the step that binds them. The sprite
  // was loaded earlier and is not loaded again, yet it now gives the atlas's texture.
  platform::SpriteAtlasManager::Register("Icons", *atlas);
  EXPECT_EQ(late->GetTexture(), atlas->GetTexture());
  // The manifest is stored as an LZ4 frame, so it is read, unpacked and deserialized in that
  // order. Each step is asserted because the next one dereferences its result.
  const auto manifest = platform::ReadFileBytes(folder / "AssetBundles_size");
  ASSERT_TRUE(manifest);
  const auto raw = platform::Lz4Unpack(*manifest);
  ASSERT_TRUE(raw);
  const auto datas = AB::BundleDatas::Deserialize(*raw);
  ASSERT_NE(datas, nullptr);
  // The table's key is the atlas's file name without folder or extension, and its value the full
  // asset path. That is how a bare tag such as Icons leads to the asset.
  const std::string* path = datas->AtlasNames.Find("Icons");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path, "UI/Atlas/Icons.spriteatlas");
  // Both archives stay open until here because the hud sprite takes its texture from the atlas in
  // the icons archive.
  hud->Unload(true);
  icons->Unload(true);

  const auto [badStatus, badOutput] = RunPacker(
      DataFolder() / "bad", head + "atlas { archive = 'icons.ab', path = 'x.spriteatlas', texture = 'UI/Atlas/Icons.png', "
                                   "sprites = { 'UI/Atlas/Icons/up.sprite', 'o.sprite' } }\n");
  EXPECT_NE(badStatus, 0);
  EXPECT_NE(badOutput.find("src/content.lua:9: \"o.sprite\" is not a sprite of UI/Atlas/Icons.png"), std::string::npos)
      << badOutput;
}

// Act assets hold texts, booleans, records and references: a timeline declared before the set it names is built
// after it.
TEST_F(PackerTest, ActAssetsWithRecordsTextsAndReferences) {
  const std::string source =
      "archive { name = 'act.ab', location = 'pack' }\n"
      "asset { archive = 'act.ab', path = 'act/timeline.asset', type = 'HRX::Act::SkillTimeline',\n"
      "        fields = { skillName = 'Volley', actSets = { { actSetData = asset('act/volley.asset'), time = 0.5,\n"
      "                   externalArgs = { { name = 'Target', value = 'enemy' } } } } } }\n"
      "asset { archive = 'act.ab', path = 'act/volley.asset', type = 'HRX::Act::ActSetData',\n"
      "        fields = { Name = 'Volley', SCType = 1, AllActData = {\n"
      "          { type = 'ActSound', RawStartTime = '#Hit,0.2', StopWhenCancel = true,\n"
      "            RawProperties = { { name = 'volume', value = '0.5', type = 'float' } } } } } }\n"
      "asset { archive = 'act.ab', path = 'act/arc.asset', type = 'HRX::Act::TrackInfo',\n"
      "        fields = { YMoveCurve = { vec4(0, 0, 0, 4), vec4(1, 0, -4, 0) }, TrackTime = 2 } }\n";
  const auto [status, output] = RunPacker(DataFolder(), source);
  ASSERT_EQ(status, 0) << output;
  auto archive = platform::AssetArchive::OpenFile(DataFolder() / "out" / "data" / "AssetBundles" / "act.ab");
  ASSERT_NE(archive, nullptr);
  auto* set = archive->LoadAsset<HRX::Act::ActSetData>("act/volley.asset");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Name, "Volley");
  // The script writes the number 1 and the class reads it as an enum, so this check ties the
  // number used in scripts to the enumerator. Renumbering the enum would change what existing
  // scripts mean.
  EXPECT_EQ(set->SCType, HRX::Act::SpeedControlType::SCT_SHOW_TIME);
  ASSERT_EQ(set->AllActData.size(), 1u);
  EXPECT_EQ(set->AllActData[0].RawStartTime, "#Hit,0.2");
  EXPECT_TRUE(set->AllActData[0].StopWhenCancel);
  // Enable is not in the script. It must come out true, so a record in a list keeps its class
  // defaults for the fields it leaves out.
  EXPECT_TRUE(set->AllActData[0].Enable);
  EXPECT_EQ(set->AllActData[0].RawProperties[0].type, "float");
  auto* timeline = archive->LoadAsset<HRX::Act::SkillTimeline>("act/timeline.asset");
  ASSERT_NE(timeline, nullptr);
  ASSERT_EQ(timeline->Count(), 1u);
  // The pointers are compared, not the contents: the timeline's reference must lead to the same
  // object the archive handed out for the set, not to a second copy.
  EXPECT_EQ((*timeline)[0].actSetData.Get(), set);
  EXPECT_FLOAT_EQ((*timeline)[0].time, 0.5f);
  EXPECT_EQ((*timeline)[0].externalArgs[0].value, "enemy");
  auto* track = archive->LoadAsset<HRX::Act::TrackInfo>("act/arc.asset");
  ASSERT_NE(track, nullptr);
  // Both keys have the value 0, so only the slopes between them count: 4 leaving the first key and
  // -4 entering the second. Each adds 0.5 at the midpoint. If the packer swapped the last two
  // numbers of the vec4, both inner slopes would be 0 and so would the result.
  EXPECT_FLOAT_EQ(track->YMoveCurve.Evaluate(0.5f), 1);  // (4 - (-4)) / 8
  // The script gives no RouteCurve, so the default easing from 0 to 1 has to survive the pack.
  EXPECT_EQ(track->RouteCurve, platform::KeyframeCurve::EaseInOut(0, 0, 1, 1));
  archive->Unload(true);

  // The only mistake is the capital letter in Type. Field names are matched by case, and an
  // unknown one fails the pack instead of being dropped.
  const auto [badStatus, badOutput] = RunPacker(
      DataFolder() / "bad", "archive { name = 'act.ab', location = 'pack' }\n"
                            "asset { archive = 'act.ab', path = 'act/s.asset', type = 'HRX::Act::ActSetData',\n"
                            "        fields = { AllActData = { { Type = 'ActSound' } } } }\n");
  EXPECT_NE(badStatus, 0);
  EXPECT_NE(badOutput.find("has no field Type"), std::string::npos) << badOutput;
}

TEST_F(PackerTest, SpriteAssetsOfGroupsOverOneTexture) {
  const std::string head =
      "archive { name = 's.ab', location = 'pack' }\n"
      "texture { archive = 's.ab', path = 'i.png', width = 64, height = 32 }\n"
      "texture { archive = 's.ab', path = 'other.png', width = 8, height = 8 }\n"
      "sprite { archive = 's.ab', path = 'i/a.sprite', texture = 'i.png', rect = {0, 0, 32, 32} }\n"
      "sprite { archive = 's.ab', path = 'i/b.sprite', texture = 'i.png', rect = {32, 0, 32, 32}, pivot = {0, 0} }\n"
      "sprite { archive = 's.ab', path = 'o.sprite', texture = 'other.png' }\n";
  // The two groups show both ways to list a sprite: by its path alone, where the group supplies
  // the name, and as a table with its own name and id. The second group also leaves out its size
  // to show the default.
  const auto [status, output] = RunPacker(
      DataFolder(), head + "sprite_asset { archive = 's.ab', path = 'i.asset', id = 2, texture = 'i.png', groups = {\n"
                           "  { tag = 'coin', size = 20, width = 1.5, x_offset = 3, sprites = { 'i/b.sprite' } },\n"
                           "  { tag = 'face', sprites = { { sprite = 'i/a.sprite', name = 'smile', id = 7 } } } } }\n");
  ASSERT_EQ(status, 0) << output;
  auto archive = platform::AssetArchive::OpenFile(DataFolder() / "out" / "data" / "AssetBundles" / "s.ab");
  ASSERT_NE(archive, nullptr);
  auto* asset = archive->LoadAsset<HRX::UI::HRXSpriteAsset>("i.asset");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->SpriteId, 2);
  ASSERT_TRUE(asset->TexSource);
  EXPECT_EQ(asset->TexSource->Width(), 64);
  ASSERT_EQ(asset->ListSpriteGroup.size(), 2u);
  const auto& coin = asset->ListSpriteGroup[0];
  EXPECT_EQ(coin.Tag, "coin");
  EXPECT_EQ(coin.Size, 20);
  EXPECT_EQ(coin.Width, 1.5f);
  EXPECT_EQ(coin.XOffset, 3);
  EXPECT_EQ(coin.YOffset, 0);
  ASSERT_EQ(coin.ListSpriteInfor.size(), 1u);
  const auto& b = coin.ListSpriteInfor[0];
  // A sprite given by path alone takes the group's tag as its name, so it is coin here and not b.
  EXPECT_EQ(b.Name, "coin");
  EXPECT_EQ(b.Tag, "coin");
  EXPECT_EQ(b.Rect.x, 32);
  EXPECT_EQ(b.Pivot, (platform::Vector2{0, 0}));
  ASSERT_TRUE(b.Sprite);
  EXPECT_EQ(b.Sprite->Area().x, 32);
  // The right half of the texture, corners from the lower left round to the upper left.
  EXPECT_EQ(b.Uv[0], (platform::Vector2{0.5f, 0}));
  // The upper right corner is at (32 + 32) / 64 = 1 across and 32 / 32 = 1 up. The left edge at 32
  // / 64 gives the 0.5 of the other corners.
  EXPECT_EQ(b.Uv[2], (platform::Vector2{1, 1}));
  EXPECT_EQ(b.Uv[3], (platform::Vector2{0.5f, 1}));
  const auto& face = asset->ListSpriteGroup[1].ListSpriteInfor.at(0);
  EXPECT_EQ(face.Id, 7);
  EXPECT_EQ(face.Name, "smile");
  // This group gave no size, so 24 is the default; the coin group above set 20.
  EXPECT_EQ(asset->ListSpriteGroup[1].Size, 24);
  archive->Unload(true);

  struct Case {
    const char* what;
    std::string body;
    const char* message;
  } cases[] = {
      {"a sprite of another texture",
       "sprite_asset { archive = 's.ab', path = 'x.asset', texture = 'i.png', groups = { { tag = 'a', sprites = { 'o.sprite' } } } }",
       "sprite \"o.sprite\" is not on i.png"},
      {"a dangling sprite",
       "sprite_asset { archive = 's.ab', path = 'x.asset', texture = 'i.png', groups = { { tag = 'a', sprites = { 'no.sprite' } } } }",
       "dangling reference to sprite \"no.sprite\""},
      {"an unknown field",
       "sprite_asset { archive = 's.ab', path = 'x.asset', texture = 'i.png', groups = { { tag = 'a', xoffset = 1, sprites = { 'i/a.sprite' } } } }",
       "a sprite group has no field xoffset"},
      {"a group without sprites",
       "sprite_asset { archive = 's.ab', path = 'x.asset', texture = 'i.png', groups = { { tag = 'a', sprites = {} } } }",
       "sprite group a needs sprites"},
      {"a link's number", "sprite_asset { archive = 's.ab', path = 'x.asset', id = -1, texture = 'i.png', groups = {} }",
       "a sprite asset's id is 0 or more"},
      {"a rect off the texture", "sprite { archive = 's.ab', path = 'z.sprite', texture = 'i.png', rect = {40, 0, 32, 32} }",
       "the sprite's rect lies outside its texture"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const auto [badStatus, badOutput] = RunPacker(DataFolder() / ("bad" + std::to_string(n++)), head + c.body + "\n");
    EXPECT_NE(badStatus, 0) << c.what;
    EXPECT_NE(badOutput.find(std::string("src/content.lua:7: ") + c.message), std::string::npos) << c.what << ": " << badOutput;
  }
}

TEST_F(PackerTest, MaterialsAndRoundMeshes) {
  const std::string source = "archive { name = 'm.ab', location = 'pack' }\n"
                             "material { archive = 'm.ab', path = 'Materials/leaf.mat', color = {58, 112, 64} }\n"
                             "material { archive = 'm.ab', path = 'Materials/wall.mat', shader = 'Lit/Fade' }\n"
                             "mesh { archive = 'm.ab', path = 'Meshes/cone.mesh', primitive = 'cone', segments = 6 }\n"
                             "mesh { archive = 'm.ab', path = 'Meshes/post.mesh', primitive = 'cylinder' }\n";
  const auto [status, output] = RunPacker(DataFolder(), source);
  ASSERT_EQ(status, 0) << output;
  auto archive = platform::AssetArchive::OpenFile(DataFolder() / "out" / "data" / "AssetBundles" / "m.ab");
  ASSERT_NE(archive, nullptr);
  auto* leaf = archive->LoadAsset<platform::Material>("Materials/leaf.mat");
  ASSERT_NE(leaf, nullptr);
  // The leaf names no shader, so this is the default. The colour check that follows shows that a
  // colour of three numbers gets an alpha of 255.
  EXPECT_EQ(leaf->GetShader(), platform::Shader::Find("Lit/Diffuse"));
  EXPECT_EQ(platform::ToColor32(leaf->GetColor()), (platform::Color32{58, 112, 64, 255}));
  auto* wall = archive->LoadAsset<platform::Material>("Materials/wall.mat");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->GetShader(), platform::Shader::Find("Lit/Fade"));
  // The script says nothing about the queue. Choosing the fading shader is enough to move the
  // material to the transparent one.
  EXPECT_EQ(wall->RenderQueue(), platform::kTransparentQueue);
  auto* cone = archive->LoadAsset<platform::Mesh>("Meshes/cone.mesh");
  ASSERT_NE(cone, nullptr);
  // A base of n corners is a fan of n - 2 triangles. With 6 segments that is 6 sides and 4 base
  // triangles, 10 in all and 30 indices.
  EXPECT_EQ(cone->Triangles().size(), (6u + 4u) * 3u);  // six sides and the base's fan
  auto* post = archive->LoadAsset<platform::Mesh>("Meshes/post.mesh");
  ASSERT_NE(post, nullptr);
  // The script gives no segments, so this also fixes the default at 12. Each side is a quad of two
  // triangles, 24 in all, and each of the two caps a fan of 10, which makes 44 triangles and 132
  // indices.
  EXPECT_EQ(post->Triangles().size(), (12u * 2u + 2u * 10u) * 3u);
  archive->Unload(true);
}

// Six faces from declared textures or from a picture below the content folder, read back face by face; a face that
// is missing, not square, of another size or not a picture fails the pack at its line.
TEST_F(PackerTest, CubeMapsFromTexturesAndPictureFiles) {
  // Every pixel of this picture differs, with red following x and green following y, so a face
  // that is flipped or turned on its way through the packer shows up. The largest value is 60 * 3
  // = 180, which fits a byte, and PNG keeps it exactly.
  auto& picture = platform::Texture::Create(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, {std::uint8_t(60 * x), std::uint8_t(60 * y), 30, 255});
  }
  std::filesystem::create_directories(DataFolder() / "src" / "faces");
  ASSERT_TRUE(platform::WriteFileAtomic(DataFolder() / "src" / "faces" / "down.png", picture.EncodeToPng()));
  const std::string head =
      "archive { name = 't.ab', location = 'pack' }\narchive { name = 'c.ab', location = 'pack' }\n"
      "for i, c in ipairs({ {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200} }) do\n"
      "  texture { archive = 't.ab', path = 'Env/f' .. i .. '.png', width = 4, height = 4, color = c }\n"
      "end\n"
      "texture { archive = 't.ab', path = 'Env/up.png', width = 4, height = 4, pattern = 'gradient',"
      " color = {250, 250, 250}, to = {10, 60, 250} }\n"
      "texture { archive = 't.ab', path = 'Env/tall.png', width = 4, height = 8 }\n"
      "texture { archive = 't.ab', path = 'Env/big.png', width = 8, height = 8 }\n";
  const std::string good =
      "cubemap { archive = 'c.ab', path = 'Env/sky.cube', filter = 'point', faces = { 'Env/f1.png', 'Env/f2.png',"
      " 'Env/up.png', { file = 'faces/down.png' }, 'Env/f4.png', 'Env/f5.png' } }\n";
  const auto [status, output] = RunPacker(DataFolder(), head + good);
  ASSERT_EQ(status, 0) << output;
  auto archive = platform::AssetArchive::OpenFile(DataFolder() / "out" / "data" / "AssetBundles" / "c.ab");
  ASSERT_NE(archive, nullptr);
  auto* cube = archive->LoadAsset<platform::Cubemap>("Env/sky.cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->Width(), 4);
  EXPECT_EQ(cube->Filter(), platform::FilterMode::kPoint);
  using F = platform::CubemapFace;
  // The six faces are listed in the order +X, -X, +Y, -Y, +Z, -Z. Each plain face has its own
  // colour, so two faces that changed places would be noticed.
  EXPECT_EQ(cube->GetPixel(F::kPositiveX, 1, 2), (platform::Color32{200, 0, 0, 255}));
  EXPECT_EQ(cube->GetPixel(F::kNegativeX, 3, 0), (platform::Color32{0, 200, 0, 255}));
  // The gradient runs along y, from the first colour at row 0 to the second at row 3, so these two
  // checks show that the face keeps its rows in order.
  EXPECT_EQ(cube->GetPixel(F::kPositiveY, 0, 0), (platform::Color32{250, 250, 250, 255}));
  EXPECT_EQ(cube->GetPixel(F::kPositiveY, 0, 3), (platform::Color32{10, 60, 250, 255}));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(cube->GetPixel(F::kNegativeY, x, y), picture.GetPixel(x, y)) << x << y;
  }
  EXPECT_EQ(cube->GetPixel(F::kPositiveZ, 2, 2), (platform::Color32{200, 200, 0, 255}));
  EXPECT_EQ(cube->GetPixel(F::kNegativeZ, 2, 2), (platform::Color32{0, 200, 200, 255}));
  archive->Unload(true);

  // The name ends in .png but the content is no picture, so the packer has to judge the bytes and
  // not the extension.
  ASSERT_TRUE(
      platform::WriteFileAtomic(DataFolder() / "src" / "faces" / "junk.png", std::string_view("not a picture")));
  // Builds a cube map in which five faces are good and only the fourth varies, so a failure can
  // come only from the face passed in.
  const auto faces = [](const std::string& fourth) {
    return "cubemap { archive = 'c.ab', path = 'x.cube', faces = { 'Env/f1.png', 'Env/f2.png', 'Env/up.png', " +
           fourth + ", 'Env/f4.png', 'Env/f5.png' } }\n";
  };
  struct Case {
    const char* what;
    std::string body;
    const char* message;
  };
  // The big texture is square and so gets past that check, failing only against the size of the
  // others. The last case has no faces at all, yet the message must be about the filter, so the
  // filter is checked before the faces are counted.
  const Case cases[] = {
      {"five faces",
       "cubemap { archive = 'c.ab', path = 'x.cube', faces = { 'Env/f1.png', 'Env/f2.png', 'Env/f3.png',"
       " 'Env/f4.png', 'Env/f5.png' } }",
       "content.lua:9: a cube map needs six faces"},
      {"not square", faces("'Env/tall.png'"), "content.lua:9: the cube map's face \"Env/tall.png\" is not square"},
      {"two sizes", faces("'Env/big.png'"), "content.lua:9: the cube map's faces are not all of one size"},
      {"dangling", faces("'Env/none.png'"), "content.lua:9: dangling reference to texture \"Env/none.png\""},
      {"a cube map", good + faces("'Env/sky.cube'"), "content.lua:10: \"Env/sky.cube\" is not a texture"},
      {"outside", faces("{ file = '../secret.png' }"), "content.lua:9: the file \"../secret.png\" is not below"},
      {"no picture", faces("{ file = 'faces/junk.png' }"), "the file \"faces/junk.png\" is not a PNG or JPEG picture"},
      {"unknown filter", "cubemap { archive = 'c.ab', path = 'x.cube', filter = 'cubic', faces = {} }",
       "content.lua:9: unknown filter cubic"},
  };
  // Unlike the other tests, the cases share the folder of the good run, because they need the
  // files in src/faces. Output of that run is still there, so only the status and the message say
  // anything about a case.
  for (const Case& c : cases) {
    const auto [failed, why] = RunPacker(DataFolder(), head + c.body + "\n");
    EXPECT_NE(failed, 0) << c.what;
    EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
  }
}

TEST_F(PackerTest, GeneratedSoundClips) {
  const std::string source = "archive { name = 's.ab', location = 'pack' }\n"
                             "clip { archive = 's.ab', path = 'Sounds/ok.clip', hz = 660, seconds = 0.25 }\n"
                             "clip { archive = 's.ab', path = 'Sounds/hit.clip', wave = 'noise', seconds = 0.1,"
                             " rate = 8000, volume = 1 }\n";
  const auto [status, output] = RunPacker(DataFolder(), source);
  ASSERT_EQ(status, 0) << output;
  auto archive = platform::AssetArchive::OpenFile(DataFolder() / "out" / "data" / "AssetBundles" / "s.ab");
  ASSERT_NE(archive, nullptr);
  auto* ok = archive->LoadAsset<platform::AudioClip>("Sounds/ok.clip");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Frequency(), 22050);
  // The clip names no rate, so it gets 22050 samples a second. A quarter of that is 5512.5, which
  // is rounded up to 5513 and not cut off.
  EXPECT_EQ(ok->Samples(), 5513);  // a quarter second, rounded
  const auto tone = ok->Snapshot();
  EXPECT_FLOAT_EQ(tone.front(), 0.0f);  // the attack starts from silence
  // The script sets no volume, so the peak near 0.5 shows the default. The tolerance is there
  // because a sample need not fall exactly on the crest of the wave.
  EXPECT_NEAR(*std::max_element(tone.begin(), tone.end()), 0.5f, 0.01f);
  auto* hit = archive->LoadAsset<platform::AudioClip>("Sounds/hit.clip");
  ASSERT_NE(hit, nullptr);
  // The rate given in the script replaces the default: 8000 * 0.1 = 800 samples.
  EXPECT_EQ(hit->Samples(), 800);
  const auto noise = hit->Snapshot();
  // Noise has no fixed samples to compare with, so the bound is loose. It shows only that the clip
  // is not silent and swings below zero.
  EXPECT_LT(*std::min_element(noise.begin(), noise.end()), -0.2f);
  archive->Unload(true);

  const auto [badStatus, badOutput] = RunPacker(
      DataFolder() / "bad", "archive { name = 's.ab', location = 'pack' }\n"
                            "clip { archive = 's.ab', path = 'x.clip', wave = 'saw' }\n");
  EXPECT_NE(badStatus, 0);
  EXPECT_NE(badOutput.find("content.lua:2: unknown wave saw"), std::string::npos) << badOutput;
}

TEST_F(PackerTest, LogicModulesWithTheirListAndMetadataImages) {
  // One string holds both options, the folder the module files come from and the folder of the
  // libraries that metadata images are made for.
  const std::string modules = std::string("--modules ") + HRX_TEST_MODULE_DIR + " --libraries " + HRX_LIBRARY_DIR;
  const std::string head = "archive { name = 'logic.ab', location = 'main' }\n"
                           "module { archive = 'logic.ab', path = 'Logic/a.bytes', file = 'fixture_alpha.so' }\n"
                           "image { name = 'host', library = 'libhrx_platform.so', modules = { 'fixture_alpha.so' } }\n";
  const std::pair<std::string, const char*> faults[] = {
      {"assemblies { modules = { 'Logic/b.bytes' } }", "src/content.lua:4: the module list names Logic/b.bytes, no module"},
      {"assemblies { modules = { 'Logic/a.bytes' }, images = { 'guest' } }",
       "src/content.lua:4: the module list names the unknown image guest"},
      {"module { archive = 'logic.ab', path = 'Logic/c.bytes', file = '../fixture_alpha.so' }",
       "src/content.lua:4: \"../fixture_alpha.so\" is not a plain file name"},
  };
  int n = 0;
  for (const auto& [body, message] : faults) {
    const auto [status, output] = RunPacker(DataFolder() / std::to_string(n++), head + body + "\n", modules);
    EXPECT_NE(status, 0) << body;
    EXPECT_NE(output.find(message), std::string::npos) << output;
  }
  // This runs the head without the options. The second member of the result is the output, and the
  // message must tell the user which option is missing.
  EXPECT_NE(RunPacker(DataFolder() / "bare", head).second.find("modules need the packer's --modules folder"),
            std::string::npos);

  const auto out = DataFolder() / "good" / "out";
  const auto [status, output] =
      RunPacker(DataFolder() / "good", head + "assemblies { modules = { 'Logic/a.bytes' }, images = { 'host' } }\n", modules);
  ASSERT_EQ(status, 0) << output;
  const auto list = Launch::AssemblyList::Parse(*platform::ReadFileBytes(out / "data" / Launch::kAssemblyListFile));
  EXPECT_EQ(list.assemblies, std::vector<std::string>{"Logic/a.bytes"});
  EXPECT_EQ(list.images, std::vector<std::string>{"host"});
  // The image is written to the data folder under the name the script gave it, host, and holds the
  // name of the library it was made for.
  const auto image = platform::MetadataImage::Deserialize(*platform::ReadFileBytes(out / "data" / "host.bytes"));
  EXPECT_EQ(image.library, "libhrx_platform.so");
  // What the module takes from that library, and nothing it takes from elsewhere.
  EXPECT_NE(std::ranges::find(image.symbols, "_ZN8platform7Console4InfoESt17basic_string_viewIcSt11char_traitsIcEE"),
            image.symbols.end());
  // memcpy belongs to the C library and the __asan names to the address sanitizer's runtime, so
  // neither may be listed for this library. The check before this loop has already shown that the
  // list is not empty.
  for (const auto& symbol : image.symbols) EXPECT_FALSE(symbol.starts_with("__asan") || symbol == "memcpy") << symbol;
  EXPECT_EQ(platform::LoadMetadataImage(platform::MetadataImage{image}.Serialize()), platform::MetadataImageResult::Ok);
}

using SampleContentTest = hrx::test::BootTest;

TEST_F(SampleContentTest, LoadingScreenLoadsFromTheLocalContentServer) {
  const std::filesystem::path content = HRX_SAMPLE_CONTENT;
  // The built-in data has to be in place before the assets are initialized further down.
  std::filesystem::copy(content / "data", platform::Paths::ReadOnlyData(), std::filesystem::copy_options::recursive);
  // Port 0 lets the system pick a free port, and the URLs below are built from the one it got. The
  // server is a local of the test, so it keeps running until the last load is done.
  hrx::test::ServiceProcess server("hrx_content_server", {"--port", "0", "--root", (content / "cdn").string()});
  ASSERT_GT(server.Port(), 0);
  // Both roots are set before Initialize. The ordinary and the dynamic bundles have separate ones,
  // and both lead to the same local server here.
  AB::Assets::SetAssetRootPath(server.Url("/dlc/android/1"));
  AB::Assets::SetDynamicAssetRootPath(server.Url("/dynamic/android/1/"));
  auto init = AB::Assets::Initialize(true, true, false, false);
  // Initialization moves on only while frames are stepped, so the test drives them itself. It
  // waits for two conditions, the returned operation and the dynamic bundles.
  ASSERT_TRUE(hrx::test::DriveFrames([&] { return init.IsDone() && AB::Bundles::IsDynamicBundleInitialized(); },
                                     [this] { StepFrame(); }));
  init.Result();
  ASSERT_TRUE(AB::Bundles::IsDynamicBundleInitialized());
  // One bundle for each of the three locations: shipped with the app, on the content server, and
  // in the dynamic set.
  EXPECT_EQ(AB::Bundles::GetBundleLocation("common.ab"), AB::BundleLocationEnum::IN_PACK);
  EXPECT_EQ(AB::Bundles::GetBundleLocation("LogoLoading.prefab.ab"), AB::BundleLocationEnum::REMOTE_CDN);
  EXPECT_EQ(AB::Bundles::GetBundleLocation("world_pieces.ab"), AB::BundleLocationEnum::REMOTE_DYNAMIC);

  // The main set opens from the download cache only, so it is fetched first, as the update step does.
  auto fetch = platform::ArchiveWebRequest::Get(AB::Helper::GetDynamicABDataPath("LogoLoading.prefab.ab"),
                                                AB::Bundles::GetHash128("LogoLoading.prefab.ab"));
  // Waits until the download has ended. Success is checked separately, since a failed request ends
  // the wait as well.
  fetch->Wait();
  ASSERT_TRUE(fetch->Succeeded()) << fetch->ErrorText();
  // Once the bundle has been fetched, it is no longer on the list of changed bundles.
  EXPECT_FALSE(AB::Bundles::GetChangedList().Contains("LogoLoading.prefab.ab"));

  auto record = AB::Assets::LoadAssetT<platform::Template>("UI/NoticePanel.prefab", nullptr, false);
  auto* loading = dynamic_cast<platform::Template*>(record->asset.Get());
  // The cast gives null both when nothing was loaded and when the asset is of another type, so
  // this one check covers the two.
  ASSERT_NE(loading, nullptr);
  platform::SceneObject& screen = loading->Instantiate();
  auto* sky = screen.Transform().Find("Sky");
  ASSERT_NE(sky, nullptr);
  auto* image = sky->Owner().GetComponent<platform::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->sprite);  // the sprite came from this bundle, its texture from the built-in one
  // The panel is switched off before the hook is added, so the count of three below proves that
  // textures on inactive objects are collected too. Adding the hook first would not show that.
  screen.Transform().Find("Panel")->Owner().SetActive(false);
  auto& hook = screen.AddComponent<AB::HookSpriteTextures>();
  EXPECT_EQ(hook.textures.size(), 3u);  // sky, panel and seal, the inactive panel's too

  auto items = AB::Assets::LoadAsset("Config/items.tsv", nullptr, false);
  ASSERT_TRUE(items->asset);
  // The table is loaded without naming a type, and its text is read through the helper. Looking
  // for one known entry shows that the content arrived and not just an asset object.
  EXPECT_NE(AB::TextAssetHelper::GetText(*items->asset).find("grass block"), std::string::npos);

  // Dynamic content has a load call of its own, so this covers actually loading from that set,
  // while the check further up only asked where its bundle lies.
  auto house = AB::Assets::LoadDynamicAssetT<platform::Template>("Models/house2.prefab", nullptr, false);
  EXPECT_TRUE(house->asset);
}

}  // namespace

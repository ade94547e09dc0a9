// The game's rules one by one: level tables and the player record, colour pairs, wall segments against corners
// written out by hand, the effects switched by the frame rate, the bloom's level count, the HUD and the haptics gate.
#include <gtest/gtest.h>

#include "framework/localization/localization_mgr.h"
#include "minigames/arcade/zevo/wall_mesh.h"
#include "platform/android/haptics.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"
#include "platform/core/random.h"
#include "platform/feedback/feedback.h"
#include "platform/io/preferences.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "zevo_fixture.h"

namespace hrx::test::zevo {
namespace {

using platform::Vector3;

TEST(ZevoLevelTable, BlankLinesAndAMissingLastLineFeedGiveTheSameRows) {
  const auto plain = Z::ConfigMgr::ParseLevelTable("Zevo\nfragment,note\n3,a\n-7,b\n 12 ,c\n");
  EXPECT_EQ(plain.fragmentIndex, (std::vector<std::int32_t>{3, -7, 12}));
  const auto spaced = Z::ConfigMgr::ParseLevelTable("Zevo\nfragment,note\n\n3,a\n   \n-7,b\n\n 12 ,c");
  EXPECT_EQ(spaced.fragmentIndex, plain.fragmentIndex);
  EXPECT_TRUE(Z::ConfigMgr::ParseLevelTable("only a title").fragmentIndex.empty());
  // A row of the wrong width is no row.
  EXPECT_EQ(Z::ConfigMgr::ParseLevelTable("t\nfragment,note\n3,a,extra\n4,b\n").fragmentIndex,
            (std::vector<std::int32_t>{4}));
}

TEST(ZevoLevelTable, ACellThatIsNoIntegerStopsWithItsError) {
  for (const char* bad : {"t\nf\nx\n", "t\nf\n2.5\n", "t\nf\n99999999999\n", "t\nf\n1 2\n"}) {
    EXPECT_THROW(Z::ConfigMgr::ParseLevelTable(bad), platform::FormatError) << bad;
  }
}

TEST_F(ZevoGameTest, AnEmptyTableEntryShiftsTheLaterLevelsDown) {
  SetTables({"1", "2"});
  config_->levelCfgTextArr.insert(config_->levelCfgTextArr.begin() + 1, platform::Handle<platform::TextAsset>());
  config_->BuildLevelConfigs();
  ASSERT_EQ(config_->levelConfigs.size(), 2u);
  EXPECT_EQ(config_->levelConfigs[1].fragmentIndex, (std::vector<std::int32_t>{2}));

  auto& bad = platform::AssetStore::Make<platform::TextAsset>("test/bad.csv");
  const std::string text = "t\nf\nnope\n";
  bad.bytes.assign(text.begin(), text.end());
  config_->levelCfgTextArr.insert(config_->levelCfgTextArr.begin(), platform::Handle<platform::TextAsset>(&bad));
  EXPECT_THROW(config_->BuildLevelConfigs(), platform::FormatError);
  EXPECT_TRUE(config_->levelConfigs.empty());
}

// In the running game a bad table stops only the table step: the tables before it are kept, and the rest of the
// start-up queue (the progress load, the camera, HUD, input and ball) still runs, so a good level starts.
TEST_F(ZevoGameTest, ABadTableAfterAGoodOneStillStartsTheGoodLevel) {
  SetTables({"1", "nope", "1"});
  StartGame(0);
  EXPECT_EQ(log_.Count("level table: \"nope\" in row 0 is not an integer", platform::LogType::kError), 1);
  ASSERT_EQ(config_->levelConfigs.size(), 1u);
  ASSERT_NE(Level(), nullptr);
  EXPECT_NE(Ball(), nullptr);
}

// The entry waits on its loads and reports the share loaded: nothing to load counts as all loaded, never as 0 / 0.
TEST(ZevoLoading, TheLoadedShareOfNothingIsAll) {
  zel::ZelLoadingHelper helper;
  EXPECT_EQ(helper.Fraction(), 1);
  auto first = helper.NewLoadingRefer();
  helper.NewLoadingRefer();
  EXPECT_EQ(helper.Fraction(), 0);
  first->loaded = true;
  EXPECT_EQ(helper.Fraction(), 0.5);
}

// The game root's path record in its archive form, written out by hand: the game name, then the save path.
TEST(ZevoGamePath, TheArchiveFormHoldsTheNameAndTheSavePath) {
  const std::vector<std::uint8_t> bytes{4, 'Z', 'e', 'v', 'o', 3, 's', 'a', 'v'};
  auto& read = dynamic_cast<Z::ZelGamePath&>(
      platform::DecodeAsset(Z::ArcadeVariant::kZelGamePath, bytes, "test/path.asset", {}));
  EXPECT_EQ(read.gameName, "Zevo");
  EXPECT_EQ(read.savePath, "sav");
  platform::BinaryWriter writer;
  platform::EncodeAsset(read, writer);
  EXPECT_EQ(writer.Data(), bytes);
  const std::vector<std::uint8_t> cut{4, 'Z', 'e'};
  EXPECT_THROW(platform::DecodeAsset(Z::ArcadeVariant::kZelGamePath, cut, "test/cut.asset", {}), platform::Error);
  platform::ReleaseAsset(read);
}

// With the toolkit's localiser in the game, the tips of levels 1 to 3 are the host's texts of the game's keys.
TEST_F(ZevoGameTest, TheTipsAreTheHostsTextsOfTheGamesKeys) {
  managers_->AddComponent<Z::ZelLocalizeMgr>();
  StartGame(2);
  EXPECT_NE(popText_->text, "tut2");
  EXPECT_EQ(popText_->text, HRX::Localization::LocalizationMgr::Get("MiniGame74_Text_4", {}, true));
}

TEST_F(ZevoGameTest, APlayerRecordIsOnlyReadAndWrittenOnRequest) {
  StartGame(1);
  EXPECT_FALSE(config_->playerData.has_value());
  EXPECT_EQ(config_->PlayerDataKey(), "test:Brookvale_save:playerData");
  EXPECT_EQ(platform::Preferences::GetString(config_->PlayerDataKey()), "");
  config_->playerData = Z::PlayerData{true};
  config_->SavePlayerConfig();
  EXPECT_EQ(platform::Preferences::GetString(config_->PlayerDataKey()), "{\"isCompletedTutorialOne\":true}");
  config_->LoadPlayerData();
  ASSERT_TRUE(config_->playerData.has_value());
  EXPECT_TRUE(config_->playerData->isCompletedTutorialOne);
  platform::Preferences::SetString(config_->PlayerDataKey(), "{broken");
  config_->LoadPlayerData();
  EXPECT_FALSE(config_->playerData.has_value());
}

TEST_F(ZevoGameTest, AMissingFragmentIsSkippedWithItsError) {
  SetTables({"1", "1\n99\n2"});
  StartGame(1);
  EXPECT_EQ(Level()->PartCount(), 2);
  EXPECT_EQ(log_.Count("未找到对应片段 : 99", platform::LogType::kError), 1);
  // Each part's start lies straight below the previous part's hole, one part height lower.
  const auto& parts = Level()->levelParts;
  const Vector3 hole = parts[0]->Transform().TransformPoint(parts[0]->posEnd);
  const Vector3 start = parts[1]->Transform().TransformPoint(parts[1]->posStart);
  EXPECT_NEAR(start.x, hole.x, 1e-4f);
  EXPECT_NEAR(start.z, hole.z, 1e-4f);
  EXPECT_NEAR(parts[1]->Transform().Position().y, -10, 1e-4f);
  // The current part shows ground colours, the part below the grey ones.
  const auto colorOf = [](Z::ZevoZelLevelPart& part) { return part.zevoGround->PropertyBlock().GetVector("_Color"); };
  EXPECT_EQ(colorOf(*parts[1]), platform::Vector4(0.31f, 0.29f, 0.29f, 1));
  const platform::Color g = Level()->groundColor;
  EXPECT_EQ(colorOf(*parts[0]), platform::Vector4(g.r, g.g, g.b, g.a));
  EXPECT_TRUE(parts[1]->Transform().Find("Hole")->Owner().ActiveSelf() == false);
}

TEST_F(ZevoGameTest, ColourPairsByIndex) {
  auto& colors = *managers_->GetComponent<Z::ZevoColorMgr>();
  EXPECT_EQ(colors.GetColorPair(2).groundColor, colors.colorPairs[2].groundColor);
  platform::Random::Shared().Seed(5);
  const float before = platform::Random::Shared().Value();
  platform::Random::Shared().Seed(5);
  const auto first = colors.GetColorPair(17);
  EXPECT_EQ(platform::Random::Shared().Value(), before);  // the shared sequence is undisturbed
  for (int i = 0; i < 5; ++i) EXPECT_EQ(colors.GetColorPair(17).groundColor, first.groundColor);
  // Index 0 draws from the shared source.
  platform::Random::Shared().Seed(5);
  colors.GetColorPair(0);
  EXPECT_NE(platform::Random::Shared().Value(), before);

  const platform::Color emission = Z::ZevoColorMgr::ColorToEmission({1, 0, 0, 0.5f}, 1.0f / 3);
  // Red turned a third of the way round is green, a third as bright and with a third of the saturation.
  EXPECT_NEAR(emission.r, 2.0f / 9, 1e-5f);
  EXPECT_NEAR(emission.g, 1.0f / 3, 1e-5f);
  EXPECT_NEAR(emission.b, 2.0f / 9, 1e-5f);
  EXPECT_EQ(emission.a, 1);
}

TEST(ZevoWallMesh, AnOpenSegmentIsASquareBoxWrittenOutByHand) {
  // From (0,0,0) to (2,0,0), 0.4 thick and 1 high: the sides lie at z = +-0.2.
  const auto box = Z::GenerateLinearMeshTest::BuildBox(std::nullopt, {0, 0, 0}, {2, 0, 0}, std::nullopt, 0.4f, 1);
  const Vector3 expected[6][4] = {
      {{0, 0, 0.2f}, {2, 0, 0.2f}, {0, 0, -0.2f}, {2, 0, -0.2f}},  // bottom: C0 C2 C1 C3
      {{0, 1, 0.2f}, {2, 1, 0.2f}, {0, 0, 0.2f}, {2, 0, 0.2f}},    // C4 C6 C0 C2
      {{2, 1, 0.2f}, {2, 1, -0.2f}, {2, 0, 0.2f}, {2, 0, -0.2f}},  // C6 C7 C2 C3
      {{2, 1, -0.2f}, {0, 1, -0.2f}, {2, 0, -0.2f}, {0, 0, -0.2f}},
      {{0, 1, -0.2f}, {0, 1, 0.2f}, {0, 0, -0.2f}, {0, 0, 0.2f}},
      {{0, 1, 0.2f}, {0, 1, -0.2f}, {2, 1, 0.2f}, {2, 1, -0.2f}},  // top: C4 C5 C6 C7
  };
  for (int f = 0; f < 6; ++f) {
    for (int k = 0; k < 4; ++k) {
      const Vector3 v = box.vertices[std::size_t(4 * f + k)];
      EXPECT_NEAR(glm::length(v - expected[f][k]), 0, 1e-5f) << "face " << f << " vertex " << k;
    }
  }
  EXPECT_EQ(box.normals[0], Vector3(0, -1, 0));
  EXPECT_EQ(box.normals[20], Vector3(0, 1, 0));
  EXPECT_NEAR(glm::length(box.normals[4] - Vector3(0, 0, 1)), 0, 1e-5f);  // the +z side faces out
  EXPECT_NEAR(glm::length(box.normals[12] - Vector3(0, 0, -1)), 0, 1e-5f);
  const std::uint32_t firstFace[6] = {0, 2, 1, 1, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box.indices[std::size_t(i)], firstFace[i]);
  EXPECT_EQ(box.indices[35], 23u);
}

TEST(ZevoWallMesh, JointsAreMitredAndSlopesThinner) {
  // A right-angle corner at (2,0,0) toward (2,0,2): the end of the first segment is turned 45 degrees.
  const auto box = Z::GenerateLinearMeshTest::BuildBox(std::nullopt, {0, 0, 0}, {2, 0, 0}, Vector3(2, 0, 2), 0.4f, 1);
  const float h = 0.2f / std::sqrt(2.0f);
  EXPECT_NEAR(glm::length(box.vertices[1] - Vector3(2 - h, 0, h)), 0, 1e-5f);   // C2
  EXPECT_NEAR(glm::length(box.vertices[3] - Vector3(2 + h, 0, -h)), 0, 1e-5f);  // C3
  // Rising one unit in two: the side offset shrinks by the horizontal share, 2 / sqrt(5).
  const auto slope = Z::GenerateLinearMeshTest::BuildBox(std::nullopt, {0, 0, 0}, {2, 1, 0}, std::nullopt, 0.4f, 1);
  EXPECT_NEAR(slope.vertices[0].z, 0.2f * 2 / std::sqrt(5.0f), 1e-5f);
}

// The authoring drawing of a straight run (0,0,0) to (3,0,0): the polyline in green and markers 0.25 to each side of
// the inner points; the selected view fills the preview renderer, and replaces its mesh on the next drawing.
TEST_F(ZevoGameTest, TheSegmentDrawingMarksBothSidesOfTheInnerPoints) {
  const auto drawing = Z::GenerateLinearMeshTest::GenerateTest2({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
  EXPECT_EQ(drawing.lineColor, platform::Color(0, 1, 0, 1));
  ASSERT_EQ(drawing.lines.size(), 3u);
  EXPECT_EQ(drawing.lines[1], std::make_pair(Vector3(1, 0, 0), Vector3(2, 0, 0)));
  const Vector3 markers[4] = {{1, 0, 0.25f}, {1, 0, -0.25f}, {2, 0, 0.25f}, {2, 0, -0.25f}};
  ASSERT_EQ(drawing.markers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(glm::length(drawing.markers[i] - markers[i]), 0, 1e-6f) << i;

  auto& object = platform::SceneObject::Create("Preview");
  auto& test = object.AddComponent<Z::GenerateLinearMeshTest>();
  test.meshFilter = &object.AddComponent<platform::MeshRenderer>();
  test.ps = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  EXPECT_FALSE(test.DrawSelected());
  EXPECT_FALSE(test.meshFilter->mesh);
  test.ps.push_back({3, 0, 0});
  ASSERT_TRUE(test.DrawSelected());
  platform::Mesh* first = test.meshFilter->mesh.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->Vertices()[0].z, 0.25f, 1e-6f);  // width 0.5
  EXPECT_NEAR(first->Vertices()[20].y, 0.5f, 1e-6f);  // height 0.5
  const platform::Handle<platform::Mesh> firstHandle(first);
  test.DrawSelected();
  EXPECT_FALSE(firstHandle);
  EXPECT_TRUE(test.meshFilter->mesh);
}

class ZevoWallPathTest : public ZevoGameTest {
 protected:
  Z::ZevoLevelCSV& Walls(std::vector<Vector3> points, bool closed, Z::WallCollideType kind, int children = -1,
                         platform::SplineType type = platform::SplineType::kLinear,
                         const std::function<void(Z::ZevoLevelCSV&, Z::WallPathPair&)>& setUp = {}) {
    auto& object = platform::SceneObject::Create("Walls");
    object.SetActive(false);
    auto& path = platform::SceneObject::Create("Path", &object.Transform());
    auto& spline = path.AddComponent<platform::Spline>();
    spline.SetControlPoints(std::move(points));
    spline.SetClosed(closed);
    spline.SetSplineType(type);
    for (int i = 0; i < children; ++i) platform::SceneObject::Create("old", &path.Transform());
    auto& csv = object.AddComponent<Z::ZevoLevelCSV>();
    auto& cube = platform::SceneObject::Create("Cube");
    cube.SetActive(false);
    cube.AddComponent<platform::MeshRenderer>();
    csv.meshPrefab = &cube.AddComponent<Z::ZevoLevel_Wall>();
    Z::WallPathPair pair;
    pair.sc = &spline;
    pair.wallCollideType = kind;
    if (setUp) setUp(csv, pair);
    csv.scpList.push_back(pair);
    object.SetActive(true);
    return csv;
  }
};

TEST_F(ZevoWallPathTest, PolylinesBecomeOneWallPiecePerSegment) {
  auto& open = Walls({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false, Z::WallCollideType::Spline);
  ASSERT_EQ(open.scpList[0].renders.size(), 2u);
  for (const auto& r : open.scpList[0].renders) {
    EXPECT_EQ(r->Owner().Layer(), 13);
    EXPECT_NE(r->Owner().GetComponent<Z::ZevoLevel_Wall>(), nullptr);
    EXPECT_NE(r->Owner().GetComponent<platform::MeshCollider>(), nullptr);
  }
  auto& closed = Walls({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true, Z::WallCollideType::Spline);
  ASSERT_EQ(closed.scpList[0].renders.size(), 4u);
  // The closing segment runs from the last point back to point 0; consecutive segments share their joint corners.
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& here = closed.scpList[0].renders[k]->mesh->Vertices();
    const auto& next = closed.scpList[0].renders[(k + 1) % 4]->mesh->Vertices();
    EXPECT_NEAR(glm::length(here[1] - next[0]), 0, 1e-5f) << k;  // C2 of one is C0 of the next
    EXPECT_NEAR(glm::length(here[3] - next[2]), 0, 1e-5f) << k;  // C3 of one is C1 of the next
  }
  EXPECT_NEAR(closed.scpList[0].renders[3]->mesh->Vertices()[1].x, 0.1f / std::sqrt(2.0f), 1e-5f);
}

TEST_F(ZevoWallPathTest, SurplusChildrenAreRemovedWithAMessage) {
  auto& csv = Walls({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false, Z::WallCollideType::Spline, 5);
  EXPECT_EQ(csv.scpList[0].renders.size(), 2u);
  EXPECT_TRUE(log_.Has("has 5 children where 2 segments are expected"));
  StepFrame();
  EXPECT_EQ(csv.scpList[0].sc->Transform().ChildCount(), 2u);
}

// A level is rebuilt on every attempt: its generated segment meshes and the walls' own material copies go with the
// walls, so rebuilding leaves the asset store as it was.
TEST_F(ZevoWallPathTest, RebuiltWallsLeaveNoMeshesOrMaterialCopiesBehind) {
  platform::Shader* shader = platform::Shader::Find("Lit/Diffuse");
  ASSERT_NE(shader, nullptr);
  auto& material = platform::Material::Create(*shader, "wall");
  const auto build = [&] {
    auto& csv =
        Walls({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true, Z::WallCollideType::Spline, -1,
              platform::SplineType::kLinear, [&](Z::ZevoLevelCSV& walls, Z::WallPathPair&) { walls.mat = &material; });
    for (int i = 0; i <= Z::ZevoLevel_Wall::kSetUpFrames; ++i) StepFrame();
    const auto& renders = csv.scpList[0].renders;
    EXPECT_EQ(renders.size(), 4u);
    for (const auto& r : renders) EXPECT_NE(r->material.Get(), &material);  // each wall colours its own copy
    return &csv.Owner();
  };
  platform::SceneObject* first = build();
  platform::SceneObject::Destroy(first);
  StepFrame();
  const std::size_t settled = platform::AssetStore::Count();
  for (int round = 0; round < 2; ++round) {
    platform::SceneObject* again = build();
    EXPECT_EQ(platform::AssetStore::Count(), settled + 8) << round;  // four meshes and four material copies
    platform::SceneObject::Destroy(again);
    StepFrame();
    EXPECT_EQ(platform::AssetStore::Count(), settled) << round;
  }
}

TEST_F(ZevoWallPathTest, CubeWallsCloseTheLoop) {
  auto& csv = Walls({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}, false, Z::WallCollideType::Normal);
  ASSERT_EQ(csv.scpList[0].renders.size(), 3u);
  platform::Transform& back = csv.scpList[0].renders[2]->Transform();  // from (4,0,3) back to the origin
  EXPECT_NEAR(glm::length(back.LocalPosition() - Vector3(2, 0, 1.5f)), 0, 1e-5f);
  EXPECT_NEAR(back.LocalScale().x, 5 + 0.4f, 1e-5f);
  EXPECT_NEAR(glm::length(platform::Rotate(back.LocalRotation(), {1, 0, 0}) - Vector3(-0.8f, 0, -0.6f)), 0, 1e-5f);
}

// A curved path is extruded: the cross-section laid beside the path and raised onto it, a wall on the wall layer
// that the ball's rays meet, kept open or closed as the pair's flag says against how the path was drawn.
TEST_F(ZevoWallPathTest, CurvedPathsAreExtrudedIntoOneWall) {
  auto& section = platform::Mesh::Cube();
  auto& material = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
  struct Case {
    const char* what;
    bool drawnClosed, isClosed;
    Z::ColliderType collide;
    bool closedAfter, collider;
  };
  for (const Case& c : {Case{"open kept open", false, false, Z::ColliderType::Self, false, true},
                        Case{"open closed by the flag", false, true, Z::ColliderType::Self, true, true},
                        Case{"closed opened", true, true, Z::ColliderType::Wall, false, false}}) {
    auto& csv = Walls({{-2, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 0, -2}}, c.drawnClosed, Z::WallCollideType::Spline, -1,
                      platform::SplineType::kCatmullRom, [&](Z::ZevoLevelCSV& walls, Z::WallPathPair& pair) {
                        walls.mesh = &section;
                        walls.mat = &material;
                        pair.scaler = {0.3f, 0.8f, 0.5f};
                        pair.isClosed = c.isClosed;
                        pair.collideType = c.collide;
                        pair.sampleMode = Z::SampleMode::Uniform;
                      });
    StepFrame();  // a removed collider goes at the end of the frame
    platform::Spline& path = *csv.scpList[0].sc;
    platform::SplineMesh* extruder = csv.scpList[0].sm.Get();
    ASSERT_NE(extruder, nullptr) << c.what;
    EXPECT_EQ(path.Closed(), c.closedAfter) << c.what;
    EXPECT_EQ(path.SampleMode(), platform::SplineSampleMode::kUniform) << c.what;
    EXPECT_EQ(path.UpdateMode(), platform::SplineUpdateMode::kNone) << c.what;
    EXPECT_EQ(path.Owner().Layer(), 13) << c.what;
    EXPECT_EQ(path.Transform().ChildCount(), 0u) << "no box segments: " << c.what;
    auto& channel = extruder->GetChannel(0);
    ASSERT_EQ(channel.MeshCount(), 1) << c.what;
    EXPECT_NEAR(glm::length(channel.GetMesh(0).offset - Vector3(-0.15f, 0.4f, 0)), 0, 1e-6f) << c.what;
    EXPECT_NEAR(glm::length(channel.GetMesh(0).scale - Vector3(0.3f, 0.8f, 0.5f)), 0, 1e-6f) << c.what;
    ASSERT_NE(extruder->Output(), nullptr) << c.what;
    auto* wall = path.Owner().GetComponent<Z::ZevoLevel_Wall>();
    ASSERT_NE(wall, nullptr) << c.what;
    ASSERT_TRUE(wall->meshRenderer) << c.what;
    EXPECT_EQ(wall->meshRenderer->material.Get(), &material) << c.what;
    EXPECT_EQ(path.Owner().GetComponent<platform::MeshRenderer>()->mesh.Get(), extruder->Output()) << c.what;
    // The wall stands beside the path from the floor up to its height: a ray from the middle meets it at y = 0.5.
    const auto hit = platform::Physics::Raycast({{0, 0.5f, 0}, {-1, 0, 0}}, 10, 1u << 13);
    EXPECT_EQ(hit.has_value(), c.collider) << c.what;
    if (hit) {
      EXPECT_GT(hit->distance, 1.5f) << c.what;
      EXPECT_LT(hit->distance, 2.2f) << c.what;
    }
    platform::SceneObject::DestroyImmediate(&csv.Owner());
  }
}

// The authoring operations on an extruded path: the section's scale read back and written, the collider given the
// rebuilt mesh, and every point's normal set straight up in world space.
TEST_F(ZevoWallPathTest, ScalersAndNormalsOfExtrudedPathsAreReadAndWritten) {
  auto& section = platform::Mesh::Cube();
  auto& csv = Walls({{-2, 0, 0}, {0, 0, 2}, {2, 0, 0}}, false, Z::WallCollideType::Spline, -1,
                    platform::SplineType::kCatmullRom, [&](Z::ZevoLevelCSV& walls, Z::WallPathPair& pair) {
                      walls.mesh = &section;
                      pair.scaler = {0.3f, 0.8f, 0.5f};
                    });
  Z::WallPathPair& pair = csv.scpList[0];
  pair.scaler = {0, 0, 0};
  pair.sampleMode = Z::SampleMode::Optimized;
  csv.GetScalers();
  EXPECT_NEAR(glm::length(pair.scaler - Vector3(0.3f, 0.8f, 0.5f)), 0, 1e-6f);
  EXPECT_EQ(pair.sampleMode, Z::SampleMode::Default) << "taken from the path";

  pair.scaler = {0.6f, 2, 0.5f};
  pair.sampleMode = Z::SampleMode::Uniform;
  csv.SetScalers();
  EXPECT_EQ(pair.sc->SampleMode(), platform::SplineSampleMode::kUniform);
  EXPECT_NEAR(glm::length(pair.sm->GetChannel(0).GetMesh(0).scale - Vector3(0.6f, 2, 0.5f)), 0, 1e-6f);
  auto* collider = pair.sc->Owner().GetComponent<platform::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->sharedMesh.Get(), pair.sm->Output());
  float top = 0;
  for (const Vector3& v : pair.sm->Output()->Vertices()) top = std::max(top, v.y);
  // Rebuilt at the new height; the section keeps the offset it was laid with (half the old height, 0.4).
  EXPECT_NEAR(top, 2 * 0.5f + 0.4f, 1e-4f);

  auto points = pair.sc->GetPoints();
  for (auto& p : points) p.normal = {1, 0, 0};
  pair.sc->SetPoints(points);
  pair.sc->Owner().Transform().SetRotation(platform::Euler({0, 0, 90}));
  csv.SetNormalFaceUp();
  for (const auto& p : pair.sc->GetPoints(platform::SplineSpace::kWorld)) {
    EXPECT_NEAR(glm::length(p.normal - Vector3(0, 1, 0)), 0, 1e-5f);
  }
}

TEST_F(ZevoGameTest, EffectsFollowTheFrameRateWithABandBetweenThresholds) {
  auto& bloom = camera_->Owner().AddComponent<Z::BloomEffect>();
  auto& occlusion = camera_->Owner().AddComponent<Z::OcclusionEffect>();
  StartGame(1);
  auto& cameraMgr = *Z::ZelG::ZelGame::GetMgr<Z::CameraMgr>();
  ASSERT_EQ(cameraMgr.bloom.Get(), &bloom);
  const auto fire = [](int fps) { Z::ZelG::ZelGame::GetMgr<Z::ZelG::DelegateMgr>()->Fire<std::int32_t>(fps); };
  fire(50);
  EXPECT_TRUE(bloom.Enabled());
  EXPECT_TRUE(occlusion.Enabled());
  fire(38);
  EXPECT_FALSE(bloom.Enabled());
  EXPECT_FALSE(occlusion.Enabled());
  fire(52);
  EXPECT_TRUE(bloom.Enabled());
  EXPECT_FALSE(occlusion.Enabled());
  fire(56);
  EXPECT_TRUE(occlusion.Enabled());
  EXPECT_TRUE(log_.Has("bloom off"));
  EXPECT_TRUE(log_.Has("occlusion on"));
}

TEST(ZevoBloom, LevelCountFollowsTheScreen) {
  Z::BloomEffect bloom;
  EXPECT_EQ(bloom.LevelCount(1080, 1920), 8);
  EXPECT_EQ(bloom.LevelCount(4, 4), 1);
  EXPECT_EQ(bloom.LevelCount(8192, 8192), 9);
  bloom.SetBloomIterations = true;
  bloom.BloomIterations = 0;
  EXPECT_EQ(bloom.LevelCount(1080, 1920), 1);
}

TEST_F(ZevoGameTest, ACameraMoveFarAboveJumpsButStillZooms) {
  StartGame(1);
  auto& cameraMgr = *Z::ZelG::ZelGame::GetMgr<Z::CameraMgr>();
  cameraMgr.TranToLevel2({0, -20, 0}, 0.5f);
  EXPECT_NEAR(camera_->Transform().LocalPosition().y, -10, 1e-4f);
  const float a = (1080.0f / 1920.0f) / 0.5625f;
  EXPECT_NEAR(camera_->fieldOfView, 30 / a, 1e-4f);
  StepFrames(60);
  EXPECT_NEAR(camera_->fieldOfView, cameraMgr.initFieldOfView / a, 1e-3f);
}

TEST_F(ZevoGameTest, HudNumbersAndSlots) {
  StartGame(1);
  struct Case {
    int thisLevel, next, maxPart, curPart;
    const char* thisText;
    const char* nextText;
    int visibleSlots, filledSlots;
  };
  for (const Case& c : {Case{48, 49, 0, 0, "48", "Max", 1, 0}, Case{47, 48, 3, 2, "47", "48", 4, 2}}) {
    ui_->ShowUI(c.thisLevel, c.next, c.maxPart, c.curPart);
    EXPECT_EQ(thisText_->text, c.thisText);
    EXPECT_EQ(nextText_->text, c.nextText);
    int visible = 0, filled = 0;
    for (auto* slot : slots_) {
      visible += slot->Owner().ActiveSelf();
      filled += slot->Owner().ActiveSelf() && slot->img->Enabled();
    }
    EXPECT_EQ(visible, c.visibleSlots);
    EXPECT_EQ(filled, c.filledSlots);
  }
  ui_->ShowUI(-1, 0, 0, 0);
  EXPECT_FALSE(thisText_->Enabled());

  ui_->ShowInfo("first", 5, 0.25f);
  StepFrames(20);
  EXPECT_NEAR(popText_->color.a, 1, 1e-5f);
  ui_->ShowInfo("second", 5, 0.25f);
  EXPECT_EQ(popText_->text, "second");
  EXPECT_EQ(popText_->color.a, 0);
}

TEST_F(ZevoGameTest, TheHapticsGateDropsRequestsBelowTheFrameRate) {
  auto& fps = managers_->AddComponent<Z::ZelG::FpsMgr>();
  StartGame(1);
  auto& vibration = *Z::ZelG::ZelGame::GetMgr<Z::VibrationMgr>();
  platform::android::Haptics::ClearJournal();
  fps.fps = 34;
  vibration.PlayPreset(Z::HapticType::Success);
  EXPECT_TRUE(platform::android::Haptics::Journal().empty());
  fps.fps = 35;
  vibration.PlayConstant(0.5f, 0.25f, 2);
  ASSERT_EQ(platform::android::Haptics::Journal().size(), 1u);
  const auto& call = platform::android::Haptics::Journal()[0];
  EXPECT_EQ(call.duration, 2);
  EXPECT_EQ(call.amplitude, 0.5f);
  vibration.isOn = false;
  vibration.PlayEmphasis(1, 1);
  EXPECT_EQ(platform::android::Haptics::Journal().size(), 1u);
}

}  // namespace
}  // namespace hrx::test::zevo

namespace hrx::test::zevo {
namespace {

TEST_F(ZevoGameTest, ABloomShakeRequestDrivesTheBloomAndGivesItsValuesBack) {
  auto& bloom = camera_->Owner().AddComponent<Z::BloomEffect>();
  auto& shaker = camera_->Owner().AddComponent<Z::BloomShaker>();
  shaker.channel = 2;
  StartGame(1);
  platform::BloomShakeRequest request;
  request.remapIntensityOne = 4;
  request.feedbacksIntensity = 0.5f;
  request.duration = 0.4f;
  request.channel = 1;
  platform::BloomShakeEvent::Trigger(request);
  EXPECT_FALSE(shaker.Shaking());  // another channel
  request.channel = 2;
  platform::BloomShakeEvent::Trigger(request);
  ASSERT_TRUE(shaker.Shaking());
  EXPECT_EQ(shaker.RemapIntensityOne, 2);  // the range times the feedback's intensity
  StepFrames(10);                          // half way: the curve's peak
  EXPECT_NEAR(bloom.BloomAmount, 1 + 2, 0.3f);
  StepFrames(15);
  EXPECT_FALSE(shaker.Shaking());
  EXPECT_EQ(bloom.BloomAmount, 1);
  EXPECT_EQ(shaker.RemapIntensityOne, 10);  // the shaker's own settings are back
}

}  // namespace
}  // namespace hrx::test::zevo

// The animation baker: the poses it encodes decode to the rig's sampled transforms, the data asset's offsets and bone
// tables follow the texture's layout, what it writes reads back through the client's readers, and a description
// that names what is not there is refused.
#include "baker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map/view/animation/baked_animation_data_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace hrx::baker {
namespace {

using platform::Vector3;

// An arm on a shoulder: the shoulder turns 90 degrees about z over the clip, the arm follows.
constexpr const char* kArm = R"({
  "fps": 2, "blending": true,
  "bones": [{"name": "Shoulder", "at": [0, 1, 0]}, {"name": "Hand", "parent": "Shoulder", "at": [1, 1, 0]}],
  "cpuBones": ["Hand"],
  "parts": [{"bone": "Hand", "shape": "cube", "at": [1, 1, 0], "size": [0.2, 0.2, 0.2], "color": [1, 2, 3]}],
  "clips": [{"name": "rest", "length": 1},
            {"name": "raise", "length": 1, "loop": true, "rotations": {"Shoulder": [[0, 0, 0, 0], [1, 0, 0, 90]]}}],
  "parameters": [{"name": "up", "type": "Trigger"}],
  "states": [{"name": "Rest", "clip": "rest",
              "transitions": [{"to": "Raise", "duration": 0.25, "conditions": [{"mode": "If", "parameter": "up"}]}]},
             {"name": "Raise", "clip": "raise", "events": [{"name": "Up", "time": 1, "string": "top"}]}]
})";

class BakerTest : public hrx::test::ClientTest {};

TEST_F(BakerTest, EncodedPosesCarryVerticesToTheSampledPose) {
  const BakeResult result = Bake(kArm);
  ASSERT_EQ(result.data.animationInfo.size(), 2u);
  const auto& raise = result.data.animationInfo[1];
  EXPECT_EQ(raise.totalFrames, 3);  // 0, 0.5 and 1 s
  EXPECT_EQ(raise.skinAnimStartOffset, 3 * 2 * kTexelsPerBone);  // after the rest clip's three frames of two bones
  EXPECT_EQ(result.texture.bones, 2);
  // The hand at the last frame of the raise: turned 90 degrees about the shoulder, so it points up.
  const struct {
    int frame;
    Vector3 hand;
  } cases[] = {{0, {1, 1, 0}}, {1, {0.7071f, 1.7071f, 0}}, {2, {0, 2, 0}}};
  for (const auto& c : cases) {
    platform::Quaternion rotation;
    Vector3 translation;
    DecodePose(result.texture, raise.skinAnimStartOffset, c.frame, 1, rotation, translation);
    const Vector3 moved = platform::Rotate(rotation, Vector3(1, 1, 0)) + translation;
    EXPECT_NEAR(moved.x, c.hand.x, 0.02f) << "frame " << c.frame;
    EXPECT_NEAR(moved.y, c.hand.y, 0.02f) << "frame " << c.frame;
    EXPECT_NEAR(moved.z, c.hand.z, 0.02f) << "frame " << c.frame;
  }
  // Every vertex of the part names the hand's bone.
  for (const auto& uv : result.mesh.uvs) EXPECT_EQ(uv.x, 1);
}

TEST_F(BakerTest, TheBoneTablesHoldTheMainProcessorsBonesFrameByFrame) {
  const BakeResult result = Bake(kArm);
  const auto& data = result.data;
  ASSERT_EQ(data.GetCPUDrivenCustomBoneNames(), std::vector<std::string>{"Hand"});
  ASSERT_EQ(data.GetCPUDrivenCustomBoneTranslations().size(), 6u);  // three frames of each clip, one bone
  EXPECT_TRUE(data.GetCPUDrivenCustomBoneScalings().empty());
  const auto offset = data.GetCPUDrivenAnimationOffset(1);
  EXPECT_EQ(offset, 3);
  const Vector3 top = data.GetCPUDrivenCustomBoneTranslations()[static_cast<std::size_t>(offset) + 2];
  EXPECT_NEAR(top.x, 0, 1e-5f);
  EXPECT_NEAR(top.y, 2, 1e-5f);
  EXPECT_EQ(data.parameterInfo.at(0).nameHash, platform::Animator::StringToHash("up"));
  EXPECT_EQ(data.animationStateInfo.at(0).transitions.at(0).toStateName, "Raise");
  EXPECT_TRUE(data.animationStateInfo.at(0).transitions.at(0).fixedDuration);
  EXPECT_EQ(data.animationStateInfo.at(1).events.at(0).stringParameter, "top");
}

TEST_F(BakerTest, WhatItWritesReadsBackThroughTheClientsReaders) {
  const auto folder = std::filesystem::temp_directory_path() / ("hrx_baker_test_" + std::to_string(::getpid()));
  const BakeResult result = Bake(kArm);
  WriteOutputs(result, "arm", folder);
  WriteRegistry(folder / "registry.bytes", "units", {"arm", ""});
  auto read = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    return platform::Bytes(std::istreambuf_iterator<char>(in), {});
  };
  const auto asset = HRX::Map::BakedAnimationData::Read(read("arm_anim.bytes"));
  EXPECT_EQ(asset.animationInfo.at(1).skinAnimStartOffset, result.data.animationInfo.at(1).skinAnimStartOffset);
  EXPECT_EQ(asset.GetCPUDrivenCustomBoneTranslations().size(), 6u);
  const auto registryBytes = read("registry.bytes");
  platform::BinaryReader reader(registryBytes);
  const auto config = HRX::Map::BakedAnimationDataManager::ReadConfig(reader);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->bakedPrefabDirectory, "units");
  EXPECT_EQ(config->bakedPrefabNames, (std::vector<std::string>{"arm", ""}));
  EXPECT_EQ(reader.Remaining(), 0u);
  std::ifstream lua(folder / "arm.lua");
  std::stringstream text;
  text << lua.rdbuf();
  EXPECT_NE(text.str().find("textureSize = { 64, 2,"), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST_F(BakerTest, ADescriptionNamingWhatIsNotThereIsRefused) {
  const char* broken[] = {
      R"({"bones": [{"name": "A", "parent": "B", "at": [0, 0, 0]}], "clips": [], "parts": [], "states": []})",
      R"({"bones": [{"name": "A", "at": [0, 0, 0]}], "clips": [{"name": "c", "length": 1}], "parts": [],
          "states": [{"name": "S", "clip": "missing"}]})",
      R"({"bones": [{"name": "A", "at": [0, 0]}], "clips": [], "parts": [], "states": []})",
      R"({"bones": [{"name": "A", "at": [0, 0, 0]}], "clips": [{"name": "c", "length": 0}], "parts": [], "states": []})",
      "not json",
  };
  for (const char* text : broken) EXPECT_THROW(Bake(text), platform::FormatError) << text;
}

}  // namespace
}  // namespace hrx::baker

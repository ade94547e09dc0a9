// The baked animation records: the stored data asset against bytes laid out by hand, the offset and bone-table
// queries, and the registry file of baked templates with its damaged forms.
#include "map/view/animation/baked_animation_data.h"

#include <gtest/gtest.h>

#include <limits>

#include "fake_resources.h"
#include "map/core/map_resource_mgr.h"
#include "map/view/animation/baked_animation_data_manager.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace HRX::Map {
namespace {

using platform::BinaryWriter;
using platform::Bytes;

// Strings go in as a signed 32-bit byte count followed by the bare characters, with no terminator,
// in both the data asset and the registry file. "walk" takes 4 + 4 bytes and "" takes four zero
// bytes.
void Text(BinaryWriter& w, std::string_view text) {
  w.WriteI32(static_cast<std::int32_t>(text.size()));
  w.WriteChars(text);
}

// One clip "walk" (1 s, 31 frames, looping, offsets 7/11/0), one state "Walk" with a transition to itself on the
// trigger "hit" and one event, one trigger parameter, two CPU-driven bones with one frame each, no bone asset.
Bytes HandWrittenAsset() {
  // The order and width of these writes are the format itself, so a field added, dropped or moved
  // here has to match what Read consumes. Anything inserted ahead of the negative length also
  // shifts kNegativeLengthAt in the round-trip test.
  BinaryWriter w;
  w.WriteI32(1);  // format version
  Text(w, "soldier");
  Text(w, "");
  w.WriteI32(-5);  // a negative string length is the empty string
  w.WriteI32(2);   // bone translations
  for (float f : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) w.WriteF32(f);
  w.WriteI32(2);  // bone rotations, x y z w
  // The second rotation is the one with y = 1; the round-trip test looks for it at index 1.
  for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f}) w.WriteF32(f);
  w.WriteI32(0);  // no scalings
  w.WriteI32(2);
  Text(w, "Body/Flag");
  Text(w, "Body/Head");
  // With this flag cleared, the bone getters answer from the inline tables written above.
  w.WriteBool(false);  // no bone asset
  w.WriteI32(1);       // clips
  Text(w, "guid-walk");
  Text(w, "walk");
  w.WriteF32(1);
  w.WriteF32(30);
  w.WriteF32(1);
  w.WriteBool(true);
  w.WriteI32(7);
  w.WriteI32(11);
  w.WriteI32(0);
  w.WriteI32(31);
  w.WriteI32(1);  // states
  Text(w, "Walk");
  w.WriteI32(0);
  w.WriteI32(1);  // transitions
  Text(w, "Walk");
  Text(w, "Walk");
  w.WriteI32(1);
  w.WriteI32(1);  // If
  Text(w, "hit");
  w.WriteF32(0);
  w.WriteBool(true);
  w.WriteBool(false);
  // This value comes back as the transition's exitTime.
  w.WriteF32(0.5f);
  w.WriteF32(0.25f);
  w.WriteF32(0);
  w.WriteI32(1);  // events
  Text(w, "Step");
  Text(w, "left");
  w.WriteF32(0.5f);
  w.WriteI32(3);
  w.WriteF32(0.2f);
  w.WriteF32(1);  // speed
  Text(w, "");
  w.WriteBool(false);
  w.WriteI32(1);  // parameters
  Text(w, "hit");
  // The hash is taken as stored, not worked out from the name: the test expects exactly 1234 for
  // "hit".
  w.WriteI32(1234);
  w.WriteI32(9);
  w.WriteF32(0);
  w.WriteI32(0);
  w.WriteBool(false);
  w.WriteBool(true);
  w.WriteBool(true);
  w.WriteBool(false);
  w.WriteI32(1);  // Slerp
  return w.Take();
}

// The byte comparison at the end covers the fields that have no expectation of their own. It can't
// notice two fields of the same type swapped in both Read and Write, which is what the named
// expectations catch.
TEST(BakedAnimationDataTest, ReadsTheHandWrittenAssetAndWritesItBack) {
  const Bytes bytes = HandWrittenAsset();
  const BakedAnimationData data = BakedAnimationData::Read(bytes);
  EXPECT_EQ(data.prefabName, "soldier");
  EXPECT_EQ(data.originalPrefabGuid, "");
  ASSERT_EQ(data.animationInfo.size(), 1u);
  EXPECT_EQ(data.animationInfo[0].clipName, "walk");
  EXPECT_TRUE(data.animationInfo[0].loop);
  EXPECT_EQ(data.animationInfo[0].totalFrames, 31);
  ASSERT_EQ(data.animationStateInfo.size(), 1u);
  const auto& walk = data.animationStateInfo[0];
  ASSERT_EQ(walk.transitions.size(), 1u);
  EXPECT_EQ(walk.transitions[0].conditions[0].mode, TransitionConditionMode::If);
  EXPECT_EQ(walk.transitions[0].exitTime, 0.5f);
  ASSERT_EQ(walk.events.size(), 1u);
  EXPECT_EQ(walk.events[0].stringParameter, "left");
  EXPECT_EQ(walk.events[0].intParameter, 3);
  EXPECT_EQ(data.parameterInfo[0].type, AnimatorParameterKind::Trigger);
  EXPECT_EQ(data.parameterInfo[0].nameHash, 1234);
  EXPECT_TRUE(data.useAnimationBlending);
  EXPECT_FALSE(data.useMaterialCopies);
  EXPECT_EQ(data.blendType, AnimationBlendType::Slerp);
  // Stored as x y z w = 0, 1, 0, 0, the rotation becomes w = 0, x = 0, y = 1, z = 0 in the
  // constructor's order. A reader that passed the four floats straight through would give x = 1
  // instead.
  EXPECT_EQ(data.GetCPUDrivenCustomBoneRotations()[1], platform::Quaternion(0, 0, 1, 0));  // w first in the maths

  BinaryWriter again;
  data.Write(again);
  Bytes expected = bytes;
  // Version (4), "soldier" with its length (4 + 7) and the empty string's length (4) put the
  // negative length at byte 19. Bytes 19 to 22 are zeroed because Write puts out length 0 where
  // the input had -5; all other bytes must match the input.
  constexpr std::size_t kNegativeLengthAt = 4 + (4 + 7) + 4;
  std::fill_n(expected.begin() + kNegativeLengthAt, 4, 0);  // it comes back as an empty string
  EXPECT_EQ(again.Take(), expected);
}

// A cut only has to raise platform::Error, whereas a wrong version, frame count or element count
// must raise FormatError in particular.
TEST(BakedAnimationDataTest, DamagedAssetsRaiseAndNeverAllocateByACount) {
  const Bytes good = HandWrittenAsset();
  // Every cut short of the whole asset ends in an error.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_THROW(BakedAnimationData::Read({good.data(), size}), platform::Error) << size;
  }
  BinaryWriter wrongVersion;
  wrongVersion.WriteI32(2);
  EXPECT_THROW(BakedAnimationData::Read(wrongVersion.Take()), platform::FormatError);
  // A clip without frames, or a frame count at the bottom of the range, has no frame step.
  for (const std::int32_t frames : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    // Starting from a valid asset and changing one field leaves the frame count as the only reason
    // to refuse. Write has to put the bad count out without complaint, since an exception outside
    // EXPECT_THROW fails the test. Taking one from the minimum would overflow a signed 32-bit
    // integer, so Read must refuse it before any such arithmetic.
    BakedAnimationData data = BakedAnimationData::Read(good);
    ASSERT_FALSE(data.animationInfo.empty());
    data.animationInfo[0].totalFrames = frames;
    BinaryWriter w;
    data.Write(w);
    EXPECT_THROW(BakedAnimationData::Read(w.Take()), platform::FormatError) << frames;
  }
  for (const std::int32_t count : {-1, 0x7fffffff}) {
    BinaryWriter w;
    w.WriteI32(1);
    // Three zero lengths stand for the three leading empty strings, which makes the next integer
    // the translation count.
    for (int i = 0; i < 3; ++i) w.WriteI32(0);
    // Nothing follows the count. At three floats each, 0x7fffffff translations would need about 24
    // GiB, so the count must be refused before memory is reserved; an allocation failure would not
    // be a FormatError.
    w.WriteI32(count);  // bone translations
    EXPECT_THROW(BakedAnimationData::Read(w.Take()), platform::FormatError) << count;
  }
}

// With two clips the valid indices are 0 and 1, so -1 and 2 are the nearest ones outside. The
// three offsets differ, so a getter that reads the wrong field shows up.
TEST(BakedAnimationDataTest, OffsetsAnswerMinusOneOutsideTheClips) {
  BakedAnimationData data;
  data.animationInfo.resize(2);
  data.animationInfo[1].rigidAnimStartOffset = 40;
  data.animationInfo[1].skinAnimStartOffset = 80;
  data.animationInfo[1].cpuDrivenAnimStartOffset = 6;
  EXPECT_EQ(data.GetAnimationOffset(1, RendererShaderType::RigidShader), 40);
  EXPECT_EQ(data.GetAnimationOffset(1, RendererShaderType::SkinShader), 80);
  EXPECT_EQ(data.GetCPUDrivenAnimationOffset(1), 6);
  for (const std::int32_t index : {-1, 2}) {
    EXPECT_EQ(data.GetAnimationOffset(index, RendererShaderType::RigidShader), -1);
    EXPECT_EQ(data.GetAnimationOffset(index, RendererShaderType::SkinShader), -1);
    EXPECT_EQ(data.GetCPUDrivenAnimationOffset(index), -1);
  }
}

// The asset replaces the inline tables as a whole, not table by table: it has no scalings, so the
// getter answers empty although an inline scaling of 2 is present.
TEST(BakedAnimationDataTest, ABoneAssetReplacesTheInlineTables) {
  BakedAnimationData data;
  data.cpuDrivenCustomBoneNames = {"inline"};
  data.cpuDrivenCustomBoneTranslations = {{1, 1, 1}};
  data.cpuDrivenCustomBoneScalings = {{2, 2, 2}};
  EXPECT_EQ(data.GetCPUDrivenCustomBoneNames(), std::vector<std::string>{"inline"});
  auto bones = std::make_shared<BakedCPUDrivenBoneTransformData>();
  bones->boneNames = {"asset"};
  bones->translations = {{5, 5, 5}};
  bones->rotations = {platform::Quaternion(1, 0, 0, 0)};
  data.cpuDrivenBoneTransformData = bones;
  EXPECT_EQ(data.GetCPUDrivenCustomBoneNames(), std::vector<std::string>{"asset"});
  EXPECT_EQ(data.GetCPUDrivenCustomBoneTranslations(), bones->translations);
  EXPECT_EQ(data.GetCPUDrivenCustomBoneRotations().size(), 1u);
  EXPECT_TRUE(data.GetCPUDrivenCustomBoneScalings().empty());

  BinaryWriter w;
  data.Write(w);
  const BakedAnimationData back = BakedAnimationData::Read(w.Take());
  ASSERT_NE(back.cpuDrivenBoneTransformData, nullptr);
  EXPECT_EQ(back.GetCPUDrivenCustomBoneNames(), std::vector<std::string>{"asset"});
  // Read from the field directly, because the getter would answer with the asset's names. Write
  // must store the inline tables even while an asset hides them.
  EXPECT_EQ(back.cpuDrivenCustomBoneNames, std::vector<std::string>{"inline"});
}

// ---- The registry file ----

Bytes RegistryFile(std::int32_t version, bool present, std::vector<std::string_view> names) {
  BinaryWriter w;
  w.WriteI32(77);
  w.WriteI32(version);
  w.WriteBool(present);
  // An absent config ends the file right after the flag, at 4 + 4 + 1 = 9 bytes.
  if (!present) return w.Take();
  w.WriteI32(1);
  Text(w, "ignored");
  Text(w, "Baked/Units");
  w.WriteI32(static_cast<std::int32_t>(names.size()));
  for (auto name : names) Text(w, name);
  // Version 1 ends with the names; from version 2 on, one more flag follows.
  if (version >= 2) w.WriteBool(true);
  return w.Take();
}

TEST(BakedAnimationRegistryTest, ReadsEachVersionAndThePresenceFlag) {
  struct Case {
    std::int32_t version;
    bool present;
  };
  for (const Case c : {Case{1, true}, Case{2, true}, Case{5, true}, Case{2, false}}) {
    const Bytes file = RegistryFile(c.version, c.present, {"a", "", "b", "a"});
    platform::BinaryReader reader(file);
    const auto config = BakedAnimationDataManager::ReadConfig(reader);
    ASSERT_EQ(config.has_value(), c.present) << c.version;
    EXPECT_TRUE(reader.AtEnd()) << "the version decides whether the last flag is there: " << c.version;
    // Without a config the optional is empty and must not be dereferenced below.
    if (!c.present) continue;
    EXPECT_EQ(config->bakedPrefabDirectory, "Baked/Units");
    // ReadConfig hands back all four names, the empty one and the repeated "a" included; neither
    // is dropped at this stage.
    EXPECT_EQ(config->bakedPrefabNames.size(), 4u);
  }
}

TEST(BakedAnimationRegistryTest, DamagedFilesRaise) {
  const Bytes good = RegistryFile(2, true, {"a"});
  // The longest cut lacks just the closing flag, which version 2 requires, so even one missing
  // byte raises.
  for (std::size_t size = 0; size < good.size(); ++size) {
    platform::BinaryReader reader(good.data(), size);
    EXPECT_THROW(BakedAnimationDataManager::ReadConfig(reader), platform::Error) << size;
  }
  BinaryWriter negative;
  negative.WriteI32(0);
  negative.WriteI32(2);
  negative.WriteBool(true);
  negative.WriteI32(-1);
  const Bytes bytes = negative.Take();
  platform::BinaryReader reader(bytes);
  EXPECT_THROW(BakedAnimationDataManager::ReadConfig(reader), platform::FormatError);
}

using BakedAnimationInitTest = hrx::test::ClientTest;

TEST_F(BakedAnimationInitTest, ADamagedFileRaisesStoresNothingAndIsNotTriedAgain) {
  hrx::test::FakeMapResources resources;
  MapModuleResourceMgr::SetResourceManagerImpl(&resources);
  const Bytes good = RegistryFile(2, true, {"a"});
  // Three bytes fewer removes the closing flag, the "a" and the last byte of its length. The
  // folder name is still whole at that point, so finding it empty afterwards shows that nothing is
  // stored until the complete file has been read.
  resources.files["baked.bytes"] = Bytes(good.begin(), good.end() - 3);
  EXPECT_THROW(BakedAnimationDataManager::Init("baked.bytes"), platform::Error);
  // The file is unloaded even though reading it raised.
  EXPECT_EQ(resources.unloads, std::vector<std::string>{"baked.bytes"});
  EXPECT_TRUE(BakedAnimationDataManager::bakedPrefabDirectory().empty());
  EXPECT_TRUE(BakedAnimationDataManager::bakedPrefabNames().empty());
  resources.files["baked.bytes"] = good;
  BakedAnimationDataManager::Init("baked.bytes");
  // The file is whole now, yet the load count stays at one: a failed attempt counts as the only
  // attempt.
  EXPECT_EQ(resources.loads.size(), 1u);
  EXPECT_TRUE(BakedAnimationDataManager::bakedPrefabNames().empty());
  // The fake lives on this test's stack, so the static pointer to it has to be cleared before it
  // goes out of scope.
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
}

// The manager's state is static, and this test needs one that has not tried a file yet; after an
// earlier attempt Init would not load again.
TEST_F(BakedAnimationInitTest, AbsentFileOrClearedFlagLeavesTheRegistryEmpty) {
  hrx::test::FakeMapResources resources;
  MapModuleResourceMgr::SetResourceManagerImpl(&resources);
  BakedAnimationDataManager::Init("missing.bytes");
  EXPECT_EQ(resources.unloads, std::vector<std::string>{"missing.bytes"});
  EXPECT_TRUE(BakedAnimationDataManager::bakedPrefabDirectory().empty());
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
}

TEST_F(BakedAnimationInitTest, DoInitReplacesTheFolderAndKeepsNonEmptyNames) {
  BakedAnimationDataManager::DoInit("first/", {"a", ""});
  BakedAnimationDataManager::DoInit("second/", {"b", "a"});
  EXPECT_EQ(BakedAnimationDataManager::bakedPrefabDirectory(), "second/");
  // The empty name is left out, and "a", given in both calls, appears once because the names form
  // a set.
  EXPECT_EQ(BakedAnimationDataManager::bakedPrefabNames(), (std::set<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace HRX::Map

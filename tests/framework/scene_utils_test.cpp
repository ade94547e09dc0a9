/*
 * Tests the scene helpers: a mover between two points, a cache of shared waits, camera and plane
 * geometry, the sky material, voice recording and the effect manager. Time moves only when a test
 * steps a frame, so positions and durations follow from the sum of the steps. Results passed
 * through output parameters are often filled with a marker first, which shows whether a call wrote
 * to them. The effect tests also need the fake asset layer and the framework root, since effects
 * are loaded and pooled through them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake_asset_layer.h"
#include "framework/root/entrance_mgr.h"
#include "framework/scene_utils/audio_recorder.h"
#include "framework/scene_utils/camera_tools.h"
#include "framework/scene_utils/effect_mgr.h"
#include "framework/scene_utils/move.h"
#include "framework/scene_utils/set_sky_box.h"
#include "framework/scene_utils/wait_for_seconds_cache.h"
#include "identity/entrance/entrance.h"
#include "platform/assets/template.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

using platform::Vector3;

class SceneUtilsTest : public hrx::test::ClientTest {
 protected:
  static platform::Transform& Point(const char* name, Vector3 at) {
    auto& t = platform::SceneObject::Create(name).Transform();
    t.SetPosition(at);
    return t;
  }
  // Angles are in degrees. Without rotation the camera looks along +z, and a positive x angle
  // tilts it down, so 90 looks straight at the ground.
  static platform::Camera& MakeCamera(Vector3 at, Vector3 euler) {
    auto& o = platform::SceneObject::Create("Camera");
    o.Transform().SetPosition(at);
    o.Transform().SetLocalEulerAngles(euler);
    return o.AddComponent<platform::Camera>();
  }
};

TEST_F(SceneUtilsTest, SinglePassEndsOnItsEndPointOnTheFrameThatPassesItsTime) {
  auto& start = Point("a", {0, 0, 0});
  auto& end = Point("b", {10, 0, 0});
  auto& mover = platform::SceneObject::Create("mover").AddComponent<Move>();
  mover.SetInfo(&start, &end, 2, nullptr, nullptr);
  mover.isLoop = false;
  StepFrame(0);  // the first frame of the run has no time
  // Six steps of 0.3 s make 1.8 s of a 2 s pass, so x is 10 * 1.8 / 2 = 9. The next step reaches
  // 2.1 s, past the end, and the position is held at the end point.
  StepFrames(6, 0.3);
  EXPECT_NEAR(mover.Transform().Position().x, 9, 1e-4);
  StepFrame(0.3);
  EXPECT_FLOAT_EQ(mover.Transform().Position().x, 10) << "the last frame reaches the end, not 90 % of the way";
  end.SetPosition({20, 0, 0});
  StepFrames(2, 0.3);
  EXPECT_FLOAT_EQ(mover.Transform().Position().x, 10) << "a finished pass stays where it ended";

  // A finished pass is not stuck: a longer time given by SetInfo moves it on from where its time stands.
  mover.SetInfo(&start, &end, 10, nullptr, nullptr);
  StepFrame(0.3);
  EXPECT_NEAR(mover.Transform().Position().x, 20 * (2.7f + 0.3f) / 10, 1e-3);
  // And switching the loop on after the end starts the next pass.
  mover.SetInfo(&start, &end, 2, nullptr, nullptr);
  // The time is beyond the 2 s length at this point, so looping has to wrap it, which brings the
  // mover back short of the end.
  mover.isLoop = true;
  StepFrame(0.3);
  EXPECT_LT(mover.Transform().Position().x, 20);
}

TEST_F(SceneUtilsTest, LoopingPassStartsOverAndFollowsItsPoints) {
  auto& start = Point("a", {0, 0, 0});
  auto& end = Point("b", {0, 0, 10});
  auto& mover = platform::SceneObject::Create("mover").AddComponent<Move>();
  mover.start = &start;
  mover.end = &end;
  StepFrame(0);
  // Seven steps make 2.1 s. The default pass takes 2 s and the surplus of 0.1 s is carried into
  // the next one: 10 * 0.1 / 2 = 0.5.
  StepFrames(7, 0.3);
  EXPECT_NEAR(mover.TimeLapsed(), 0.1f, 1e-4);
  EXPECT_NEAR(mover.Transform().Position().z, 0.5f, 1e-3);
  auto& idle = platform::SceneObject::Create("idle").AddComponent<Move>();
  StepFrame(0.3);
  EXPECT_EQ(idle.TimeLapsed(), 0) << "nothing moves without both points";
}

TEST_F(SceneUtilsTest, PassOfNoTimeStandsAtItsEnd) {
  auto& start = Point("a", {0, 0, 0});
  auto& end = Point("b", {4, 0, 0});
  for (const bool loop : {true, false}) {
    auto& mover = platform::SceneObject::Create("mover").AddComponent<Move>();
    // With a length of 0 the share of the way would be 0 / 0, and the resulting NaN would end up
    // in the position. Both loop settings must come out at the end point instead.
    mover.SetInfo(&start, &end, 0, nullptr, nullptr);
    mover.isLoop = loop;
    StepFrame(0);  // a frame of no time divides nothing by nothing
    EXPECT_FLOAT_EQ(mover.Transform().Position().x, 4) << "loop " << loop;
    StepFrame(0.3);
    EXPECT_FLOAT_EQ(mover.Transform().Position().x, 4) << "loop " << loop;
  }
}

TEST_F(SceneUtilsTest, WaitsAreSharedByHundredthsOfASecond) {
  const auto half = WaitForSecondsCache::Wait(0.5f);
  EXPECT_EQ(WaitForSecondsCache::Wait(0.5f), half);
  // 0.504 s is 50.4 hundredths and falls under key 50, so the caller gets the existing wait. Its
  // length stays what the first caller asked for, 0.5 s.
  EXPECT_EQ(WaitForSecondsCache::Wait(0.504f), half);
  EXPECT_DOUBLE_EQ(half->Seconds(), 0.5f);
  EXPECT_NE(WaitForSecondsCache::Wait(0.51f), half);
  // Keys are listed with the most recently used first.
  EXPECT_EQ(WaitForSecondsCache::Keys().front(), 51);
  const auto forever = WaitForSecondsCache::Wait(std::numeric_limits<float>::infinity());
  // Infinity has no int value, and converting it would be undefined in C++, so it needs a fixed
  // key of its own. Both signs share that key.
  EXPECT_EQ(WaitForSecondsCache::Keys().front(), std::numeric_limits<int>::min());
  EXPECT_EQ(WaitForSecondsCache::Wait(-std::numeric_limits<float>::infinity()), forever);
}

TEST_F(SceneUtilsTest, LeastRecentlyUsedWaitIsDroppedFirst) {
  // Holding on to the waits keeps their addresses from being used again, without which the last
  // comparison could find a new wait at an old address.
  std::vector<std::shared_ptr<const platform::WaitForSeconds>> waits;
  // The extra 0.001 s puts each value well inside its hundredth, so float rounding cannot push it
  // into the key below. Keys 0 to 63 fill the cache exactly.
  for (int key = 0; key < 64; ++key) waits.push_back(WaitForSecondsCache::Wait(key / 100.0f + 0.001f));
  EXPECT_EQ(WaitForSecondsCache::Wait(0.001f), waits[0]) << "using key 0 moves it to the front";
  // Key 64 is one too many. As key 0 was just used, key 1 is now the oldest and has to go.
  WaitForSecondsCache::Wait(0.641f);
  EXPECT_EQ(WaitForSecondsCache::Keys().size(), 64u);
  EXPECT_EQ(WaitForSecondsCache::Wait(0.001f), waits[0]);
  EXPECT_NE(WaitForSecondsCache::Wait(0.011f), waits[1]) << "key 1 was the least recently used";
}

TEST_F(SceneUtilsTest, OneWaitServesManyRoutines) {
  const auto wait = WaitForSecondsCache::Wait(0.5f);
  int done = 0;
  // The routine takes its own share of the wait, which keeps it alive while the routine is
  // suspended even if the cache drops it.
  auto routine = [](std::shared_ptr<const platform::WaitForSeconds> w, int& counter) -> platform::Task<> {
    co_await *w;
    ++counter;
  };
  auto& owner = platform::SceneObject::Create("owner");
  platform::Routines::Start(&owner, routine(wait, done));
  StepFrame(0.2);
  // Starts one step after the first routine. Two steps later the first has had 0.6 s of steps and
  // is done, while this one has had 0.4 s of its 0.5 s. The shared wait therefore holds only the
  // length, not a running time.
  platform::Routines::Start(&owner, routine(wait, done));
  StepFrames(2, 0.2);
  EXPECT_EQ(done, 1);
  StepFrames(2, 0.2);
  EXPECT_EQ(done, 2);
}

TEST_F(SceneUtilsTest, PointBehindTheCameraIsNotInView) {
  auto& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(CameraTools::IsInCameraView({0, 0, 5}, camera));
  // This point projects onto the middle of the view just as (0, 0, 5) does, so only its depth
  // tells them apart.
  EXPECT_FALSE(CameraTools::IsInCameraView({0, 0, -5}, camera));
  EXPECT_FALSE(CameraTools::IsInCameraView({100, 0, 5}, camera));
}

TEST_F(SceneUtilsTest, GroundCornersOfADownwardView) {
  auto& camera = MakeCamera({0, 10, 0}, {90, 0, 0});
  CameraTools::Corners corners;
  ASSERT_TRUE(CameraTools::GetPlaneCorners(platform::vec::kUp, Vector3(0), camera, corners));
  ASSERT_TRUE(corners);
  // The fifth entry is the middle of the view, here right below the camera. The first four are the
  // border.
  EXPECT_TRUE(platform::ApproximatelyEqual((*corners)[4], Vector3(0)) || glm::length((*corners)[4]) < 1e-3f);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((*corners)[i].y, 0, 1e-3) << i;
  EXPECT_LT((*corners)[0].x, 0);  // the view's border in order: left, right, right, left
  EXPECT_GT((*corners)[1].x, 0);
  EXPECT_GT((*corners)[2].x, 0);
  EXPECT_LT((*corners)[3].x, 0);
}

TEST_F(SceneUtilsTest, CornersStopAtTheFirstRayAboveTheHorizon) {
  auto& camera = MakeCamera({0, 10, 0}, {10, 0, 0});  // the view's top edge points up
  const Vector3 marker{7, 7, 7};
  // The markers show which entries are written. The two lower corners hit the ground, the first
  // upper ray misses and sets its entry to zero, and the remaining two are not touched. After a
  // false result the array is therefore only partly valid.
  CameraTools::Corners corners = std::array<Vector3, 5>{marker, marker, marker, marker, marker};
  EXPECT_FALSE(CameraTools::GetPlaneCorners(platform::vec::kUp, Vector3(0), camera, corners));
  EXPECT_NEAR((*corners)[0].y, 0, 1e-3);
  EXPECT_NEAR((*corners)[1].y, 0, 1e-3);
  EXPECT_EQ((*corners)[2], Vector3(0));
  EXPECT_EQ((*corners)[3], marker);
  EXPECT_EQ((*corners)[4], marker);
}

TEST_F(SceneUtilsTest, RayAndPlane) {
  const platform::Plane ground(platform::vec::kUp, Vector3(0, 2, 0));
  // Starts away from zero, so that the reset done by a failed call can be seen.
  Vector3 hit{1, 1, 1};
  EXPECT_TRUE(CameraTools::GetRayPlaneIntersection(ground, {{0, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit, Vector3(0, 2, 0));
  EXPECT_FALSE(CameraTools::GetRayPlaneIntersection(ground, {{0, 5, 0}, {1, 0, 0}}, hit)) << "parallel";
  EXPECT_EQ(hit, Vector3(0));
  hit = {1, 1, 1};
  // The plane lies 3 units behind the ray's direction. A line would meet it, but a ray only counts
  // hits in front of its origin.
  EXPECT_FALSE(CameraTools::GetRayPlaneIntersection(platform::vec::kUp, Vector3(0, 2, 0), {{0, 5, 0}, {0, 1, 0}}, hit))
      << "a plane behind the origin";
  EXPECT_EQ(hit, Vector3(0));
}

TEST_F(SceneUtilsTest, CameraViewRecomputesOnlyAwayFromItsStartPose) {
  auto& camera = MakeCamera({0, 10, 0}, {90, 0, 0});
  auto& view = camera.Owner().AddComponent<CameraView>();
  StepFrame();
  // The first frame computes the corners for the start pose. Later frames compare against that
  // pose, not against the one of the frame before.
  ASSERT_TRUE(view.mCorners);
  const Vector3 centre = (*view.mCorners)[4];
  camera.Transform().SetPosition({5, 10, 0});
  StepFrame();
  EXPECT_NEAR((*view.mCorners)[4].x, centre.x + 5, 1e-3);
  // Back at the start pose, and a value no computation would give is written into the result. If
  // it survives the next frame, nothing was recomputed.
  camera.Transform().SetPosition({0, 10, 0});
  (*view.mCorners)[4] = {9, 9, 9};
  StepFrame();
  EXPECT_EQ((*view.mCorners)[4], Vector3(9, 9, 9)) << "back at the start pose nothing is recomputed";
}

TEST_F(SceneUtilsTest, SkyMaterialGoesToTheSiblingCamera) {
  auto& parent = platform::SceneObject::Create("Scene");
  auto& cameraObject = platform::SceneObject::Create("Camera", &parent.Transform());
  auto& sky = cameraObject.AddComponent<platform::Skybox>();
  auto& material = platform::Material::Create(*platform::Shader::Find("Skybox/Gradient"));
  // The component reads its material when it is made, as an object of a scene is, with its fields set: a prototype
  // away from any camera, cloned next to one.
  auto& prototype = platform::SceneObject::Create("Sky");
  prototype.AddComponent<SetSkyBox>().material = &material;
  // The prototype has no camera beside it, so making it changed nothing. Only the clone under the
  // common parent finds the sky box.
  EXPECT_FALSE(sky.material);
  platform::SceneObject::Clone(prototype, &parent.Transform());
  EXPECT_EQ(sky.material.Get(), &material);
}

// No audio driver at all: the microphone records silence on the null device.
class AudioRecorderTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    // The variable has to be in place before the base SetUp brings anything up, and the final 1
    // replaces a value already set in the environment.
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    ClientTest::SetUp();
  }
};

TEST_F(AudioRecorderTest, RecordingIsTenSecondsOfMonoAt12000) {
  ASSERT_TRUE(AudioRecorder::TryStartRecording());
  StepFrame(0.25);
  platform::AudioClip* clip = AudioRecorder::EndRecording();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 12000);
  // Only a quarter of a second was recorded, yet the clip has 10 * 12000 = 120000 samples. At 4
  // bytes for each float that makes the 480000 bytes checked below.
  EXPECT_EQ(clip->Samples(), 120000) << "the clip keeps its full length";
  const auto bytes = AudioRecorder::AudioClipToByteArray(clip);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 480000u);
  EXPECT_FALSE(AudioRecorder::AudioClipToByteArray(nullptr));
}

TEST_F(AudioRecorderTest, RawBytesAreLittleEndianFloatsAndRoundTrip) {
  auto& clip = platform::AudioClip::Create("voice", 3, 1, 12000);
  const std::vector<float> samples{1.0f, -0.5f, 0.25f};
  clip.SetData(samples, 0);
  const auto bytes = AudioRecorder::AudioClipToByteArray(&clip);
  ASSERT_TRUE(bytes);
  const platform::Bytes expected{0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xbf, 0x00, 0x00, 0x80, 0x3e};
  EXPECT_EQ(*bytes, expected);

  platform::Bytes withTail = expected;
  // 13 bytes hold three whole samples of 4 bytes and one byte more, which must not turn into a
  // fourth sample.
  withTail.push_back(0x12);  // a part of a sample is dropped
  platform::AudioClip& back = AudioRecorder::ByteArrayToAudioClip(withTail);
  EXPECT_EQ(back.Name(), "RecordClip");
  EXPECT_EQ(back.Samples(), 3);
  EXPECT_EQ(back.Snapshot(), samples);
  // Empty input still returns a clip, one without samples, since the function returns a reference.
  EXPECT_EQ(AudioRecorder::ByteArrayToAudioClip({}).Samples(), 0);
}

TEST_F(AudioRecorderTest, PlaybackGoesThroughOnePersistentSource) {
  AudioRecorder::PlayAudio(nullptr);
  auto& clip = platform::AudioClip::Create("voice", 1200, 1, 12000);
  // Muted beforehand, so that the check below shows PlayAudio turning the sound back on.
  AudioRecorder::AudioSource().mute = true;
  AudioRecorder::PlayAudio(&clip);
  platform::AudioSource& source = AudioRecorder::AudioSource();
  EXPECT_EQ(source.Owner().Name(), "audioSourceRoot");
  EXPECT_TRUE(source.Owner().IsPersistent());
  EXPECT_FALSE(source.mute);
  EXPECT_TRUE(source.IsPlaying());
  // 1200 samples at 12000 per second last 0.1 s, and three steps make 0.15 s, enough for the clip
  // to end.
  StepFrames(3, 0.05);
  EXPECT_FALSE(source.IsPlaying());
}

class EffectMgrTest : public HRX::test::ContentTest {
 protected:
  // Loading effects goes through the resource manager and its pool, so the root is made before the
  // template is registered.
  void SetUp() override {
    ContentTest::SetUp();
    EntranceMgr::CreateRoot();
    StepFrame();
    auto& prefab = platform::AssetStore::Make<platform::Template>("fx/Hit/Spark");
    platform::TemplateNode root;
    root.name = "Spark";
    prefab.SetNodes({root});
    layer->Add("fx/Hit/Spark", prefab);
  }
};

TEST_F(EffectMgrTest, EffectsAreNamedAfterTheirPathAndId) {
  platform::SceneObject* first = nullptr;
  platform::SceneObject* second = nullptr;
  EXPECT_EQ(EffectMgr::LoadEffect("fx/Hit/Spark", first), 0);
  EXPECT_EQ(EffectMgr::LoadEffect("fx/Hit/Spark", second), 1);
  ASSERT_TRUE(first && second);
  // The name is the path in lower case with dots for slashes, followed by an underscore and the
  // id.
  EXPECT_EQ(first->Name(), "fx.hit.spark_0");
  EXPECT_EQ(second->Name(), "fx.hit.spark_1");
  ASSERT_NE(EffectMgr::EffectRoot(), nullptr);
  EXPECT_TRUE(EffectMgr::EffectRoot()->IsPersistent());

  // Points at a live object first, so the check shows that a failed load clears the output rather
  // than leaving the old pointer in it.
  platform::SceneObject* missing = first;
  EXPECT_EQ(EffectMgr::LoadEffect("fx/none", missing), -1);
  EXPECT_EQ(missing, nullptr);
  platform::SceneObject* third = nullptr;
  EXPECT_EQ(EffectMgr::LoadEffect("fx/Hit/Spark", third), 2) << "a failed load uses no id";

  // An id that was never given out is ignored and leaves the other effects alone.
  EffectMgr::DestroyEffect(42);
  EXPECT_EQ(EffectMgr::GetEffect(1), second);
  EffectMgr::DestroyEffect(1);
  // The id is forgotten within the call. The frame after it gives any postponed destruction time
  // to run before the other effect is checked.
  EXPECT_EQ(EffectMgr::GetEffect(1), nullptr);
  StepFrame();
  EXPECT_TRUE(platform::Handle<platform::SceneObject>(first)) << "the others live on";
}

TEST_F(EffectMgrTest, ReleasedResourcesGoBackToThePool) {
  // With this entry set to 1, DestroyEffect passes the object to the pool, and the next load of
  // the same path gets that object back.
  Entrance::SetEntranceInfo("clientMemoryFree", "1");
  platform::SceneObject* effect = nullptr;
  const int id = EffectMgr::LoadEffect("fx/Hit/Spark", effect);
  ASSERT_NE(effect, nullptr);
  const platform::Handle<platform::SceneObject> kept = effect;
  EffectMgr::DestroyEffect(id);
  StepFrame();
  ASSERT_TRUE(kept) << "pooled, not destroyed";
  platform::SceneObject* again = nullptr;
  EffectMgr::LoadEffect("fx/Hit/Spark", again);
  EXPECT_EQ(again, kept.Get());
  // A load from the pool leaves the object under the inactive container, so the effect manager has
  // to detach it for the effect to show.
  EXPECT_EQ(again->Transform().Parent(), nullptr) << "taken out of the pool's container";
}

}  // namespace
}  // namespace HRX

// The cloud layer on the sample world, on a stepped clock: switched by the zoom, spawning floating clouds and cloud
// shadows where the camera sees them, and each cloud's fade in, drift, fade out and end.
#include "map/game/map_layer_cloud.h"

#include <gtest/gtest.h>

#include "map/view/camera/map_cameras.h"
#include "map_mgr_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace HRX::Map {
namespace {

class MapLayerCloudTest : public MapMgrTest {
 protected:
  // The cloud template: a sprite renderer and a cloud that fades in over 2 s, stays 3 s and fades out over 1 s.
  void PutCloudTemplate() {
    auto& cloud = platform::AssetStore::Make<platform::Template>("cloud_a.prefab");
    auto number = [](float v) {
      platform::TemplateValue value;
      value.plain = platform::Value(v);
      return value;
    };
    auto pair = [](float a, float b) {
      platform::TemplateValue value;
      value.plain = platform::Value(platform::Vector2{a, b});
      return value;
    };
    cloud.SetNodes({Node("Cloud", -1,
                         {{"platform::SpriteRenderer", {}},
                          {"HRX::Map::MapCloud",
                           {{"FadeInTime", number(2)},
                            {"FadeOutTime", number(1)},
                            {"DurationTimeRandom", pair(3, 3)},
                            {"MoveSpeedRandom", pair(0.1f, 0.1f)}}}})});
    layer->Add("Assets/Res/map/MapCloud/cloud_a.prefab", cloud);
  }

  MapLayerCloud& Clouds() { return *MapMgr::GetMapLayer<MapLayerCloud>("LayerCloud"); }
  // One frame of the game: the clock steps, then the facade's frame.
  void Frame(double seconds = 0.1) {
    StepFrame(seconds);
    MapMgr::LateUpdate();
  }
};

TEST_F(MapLayerCloudTest, TheLayerIsOnOnlyBelowZoomFive) {
  StartSampleWorld();
  MapMgr::SetZoom(5.0f);
  EXPECT_FALSE(Clouds().LayerEnable());
  MapMgr::SetZoom(4.99f);
  EXPECT_TRUE(Clouds().LayerEnable());
  EXPECT_EQ(Clouds().GetCurrentLOD(), 0);
}

TEST_F(MapLayerCloudTest, FloatingCloudsAndShadowsSpawnWhereTheCameraSees) {
  PutCloudTemplate();
  StartSampleWorld();
  MapMgr::SetZoom(3);
  MapMgr::LateUpdate();
  ASSERT_EQ(Clouds().clouds().size(), 1u) << "the first update spawns at once";
  EXPECT_TRUE(Clouds().shadows().empty());
  const platform::Camera& camera = *MapMgr::MapCamera();
  const platform::Vector3 seen = camera.WorldToViewportPoint(Clouds().clouds()[0]->Transform().Position());
  EXPECT_GE(seen.x, -1e-3f);
  EXPECT_LE(seen.x, 1 + 1e-3f);
  EXPECT_GE(seen.z, camera.nearClipPlane + 20 - 1e-2f);
  EXPECT_LE(seen.z, camera.nearClipPlane + 40 + 1e-2f);

  // The next spawn comes one to two seconds later.
  int frames = 0;
  while (Clouds().clouds().size() == 1 && frames < 40) {
    Frame();
    ++frames;
  }
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 21);

  MapMgr::SetZoom(1.2f);
  const platform::Rect area = MapMgr::GetRenderArea();
  frames = 0;
  while (Clouds().shadows().empty() && frames < 40) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(Clouds().shadows().size(), 1u);
  const platform::Vector3 shadow = Clouds().shadows()[0]->Transform().Position();
  EXPECT_FLOAT_EQ(shadow.y, 1);
  EXPECT_GE(shadow.x, area.x);
  EXPECT_LE(shadow.x, area.xMax());
  EXPECT_GE(shadow.z, area.y);
  EXPECT_LE(shadow.z, area.yMax());

  MapMgr::UnloadMap();
  StepFrame();
  EXPECT_EQ(platform::SceneObject::Find("Cloud(Clone)"), nullptr) << "the unload destroys every cloud";
}

TEST_F(MapLayerCloudTest, ACloudFadesInDriftsFadesOutEndsAndIsRemoved) {
  PutCloudTemplate();
  StartSampleWorld();
  MapMgr::SetZoom(3);
  MapMgr::LateUpdate();
  ASSERT_EQ(Clouds().clouds().size(), 1u);
  platform::Handle<MapCloud> cloud = Clouds().clouds()[0];
  platform::SpriteRenderer* sprite = cloud->Owner().GetComponent<platform::SpriteRenderer>();
  StepFrame(0.0);  // the cloud's start
  const float x = cloud->Transform().Position().x;
  StepFrames(10, 0.1);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4f) << "half way through a fade-in of 2 s";
  EXPECT_NEAR(cloud->Transform().Position().x - x, 0.1f, 1e-4f) << "along +x at its speed";
  StepFrames(15, 0.1);
  EXPECT_NEAR(sprite->color.a, 0.95f, 1e-4f) << "shown as the last frame of the fade-in left it";
  cloud->FadeOut();
  StepFrames(5, 0.1);
  EXPECT_LT(sprite->color.a, 0.6f) << "fading out";
  StepFrames(6, 0.1);
  EXPECT_TRUE(cloud->IsEnded());
  EXPECT_FALSE(cloud->Owner().ActiveSelf());
  // The layer's next spawn tick removes it.
  for (int i = 0; i < 25 && cloud; ++i) Frame();
  EXPECT_FALSE(cloud) << "destroyed";
}

// A zoom change told to the layer past the facade moves floating clouds along the line to the screen's middle: in
// when zooming in, out when zooming out; a cloud at the middle stays where it is.
TEST_F(MapLayerCloudTest, AZoomChangeMovesFloatingCloudsAlongTheLineToTheScreenMiddle) {
  PutCloudTemplate();
  StartSampleWorld();
  MapMgr::SetZoom(3);
  MapMgr::LateUpdate();
  ASSERT_EQ(Clouds().clouds().size(), 1u);
  MapCloud& cloud = *Clouds().clouds()[0];
  platform::Camera& camera = *MapMgr::MapCamera();
  struct Case {
    platform::Vector3 at;  // viewport point
    float zoom;            // given to the layer while the map stays at zoom 3
    platform::Vector3 expected;
  };
  for (const Case& c : {Case{{0.5f, 0.5f, 30}, 3.5f, {0.5f, 0.5f, 30}}, Case{{0.2f, 0.5f, 30}, 3.5f, {0.3f, 0.5f, 30}},
                        Case{{0.2f, 0.5f, 30}, 2.5f, {0.1f, 0.5f, 30}}, Case{{0.5f, 0.9f, 25}, 4, {0.5f, 0.7f, 25}}}) {
    cloud.Transform().SetPosition(camera.ViewportToWorldPoint(c.at));
    Clouds().SetZoom(c.zoom);
    const platform::Vector3 p = camera.WorldToViewportPoint(cloud.Transform().Position());
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.at.x << "," << c.at.y << " at zoom " << c.zoom;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.at.x << "," << c.at.y << " at zoom " << c.zoom;
    EXPECT_NEAR(p.z, c.expected.z, 1e-2f) << "the depth stays";
  }
}

// A cloud told a zoom more than 0.2 from its start zoom begins to fade out at once; a smaller change keeps it shown.
TEST_F(MapLayerCloudTest, AZoomFarFromTheStartZoomStartsTheFadeOut) {
  PutCloudTemplate();
  StartSampleWorld();
  MapMgr::SetZoom(3);
  MapMgr::LateUpdate();
  ASSERT_EQ(Clouds().clouds().size(), 1u);
  MapCloud& cloud = *Clouds().clouds()[0];
  platform::SpriteRenderer* sprite = cloud.Owner().GetComponent<platform::SpriteRenderer>();
  StepFrame(0.0);  // the cloud's start
  StepFrames(25, 0.1);
  const float shown = sprite->color.a;
  const float live = cloud.liveTime();
  cloud.SetStartZoom(3);
  cloud.SetZoom(3.15f);
  EXPECT_FLOAT_EQ(cloud.liveTime(), live) << "within 0.2 of the start zoom";
  StepFrame(0.1);
  EXPECT_FLOAT_EQ(sprite->color.a, shown);
  cloud.SetZoom(3.3f);
  EXPECT_FLOAT_EQ(cloud.liveTime(), 5) << "the fade-out's start: 2 s in and 3 s shown";
  StepFrame(0.1);
  EXPECT_LT(sprite->color.a, shown) << "fading out in the next frame";
}

TEST_F(MapLayerCloudTest, WithoutTheTemplateTheLayerSwitchesOffUntilTheZoomChanges) {
  StartSampleWorld();
  MapMgr::SetZoom(3);
  MapMgr::LateUpdate();
  EXPECT_FALSE(Clouds().LayerEnable());
  MapMgr::SetZoom(2);
  EXPECT_TRUE(Clouds().LayerEnable());
}

}  // namespace
}  // namespace HRX::Map

// The render moments on the offscreen display: the order in which one camera's moments reach the behaviours of its
// object and of the renderers it sees, visibility as renderers leave and enter every camera's view, command buffers
// drawing renderers with other materials, and a behaviour's post-processing moment producing the screen's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/command_buffer.h"
#include "platform/render/graphics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::test {
namespace {

std::vector<std::string>* g_heard = nullptr;

class RenderListener : public platform::Behaviour {
  HRX_OBJECT(RenderListener, platform::Behaviour, "RenderMomentsTest::RenderListener")

 public:
  void OnPreRender() override { Hear("pre"); }
  void OnPostRender() override { Hear("post"); }
  void OnWillRenderObject() override { Hear("will"); }
  void OnRenderObject() override { Hear("object"); }
  void OnBecameVisible() override { Hear("visible"); }
  void OnBecameInvisible() override { Hear("invisible"); }

 private:
  void Hear(const char* what) { g_heard->push_back(Owner().Name() + " " + what); }
};

// Turns the picture into its negative, the way a post-processing behaviour draws source into destination.
class Negative : public platform::Behaviour {
  HRX_OBJECT(Negative, platform::Behaviour, "RenderMomentsTest::Negative")

 public:
  platform::Handle<platform::Material> material;
  int calls = 0;
  bool toScreen = false;
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override {
    ++calls;
    toScreen = destination == nullptr;
    platform::RenderPipeline::Blit(source, destination, *material.Get(), 1);
  }
};

HRX_REGISTER(RenderListener);
HRX_REGISTER(Negative);

// Pass 0 copies; pass 1 (the one the effect names) inverts.
constexpr const char* kNegativeFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUv);
#if defined(PASS_1)
  fragColor = vec4(1.0 - c.rgb, 1.0);
#else
  fragColor = c;
#endif
}
)";

class RenderMomentsTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_heard = &heard;
    auto& eye = platform::SceneObject::Create("Camera");
    eye.Transform().SetPosition({0, 0, -10});
    camera = &eye.AddComponent<platform::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 2;
    camera->backgroundColor = platform::Color::Black();
    eye.AddComponent<RenderListener>();
    quad = &MakeQuad("Quad", {0, 0, 0}, platform::Color::White());
    quad->Owner().AddComponent<RenderListener>();
  }
  void TearDown() override {
    g_heard = nullptr;
    GfxTest::TearDown();
  }
  platform::MeshRenderer& MakeQuad(const char* name, platform::Vector3 at, platform::Color color) {
    auto& object = platform::SceneObject::Create(name);
    object.Transform().SetPosition(at);
    auto& r = object.AddComponent<platform::MeshRenderer>();
    r.mesh = &platform::Mesh::Quad();
    auto& m = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
    m.SetColor(color);
    r.material = &m;
    return r;
  }

  std::vector<std::string> heard;
  platform::Camera* camera = nullptr;
  platform::MeshRenderer* quad = nullptr;
};

TEST_F(RenderMomentsTest, ACamerasMomentsComeInOrderAroundItsDrawing) {
  platform::Camera::BeforeRender().Add([&](platform::Camera& c) { heard.push_back(c.Owner().Name() + " before"); });
  Draw();
  const std::vector<std::string> expected = {"Camera before", "Quad will", "Camera pre", "Quad object", "Camera post",
                                             "Quad visible"};
  EXPECT_EQ(heard, expected);
}

TEST_F(RenderMomentsTest, VisibilityChangesOnceAsARendererLeavesAndEntersTheView) {
  Draw();
  heard.clear();
  quad->Transform().SetPosition({50, 0, 0});
  Draw();
  Draw();
  quad->Transform().SetPosition({0, 0, 0});
  Draw();
  // A renderer switched off is seen by no camera either.
  quad->enabled = false;
  Draw();
  std::vector<std::string> changes;
  for (const auto& h : heard) {
    if (h.ends_with("visible")) changes.push_back(h);
  }
  const std::vector<std::string> expected = {"Quad invisible", "Quad visible", "Quad invisible"};
  EXPECT_EQ(changes, expected);
}

// The on-screen test and the camera's culling read one box: a mesh renderer's mesh, none without a mesh. A line
// renderer (a mesh renderer's kind with no box of its own) is never culled, but is on screen only where its origin is.
TEST_F(RenderMomentsTest, OnlyARenderersOwnBoxDecidesWhetherItIsOnScreenAndDrawn) {
  struct Case {
    const char* name;
    bool line;
    bool withMesh;
    platform::Vector3 at;
    bool onScreen;
    bool culled;
  };
  const Case cases[] = {
      {"QuadInView", false, true, {1, 0, 0}, true, false}, {"QuadAside", false, true, {50, 0, 0}, false, true},
      {"NoMesh", false, false, {0, 0, 0}, false, true},    {"LineAside", true, false, {50, 0, 0}, false, false},
      {"LineInView", true, false, {0, 0, 0}, true, false},
  };
  std::vector<platform::Renderer*> renderers;
  for (const Case& c : cases) {
    auto& object = platform::SceneObject::Create(c.name);
    object.Transform().SetPosition(c.at);
    object.AddComponent<RenderListener>();
    if (c.line) {
      renderers.push_back(&object.AddComponent<platform::LineRenderer>());
    } else {
      auto& r = object.AddComponent<platform::MeshRenderer>();
      if (c.withMesh) r.mesh = &platform::Mesh::Quad();
      renderers.push_back(&r);
    }
  }
  Draw();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(renderers[i]->IsVisibleOnScreen(), c.onScreen) << c.name;
    const bool drawn = std::ranges::find(heard, std::string(c.name) + " will") != heard.end();
    EXPECT_EQ(drawn, !c.culled) << c.name;
  }
}

TEST_F(RenderMomentsTest, ACommandBufferDrawsItsRenderersWithItsMaterialsAtEveryDraw) {
  // The quad is on a layer the camera does not draw; only the buffer draws it, in green.
  quad->Owner().SetLayer(5);
  camera->cullingMask = ~(1u << 5);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 0, 0, 255}));
  auto& green = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  green.SetColor({0, 1, 0, 1});
  auto& buffer = platform::CommandBuffer::Create("Test Buffer");
  buffer.DrawRenderer(*quad, green);
  camera->AddCommandBuffer(platform::CameraEvent::kBeforeImageEffects, buffer);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 255, 0, 255}));
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 255, 0, 255})) << "kept until cleared";
  buffer.Clear();
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 0, 0, 255}));
}

TEST_F(RenderMomentsTest, APostProcessingBehaviourDrawsThePictureIntoTheScreen) {
  auto& negative = camera->Owner().AddComponent<Negative>();
  platform::Shader& shader =
      platform::Shader::Register("Test/Negative", platform::Shader::CommonVertexSource(), kNegativeFragment,
                                 {platform::BlendMode::kOpaque, platform::CullMode::kOff, false, false});
  negative.material = &platform::Material::Create(shader);
  Draw();
  Keep("render_moments_negative");
  EXPECT_EQ(negative.calls, 1);
  EXPECT_TRUE(negative.toScreen) << "the last effect of a screen camera draws into no texture";
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 0, 0, 255})) << "white quad turned black";
  EXPECT_TRUE(Near(Pixel(2, 2), {255, 255, 255, 255})) << "black background turned white";
  negative.SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace hrx::test

// The UI's drawing promise, as a ratio of two measurements taken in the same run: a frame with 10,000 UI images of
// 20 sprites from one atlas against a frame that draws one prebuilt mesh of the same quads with the same material
// and texture (at most 1.5), in no more than 50 draw calls. Both frames include the GPU's work (the run waits for
// it) and a camera that clears the screen.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/ratios.h"

namespace {

// Two benchmarks draw the same 10,000 textured quads, once as separate Image objects under a
// canvas and once as a single mesh. They share the atlas, the grid, the camera and the frame
// routine, so the way the quads reach the renderer is what differs. Each builds its own scene and
// destroys it after its loop, so neither inherits the other's objects.
constexpr int kImages = 10000;
constexpr int kSprites = 20;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr float kSide = 12;

platform::SpriteAtlas& MakeAtlas() {
  std::vector<platform::SpriteAtlas::Entry> entries;
  for (int i = 0; i < kSprites; ++i) {
    auto& t = platform::Texture::Create(32, 32);
    // Each sprite gets its own colour. The last, i = 19, has red 228 and blue 27; past 22 sprites,
    // 12 * i would no longer fit in a byte.
    std::vector<platform::Color32> fill(32 * 32,
                                        platform::Color32{std::uint8_t(12 * i), 180, std::uint8_t(255 - 12 * i), 255});
    t.SetPixels(fill);
    entries.push_back({"sprite" + std::to_string(i), &t});
  }
  return platform::SpriteAtlas::Pack("bench", entries);
}

// Where image i goes, in screen pixels: a grid over the whole screen.
platform::Vector2 Cell(int i) {
  // The row uses integer division before the conversion to float. Image 9999 lands in column 99,
  // row 99, at (701, 1245.5), so its 12 pixel square still fits the 720 by 1280 screen. Columns
  // are 7 pixels apart, so neighbours in a row overlap by 5.
  constexpr int kColumns = 100;
  return {8 + float(i % kColumns) * 7.0f, 8 + float(i / kColumns) * 12.5f};
}

void Camera() {
  auto& o = platform::SceneObject::Create("Camera");
  // Centred on the screen with a half height of 640, the view makes one world unit equal one
  // pixel. The mesh can then use Cell's pixel positions directly as vertices.
  o.Transform().SetPosition({kWidth / 2.0f, kHeight / 2.0f, -10});
  auto& camera = o.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = kHeight / 2.0f;
}

void Frame(benchmark::State& state) {
  platform::RenderPipeline::RenderFrame();
  platform::Display::Finish();
  // Overwritten on every frame, so the reported count is that of the last frame, not a sum.
  state.counters["draw_calls"] = platform::RenderPipeline::DrawCalls();
}

void BM_UiImages(benchmark::State& state) {
  platform::Screen::SetSize(kWidth, kHeight);
  platform::RenderPipeline::Enable();
  Camera();
  platform::SpriteAtlas& atlas = MakeAtlas();
  auto& canvas = platform::CreateCanvas("Canvas");
  for (int i = 0; i < kImages; ++i) {
    auto& o = platform::SceneObject::CreateUi("Image", &canvas.Transform());
    auto& rect = static_cast<platform::UiRect&>(o.Transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetAnchoredPosition(Cell(i));
    rect.SetSizeDelta({kSide, kSide});
    o.AddComponent<platform::Image>().sprite = atlas.Sprites()[std::size_t(i % kSprites)];
  }
  for (auto _ : state) Frame(state);
  platform::Scene::DestroyAll();
  platform::EndRun();
}
BENCHMARK(BM_UiImages)->Unit(benchmark::kMillisecond);

void BM_PrebuiltMesh(benchmark::State& state) {
  platform::Screen::SetSize(kWidth, kHeight);
  platform::RenderPipeline::Enable();
  Camera();
  platform::SpriteAtlas& atlas = MakeAtlas();
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uvs;
  std::vector<std::uint32_t> triangles;
  for (int i = 0; i < kImages; ++i) {
    const platform::Rect uv = atlas.Sprites()[std::size_t(i % kSprites)]->UvRect();
    const platform::Vector2 c = Cell(i);
    const float h = kSide / 2;
    // Taken before the four corners are added, so it indexes the first of them. The second quad
    // has base 4 and the triangles 4, 6, 5 and 4, 7, 6, which share the diagonal from 4 to 6.
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(),
                    {{c.x - h, c.y - h, 0}, {c.x + h, c.y - h, 0}, {c.x + h, c.y + h, 0}, {c.x - h, c.y + h, 0}});
    uvs.insert(uvs.end(), {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}});
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  auto& mesh = platform::Mesh::Create("Quads");
  mesh.SetVertices(std::move(vertices));
  mesh.SetUvs(std::move(uvs));
  mesh.SetTriangles(std::move(triangles));
  // A copy, so that setting the atlas texture leaves the shared default material as it was.
  auto& material = platform::Material::Copy(platform::DefaultMaterials::Ui());
  material.SetMainTexture(atlas.GetTexture());
  auto& o = platform::SceneObject::Create("Mesh");
  auto& renderer = o.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &mesh;
  renderer.material = &material;
  for (auto _ : state) Frame(state);
  platform::Scene::DestroyAll();
  platform::EndRun();
}
BENCHMARK(BM_PrebuiltMesh)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("ui images", "BM_UiImages", "BM_PrebuiltMesh", hrx::bench::AtMost(1.5));
  // This promise has no baseline run: the counter's own value is held against 50.
  hrx::bench::CounterRatio("ui images, draw calls of one frame", "BM_UiImages", hrx::bench::AtMost(50), "draw_calls");
  return true;
}();

}  // namespace

#include "platform/render/render_pipeline.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/command_buffer.h"
#include "platform/render/cubemap.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"
#include "platform/render/gpu.h"
#include "platform/render/graphics.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer_bounds.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/moments.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

struct PipelineState {
  bool hooked = false;
  Delegate<void()> renderHook;
  Event<Camera&> afterCamera;
  Event<> overlay;
  Event<> debugOverlay;
  Event<> frameDrawn;
  int drawCalls = 0;
  int drawCallsLastFrame = 0;
  bool sparse = false;         // frames are drawn into one pixel unless asked for whole
  bool wholeNext = false;      // the next frame is drawn whole all the same
  bool onePixelFrame = false;  // the frame being drawn is a sparse one
  bool onePixelTarget = true;  // the bound target is one that a sparse frame draws into one pixel
  std::int64_t frames = 0;
  QuadBatch sprites;
  QuadBatch blit;
  Handle<RenderTexture> effectPictures[2];  // what image effects hand on, reused from frame to frame
  // The stencil test of the material in use, which work without a stencil of its own draws with.
  std::optional<MaterialStencil> materialStencil;
  Vector3 eye{};  // the drawing camera's position, for fog
  Vector3 forward{0, 0, 1};
  float nearPlane = 0.3f;
  float farPlane = 1000;
  int pass = -1;  // the shader pass a blit or command draws with, -1 for none
  Handle<RenderTexture> depthPicture;
  // Renderers some camera saw in the frame being drawn, and in the frame before.
  std::vector<Handle<Renderer>> seen;
  std::vector<Handle<Renderer>> seenBefore;
  // The shadow of the camera being drawn: the light's map and how to read it.
  // With cascades the map is an atlas of tiles, one a cascade, left to right and then upwards.
  struct Shadow {
    static constexpr int kMaxCascades = 4;
    bool active = false;
    Handle<Light> light;
    std::array<Matrix4, kMaxCascades> matrices{Matrix4{1}, Matrix4{1}, Matrix4{1}, Matrix4{1}};
    std::array<float, kMaxCascades> splits{};  // the view depth each cascade reaches
    int cascades = 1;
    int columns = 1;
    int rows = 1;
    Vector3 viewForward{0, 0, 1};
    float mode = 0;  // 1 hard, 2 soft
    float strength = 1;
    float texel = 0;  // of one tile
    float distance = 0;
  } shadow;
  GLuint shadowTexture = 0;
  GLuint shadowFramebuffer = 0;
  int shadowWidth = 0;
  int shadowHeight = 0;
  GLuint noShadow = 0;      // a 1-texel map that shadows nothing, for shaders drawn without a shadow
  GLuint noReflection = 0;  // a black 1-texel cube, bound where no cube map is mirrored
  // The scene's own cube map, mirrored in place of the sky in the custom reflection mode (0 for none).
  bool customReflection = false;
  GLuint reflectionCube = 0;
  // The sky the lit shaders mirror: sky, horizon and ground colours, or none.
  bool environment = false;
  Color envSky, envHorizon, envGround;

  PipelineState() { Display::Open(); }
  ~PipelineState() {
    if (!Display::IsOpen()) return;
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (noShadow) glDeleteTextures(1, &noShadow);
    if (noReflection) glDeleteTextures(1, &noReflection);
  }
  PipelineState(const PipelineState&) = delete;
  PipelineState& operator=(const PipelineState&) = delete;
};

RunLocal<PipelineState> g_pipeline;

// When the current scene was built, in scaled seconds since the run started.
struct SceneClock {
  double loadedAt = 0;
};
RunLocal<SceneClock> g_sceneClock;

[[maybe_unused]] const bool g_sceneClockHooked = [] {
  Scene::AddBeforeFirstLoadHook(
      [] { Scene::Loaded().Add([](const std::string&) { g_sceneClock->loadedAt = Time::SinceStart(); }); });
  return true;
}();

struct Work {
  Renderer* renderer;
  Material* material;
  int queue;
  int sortingLayer;  // the layer's place in the drawing order
  float distance;
};

// The lights that reach one renderer, as the lit shaders take them.
struct LightValues {
  Vector4 directions[Light::kMaxLights] = {};
  Vector4 colors[Light::kMaxLights] = {};
  int count = 0;
  Vector4 points[Light::kMaxLights] = {};  // position, range
  Vector4 pointColors[Light::kMaxLights] = {};
  int pointCount = 0;
  int shadowLight = -1;
  bool receivesShadows = true;
};

// The world box of a renderer's mesh, or its position for renderers without one.
Bounds WorldBoundsOf(const Renderer& r) {
  const Vector3 at = r.Transform().Position();
  const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&r);
  const Mesh* mesh = meshRenderer ? meshRenderer->mesh.Get() : nullptr;
  if (!mesh) return Bounds::FromMinMax(at, at);
  const Bounds local = mesh->GetBounds();
  const Matrix4 m = r.Transform().LocalToWorld();
  Bounds world = Bounds::FromMinMax(MultiplyPoint(m, local.Min()), MultiplyPoint(m, local.Min()));
  for (int i = 1; i < 8; ++i) {
    world.Encapsulate(MultiplyPoint(m, {i & 1 ? local.Max().x : local.Min().x, i & 2 ? local.Max().y : local.Min().y,
                                        i & 4 ? local.Max().z : local.Min().z}));
  }
  return world;
}

LightValues LightsFor(const Renderer& renderer) {
  const auto& p = *g_pipeline;
  LightValues values;
  values.receivesShadows = renderer.receiveShadows;
  struct Candidate {
    Light* light;
    float weight;
  };
  std::vector<Candidate> points;
  Bounds box;
  bool boxMade = false;
  for (Light* light : Light::Reaching(renderer.Owner().Layer())) {
    if (light->kind == LightKind::kPoint) {
      if (!boxMade) {
        box = WorldBoundsOf(renderer);
        boxMade = true;
      }
      const Vector3 at = light->Transform().Position();
      const float d = platform::Distance(glm::clamp(at, box.Min(), box.Max()), at);
      const float reach = std::max(light->range, 1e-4f);
      const float fall = std::clamp(1 - (d * d) / (reach * reach), 0.0f, 1.0f);
      const Color c = light->color;
      const float weight = light->intensity * (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) * fall;
      if (weight > 0) points.push_back({light, weight});
      continue;
    }
    if (values.count == Light::kMaxLights) continue;
    if (p.shadow.active && p.shadow.light.Get() == light) values.shadowLight = values.count;
    const Vector3 d = light->Transform().Forward();
    const Color c = light->color * light->intensity;
    values.directions[values.count] = {d.x, d.y, d.z, 0};
    values.colors[values.count] = {c.r, c.g, c.b, c.a};
    ++values.count;
  }
  // The brightest first; among equals, the one enabled first.
  std::stable_sort(points.begin(), points.end(),
                   [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
  const int most = std::min(QualitySettings::PixelLightCount(), Light::kMaxLights);
  for (const Candidate& candidate : points) {
    if (values.pointCount >= most) break;
    const Vector3 at = candidate.light->Transform().Position();
    const Color c = candidate.light->color * candidate.light->intensity;
    values.points[values.pointCount] = {at.x, at.y, at.z, candidate.light->range};
    values.pointColors[values.pointCount] = {c.r, c.g, c.b, c.a};
    ++values.pointCount;
  }
  return values;
}

void SetLights(const LightValues& lights) {
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  const GLuint p = GLuint(program);
  if (GLint at = glGetUniformLocation(p, "_LightDir"); at >= 0) {
    glUniform4fv(at, Light::kMaxLights, &lights.directions[0].x);
  }
  if (GLint at = glGetUniformLocation(p, "_LightColor"); at >= 0) {
    glUniform4fv(at, Light::kMaxLights, &lights.colors[0].x);
  }
  if (GLint at = glGetUniformLocation(p, "_LightCount"); at >= 0) glUniform1i(at, lights.count);
  if (GLint at = glGetUniformLocation(p, "_PointLightPos"); at >= 0) {
    glUniform4fv(at, Light::kMaxLights, &lights.points[0].x);
  }
  if (GLint at = glGetUniformLocation(p, "_PointLightColor"); at >= 0) {
    glUniform4fv(at, Light::kMaxLights, &lights.pointColors[0].x);
  }
  if (GLint at = glGetUniformLocation(p, "_PointLightCount"); at >= 0) glUniform1i(at, lights.pointCount);
  if (GLint at = glGetUniformLocation(p, "_ShadowLight"); at >= 0) {
    glUniform1i(at, lights.receivesShadows ? lights.shadowLight : -1);
  }
}

// Whether a replacement pass redraws work of this shader: every shader without a tag to match, else the shaders
// whose value of the tag is the replacement's.
bool Replaces(const Shader& replacement, std::string_view tag, const Shader* own) {
  if (tag.empty()) return true;
  if (!own) return false;
  const std::string value = own->Tag(tag);
  return !value.empty() && value == replacement.Tag(tag);
}

void ClearTarget(const Camera& camera, Rect pixels) {
  gpu::Scissor(&pixels);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (camera.clearFlags == CameraClear::kSolidColor || camera.clearFlags == CameraClear::kSkybox) {
    const Color c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (camera.clearFlags != CameraClear::kNothing) glClear(bits);
  gpu::Scissor();
}

void DrawSky(Camera& camera, QuadBatch& batch, const Matrix4& viewProj) {
  if (camera.clearFlags != CameraClear::kSkybox) return;
  auto* sky = camera.GetComponent<Skybox>();
  Material* material = sky && sky->IsActiveAndEnabled() ? sky->material.Get() : RenderSettings::Skybox();
  if (!material) return;
  // A quad just inside the far plane that covers the view.
  const float depth = camera.farClipPlane * 0.99f;
  UiVertex corners[4];
  const Vector2 at[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = {camera.ViewportToWorldPoint({at[i].x, at[i].y, depth}), at[i], {255, 255, 255, 255}};
  }
  const Vector3 eye = camera.Transform().Position();
  material->SetVector("_Eye", {eye.x, eye.y, eye.z, 1});
  batch.Clear();
  batch.AddQuad(*material, nullptr, {}, corners);
  batch.Draw(viewProj);
  batch.Clear();
}

// A renderer's own values, after its material's: the program in use is the one UseMaterial chose.
void ApplyPropertyBlock(const MaterialPropertyBlock& block) {
  if (block.IsEmpty()) return;
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  for (const auto& [name, v] : block.Vectors()) {
    const GLint at = glGetUniformLocation(GLuint(program), name.c_str());
    if (at >= 0) glUniform4f(at, v.x, v.y, v.z, v.w);
  }
  for (const auto& [name, f] : block.Floats()) {
    const GLint at = glGetUniformLocation(GLuint(program), name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  // Linked values last: they stand over the block's own.
  for (const auto& [id, v] : block.LinkedVectors()) {
    const GLint at = glGetUniformLocation(GLuint(program), Shader::PropertyName(id).c_str());
    if (at >= 0) glUniform4f(at, v->x, v->y, v->z, v->w);
  }
  for (const auto& [id, f] : block.LinkedFloats()) {
    const GLint at = glGetUniformLocation(GLuint(program), Shader::PropertyName(id).c_str());
    if (at >= 0) glUniform1f(at, *f);
  }
}

void DrawSprite(SpriteRenderer& r, Material& material, QuadBatch& batch) {
  Sprite* sprite = r.sprite.Get();
  if (!sprite) return;
  const Rect area = sprite->Area();
  const float ppu = sprite->PixelsPerUnit();
  const Vector2 size = area.Size() / ppu;
  const Vector2 low = -sprite->Pivot() * size;
  const Rect uv = sprite->UvRect();
  float u0 = uv.x, u1 = uv.xMax(), v0 = uv.y, v1 = uv.yMax();
  if (r.flipX) std::swap(u0, u1);
  if (r.flipY) std::swap(v0, v1);
  const Matrix4 m = r.Transform().LocalToWorld();
  const Color32 c = ToColor32(r.color);
  const UiVertex corners[4] = {
      {MultiplyPoint(m, {low.x, low.y, 0}), {u0, v0}, c},
      {MultiplyPoint(m, {low.x + size.x, low.y, 0}), {u1, v0}, c},
      {MultiplyPoint(m, {low.x + size.x, low.y + size.y, 0}), {u1, v1}, c},
      {MultiplyPoint(m, {low.x, low.y + size.y, 0}), {u0, v1}, c},
  };
  batch.AddQuad(material, sprite->GetTexture(), {}, corners);
}

}  // namespace

void RenderPipeline::Enable() {
  auto& p = *g_pipeline;
  if (p.hooked) return;
  p.hooked = true;
  p.renderHook = [] { RenderFrame(); };
  FrameLoop::Hook(FramePhase::kRender).Add(p.renderHook);
}

double RenderPipeline::ShaderTime() { return Time::SinceStart() - g_sceneClock->loadedAt; }

Event<Camera&>& RenderPipeline::AfterCamera() { return g_pipeline->afterCamera; }
Event<>& RenderPipeline::Overlay() { return g_pipeline->overlay; }
Event<>& RenderPipeline::DebugOverlay() { return g_pipeline->debugOverlay; }
Event<>& RenderPipeline::FrameDrawn() { return g_pipeline->frameDrawn; }
int RenderPipeline::DrawCalls() { return g_pipeline->drawCallsLastFrame; }
std::int64_t RenderPipeline::FramesDrawn() { return g_pipeline->frames; }

void gpu::CountDrawCall() { ++g_pipeline->drawCalls; }

void gpu::TargetBound(const RenderTexture* target) {
  auto& p = *g_pipeline;
  p.onePixelTarget = !target || target == &Display::ScreenTarget() || target == p.effectPictures[0].Get() ||
                     target == p.effectPictures[1].Get() || target == p.depthPicture.Get();
  if (p.onePixelFrame) Scissor();
}

void gpu::Scissor(const Rect* pixels) {
  if (g_pipeline->onePixelFrame && g_pipeline->onePixelTarget) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  } else if (pixels) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(pixels->x), GLint(pixels->y), GLsizei(pixels->width), GLsizei(pixels->height));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void RenderPipeline::SetSparseDrawing(bool sparse) { g_pipeline->sparse = sparse; }
bool RenderPipeline::SparseDrawing() { return g_pipeline->sparse; }
void RenderPipeline::DrawNextFrameWhole() { g_pipeline->wholeNext = true; }

namespace {

struct DrawOptions {
  std::optional<Color> clearTo;  // in place of the camera's clearing
  bool raiseMoments = false;     // OnWillRenderObject, OnRenderObject and the command buffers
};

void DrawCamera(Camera& camera, RenderTexture* target, Shader* replacement, std::string_view replacementTag,
                const DrawOptions& options = {});

// An image effect of the camera's object: an ImageEffect, or a behaviour that overrides OnRenderImage.
struct Effect {
  Handle<Component> component;
  ImageEffect* effect = nullptr;  // null: the behaviour's OnRenderImage
};

// The image effects on the camera's object that take part now, in component order.
std::vector<Effect> EffectsOf(const Camera& camera) {
  std::vector<Effect> effects;
  for (const auto& component : camera.Owner().Components()) {
    if (component->IsDestroyed()) continue;
    auto* behaviour = dynamic_cast<Behaviour*>(component.get());
    if (behaviour && !behaviour->IsActiveAndEnabled()) continue;
    if (auto* effect = dynamic_cast<ImageEffect*>(component.get())) {
      effects.push_back({component.get(), effect});
    } else if (behaviour && behaviour->RendersImage()) {
      effects.push_back({component.get(), nullptr});
    }
  }
  return effects;
}

// One of the two pictures the effects hand on, at the target's size.
RenderTexture& EffectPicture(int index, int width, int height) {
  auto& p = *g_pipeline;
  Handle<RenderTexture>& picture = p.effectPictures[index];
  if (!picture) picture = &RenderTexture::Create(width, height, 24, "Image Effect Picture");
  if (picture->Width() != width || picture->Height() != height) picture->SetSize(width, height);
  return *picture.Get();
}

}  // namespace

namespace {

// Draws the depth of the camera's mesh renderers into the depth picture and publishes it to shaders.
void DrawDepthPicture(Camera& camera, int width, int height) {
  auto& p = *g_pipeline;
  Handle<RenderTexture>& picture = p.depthPicture;
  if (!picture) {
    picture = &RenderTexture::Create(width, height, 24, "Camera Depth Picture");
    // The depth is a number packed into the three bytes of a texel: blending neighbours would make up depths.
    picture->SetFilter(FilterMode::kPoint);
  }
  if (picture->Width() != width || picture->Height() != height) picture->SetSize(width, height);
  Shader* depth = Shader::Find("Hidden/Depth");
  if (!depth) return;
  DrawCamera(camera, picture.Get(), depth, {}, {.clearTo = Color::White()});
  Shader::SetGlobalTexture("_CameraDepthTexture", picture.Get());
}

constexpr int kShadowUnit = 15;  // the texture unit of the shadow map, clear of the materials' own

GLuint MakeDepthTexture(int width, int height, const void* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return texture;
}

GLuint NoShadowMap() {
  auto& p = *g_pipeline;
  if (!p.noShadow) {
    const GLuint farthest = 0xffffffffu;
    p.noShadow = MakeDepthTexture(1, 1, &farthest);
  }
  return p.noShadow;
}

constexpr int kReflectionUnit = 14;  // the texture unit of the mirrored cube map

GLuint NoReflectionCube() {
  auto& p = *g_pipeline;
  if (!p.noReflection) {
    const std::uint32_t black = 0xff000000u;
    glGenTextures(1, &p.noReflection);
    glBindTexture(GL_TEXTURE_CUBE_MAP, p.noReflection);
    for (int i = 0; i < Cubemap::kFaceCount; ++i) {
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &black);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  }
  return p.noReflection;
}

// The shadow map's size for the quality setting.
int ShadowMapSize() {
  constexpr int kSmallest = 256;
  return kSmallest << std::clamp(static_cast<int>(QualitySettings::ShadowResolution()), 0, 3);
}

// Draws the depth of the shadow casters as the light sees them into the shadow map.
void DrawShadowCasters(const Light& light, const Matrix4& lightViewProj) {
  Shader* caster = Shader::Find("Hidden/ShadowCaster");
  if (!caster) return;
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  for (Renderer* r : Renderer::All()) {
    if (!r->enabled || !r->castShadows || !r->Owner().ActiveInHierarchy()) continue;
    if (!(light.cullingMask & (1u << (r->Owner().Layer() & 31)))) continue;
    auto* meshRenderer = dynamic_cast<MeshRenderer*>(r);
    Mesh* mesh = meshRenderer ? meshRenderer->mesh.Get() : nullptr;
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) mesh = skinned->BentMesh();
    Material* material = r->DrawMaterial();
    if (!mesh || !material || mesh->Topology() != MeshTopology::kTriangles) continue;
    if (material->RenderQueue() >= (kOpaqueQueue + kTransparentQueue) / 2) continue;  // see-through work casts none
    // A caster whose box lies wholly beyond a side of the cascade's volume writes no depth into its tile: each cascade
    // sees a slice of the scene, and drawing every caster into every tile multiplied the draw calls by the cascades.
    const Matrix4 toWorld = r->Transform().LocalToWorld();
    if (render_bounds::HasLocalBounds(*r)) {
      const std::optional<Bounds> local = render_bounds::LocalBounds(*r);
      if (local && !render_bounds::BoxInClipVolume(*local, lightViewProj * toWorld)) continue;
    }
    if (!gpu::UseMaterial(*material, nullptr, toWorld, lightViewProj, caster)) continue;
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    gpu::UseStencil({});
    glDisable(GL_STENCIL_TEST);
    mesh->Bind();
    for (int i = 0; i < mesh->SubMeshCount(); ++i) {
      const Mesh::SubMesh range = mesh->GetSubMesh(i);
      if (range.indexCount == 0) continue;
      glDrawElements(GL_TRIANGLES, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(std::uintptr_t(range.firstIndex) * 4));
      gpu::CountDrawCall();
    }
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Where each cascade ends, as a share of the shadow distance: every slice is two to three times as deep as the one
// before it, so that the near ones, which fill most of the screen, get most of the map's texels.
constexpr std::array<float, 1> kTwoCascadeSplits{1.0f / 3};
constexpr std::array<float, 3> kFourCascadeSplits{1.0f / 15, 3.0f / 15, 7.0f / 15};

// The light's view and projection around the slice of the camera's view from `nearDepth` to `farDepth`: a ball around
// the slice, looked at from beyond it along the light, snapped to whole texels of a `size` map.
Matrix4 CascadeViewProjection(Camera& camera, const Light& light, float nearDepth, float farDepth, int size) {
  Vector3 corners[8];
  Vector3 centre{0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    corners[i] = camera.ViewportToWorldPoint({float(i & 1), float((i >> 1) & 1), i & 4 ? farDepth : nearDepth});
    centre += corners[i] / 8.0f;
  }
  float radius = 0;
  for (const Vector3& corner : corners) radius = std::max(radius, platform::Distance(corner, centre));
  radius = std::max(radius, 0.01f);
  const Vector3 forward = Normalized(light.Transform().Forward());
  constexpr float kBehind = 50;  // casters this far behind the slice still cast into it
  const Vector3 eye = centre - forward * (radius + kBehind);
  const Vector3 up = std::abs(forward.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
  Matrix4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + kBehind);
  const Matrix4 view = glm::lookAtLH(eye, centre, up);
  // Whole texels from the world's origin: the map does not shimmer as the camera moves.
  const Vector4 origin = projection * view * Vector4(0, 0, 0, 1);
  const float half = float(size) / 2;
  projection[3][0] += (std::round(origin.x * half) - origin.x * half) / half;
  projection[3][1] += (std::round(origin.y * half) - origin.y * half) / half;
  return projection * view;
}

// The view depths at which the cascades of the shadow distance end, the last at the distance itself.
std::array<float, PipelineState::Shadow::kMaxCascades> CascadeSplits(int cascades, float nearDepth, float distance) {
  std::array<float, PipelineState::Shadow::kMaxCascades> splits{};
  std::span<const float> shares;
  if (cascades == 2) shares = kTwoCascadeSplits;
  if (cascades == 4) shares = kFourCascadeSplits;
  for (std::size_t i = 0; i < shares.size(); ++i) splits[i] = std::max(distance * shares[i], nearDepth);
  splits[shares.size()] = distance;
  return splits;
}

// Makes (or keeps) the shadow atlas of `width` by `height` texels and its framebuffer.
void EnsureShadowAtlas(int width, int height) {
  auto& p = *g_pipeline;
  if (p.shadowWidth == width && p.shadowHeight == height && p.shadowTexture) return;
  if (p.shadowTexture) glDeleteTextures(1, &p.shadowTexture);
  p.shadowTexture = MakeDepthTexture(width, height, nullptr);
  if (!p.shadowFramebuffer) glGenFramebuffers(1, &p.shadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, p.shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, p.shadowTexture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  p.shadowWidth = width;
  p.shadowHeight = height;
}

// Works out the shadow of the camera about to draw: the first directional light that casts one, and for each cascade
// its view around that cascade's slice of the camera's view within the shadow distance, drawn into its tile of the map.
void PrepareShadows(Camera& camera) {
  auto& p = *g_pipeline;
  p.shadow = {};
  const ShadowQuality quality = QualitySettings::Shadows();
  const float distance = std::min(QualitySettings::ShadowDistance(), camera.farClipPlane);
  if (quality == ShadowQuality::kDisable || !(distance > camera.nearClipPlane)) return;
  Light* light = nullptr;
  for (Light* l : Light::All()) {
    if (l->kind == LightKind::kDirectional && l->shadows != LightShadows::kNone && l->intensity > 0) {
      light = l;
      break;
    }
  }
  if (!light) return;
  const int size = ShadowMapSize();
  const int cascades = QualitySettings::ShadowCascades();
  const int columns = cascades > 1 ? 2 : 1;
  const int rows = cascades > 2 ? 2 : 1;
  EnsureShadowAtlas(size * columns, size * rows);
  const bool soft = light->shadows == LightShadows::kSoft && quality == ShadowQuality::kAll;
  glBindTexture(GL_TEXTURE_2D, p.shadowTexture);
  const GLint filter = soft ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, p.shadowFramebuffer);
  glViewport(0, 0, size * columns, size * rows);
  gpu::Scissor();
  glDepthMask(GL_TRUE);
  glClearDepthf(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  p.shadow.splits = CascadeSplits(cascades, camera.nearClipPlane, distance);
  float nearDepth = camera.nearClipPlane;
  for (int i = 0; i < cascades; ++i) {
    const float farDepth = p.shadow.splits[static_cast<std::size_t>(i)];
    const Matrix4 lightViewProj = CascadeViewProjection(camera, *light, nearDepth, farDepth, size);
    glViewport((i % columns) * size, (i / columns) * size, size, size);
    DrawShadowCasters(*light, lightViewProj);
    p.shadow.matrices[static_cast<std::size_t>(i)] = lightViewProj;
    nearDepth = farDepth;
  }
  p.shadow.active = true;
  p.shadow.light = light;
  p.shadow.cascades = cascades;
  p.shadow.columns = columns;
  p.shadow.rows = rows;
  p.shadow.viewForward = Normalized(camera.Transform().Forward());
  p.shadow.mode = soft ? 2.0f : 1.0f;
  p.shadow.strength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  p.shadow.texel = 1.0f / float(size);
  p.shadow.distance = distance;
}

// The colours of a sky material as the lit shaders mirror it and the ambient light takes it: its gradient's, or the
// top, middle and bottom rows of its panorama.
void UpdateEnvironment() {
  auto& p = *g_pipeline;
  p.customReflection = RenderSettings::DefaultReflectionMode() == DefaultReflectionMode::kCustom;
  auto* cube = p.customReflection ? dynamic_cast<Cubemap*>(RenderSettings::CustomReflection()) : nullptr;
  p.reflectionCube = cube ? cube->GlTexture() : 0;
  Material* sky = RenderSettings::Skybox();
  p.environment = sky != nullptr;
  if (!sky) return;
  if (sky->HasProperty("_SkyColor") || !sky->GetTexture("_MainTex")) {
    p.envSky = sky->GetColor("_SkyColor");
    p.envHorizon = sky->GetColor("_HorizonColor");
    p.envGround = sky->GetColor("_GroundColor");
    return;
  }
  Texture& panorama = *sky->GetTexture("_MainTex");
  const Color tint = sky->HasProperty("_Tint") ? sky->GetColor("_Tint") : Color::White();
  const float exposure = sky->HasFloat("_Exposure") ? sky->GetFloat("_Exposure") : 1.0f;
  const auto row = [&](int y) {
    Color sum{0, 0, 0, 0};
    const int w = panorama.Width();
    if (panorama.Pixels().empty() || w <= 0) return tint;
    for (int x = 0; x < w; ++x) {
      const Color c = ToColor(panorama.GetPixel(x, y));
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
    }
    const float scale = exposure / float(w);
    return Color{sum.r * scale * tint.r, sum.g * scale * tint.g, sum.b * scale * tint.b, 1};
  };
  const int h = std::max(1, panorama.Height());
  p.envSky = row(h - 1);
  p.envHorizon = row(h / 2);
  p.envGround = row(0);
}

void RaiseOnCamera(const Handle<Camera>& camera, const char* where, void (Behaviour::*moment)()) {
  if (Camera* c = camera.Get()) RaiseMoment(c->Owner(), where, [moment](Behaviour& b) { (b.*moment)(); });
}

}  // namespace

void RenderPipeline::RenderCamera(Camera& camera, Shader* replacement, std::string_view replacementTag) {
  if (replacement) {
    g_pipeline->shadow.active = false;
    DrawCamera(camera, camera.targetTexture.Get(), replacement, replacementTag);
    return;
  }
  const Handle<Camera> held(&camera);
  try {
    Camera::BeforeRender().Invoke(camera);
  } catch (...) {
    FrameLoop::ReportCallbackError("camera before render");
  }
  if (!held) return;
  PrepareShadows(camera);
  UpdateEnvironment();
  RenderTexture* target = camera.targetTexture.Get();
  const RenderTexture& final = target ? *target : Display::ScreenTarget();
  const int width = std::max(1, final.Width());
  const int height = std::max(1, final.Height());
  if (camera.depthTextureMode & kDepthTextureDepth) DrawDepthPicture(camera, width, height);
  if (!held) return;

  const std::vector<Effect> effects = EffectsOf(camera);
  RenderTexture* source = effects.empty() ? target : &EffectPicture(0, width, height);
  DrawCamera(camera, source, nullptr, {}, {.raiseMoments = true});
  RaiseOnCamera(held, "OnPostRender", &Behaviour::OnPostRender);
  if (effects.empty()) return;

  for (std::size_t i = 0; i < effects.size(); ++i) {
    const bool isLast = i + 1 == effects.size();
    RenderTexture* destination =
        isLast ? target : &EffectPicture(source == g_pipeline->effectPictures[0].Get() ? 1 : 0, width, height);
    BindRenderTarget(destination);
    gpu::Scissor();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Handles: an effect may destroy the camera, another effect or itself.
    bool drawn = false;
    if (Component* component = effects[i].component.Get()) {
      try {
        if (effects[i].effect) {
          effects[i].effect->OnRenderImage(*source, destination);
        } else {
          static_cast<Behaviour*>(component)->OnRenderImage(*source, destination);
        }
        drawn = true;
      } catch (...) {
        FrameLoop::ReportCallbackError("OnRenderImage");
      }
    }
    // An effect that failed or went passes the picture on as it is.
    if (!drawn) Graphics::Blit(*source, destination);
    if (!isLast) source = destination;
  }
  BindRenderTarget(target);
}

void RenderPipeline::Blit(Texture& source, RenderTexture* destination, Material& material, int pass) {
  auto& p = *g_pipeline;
  p.pass = pass;
  BindRenderTarget(destination);
  gpu::Scissor();
  glDisable(GL_DEPTH_TEST);
  // The quad covers clip space from corner to corner, so no camera is needed.
  const Color32 white{255, 255, 255, 255};
  const UiVertex corners[4] = {{{-1, -1, 0}, {0, 0}, white},
                               {{1, -1, 0}, {1, 0}, white},
                               {{1, 1, 0}, {1, 1}, white},
                               {{-1, 1, 0}, {0, 1}, white}};
  material.SetVector("_MainTex_TexelSize",
                     {1.0f / float(std::max(1, source.Width())), 1.0f / float(std::max(1, source.Height())),
                      float(source.Width()), float(source.Height())});
  p.blit.Clear();
  p.blit.AddQuad(material, &source, {}, corners);
  p.blit.Draw(Matrix4(1));
  p.blit.Clear();
  p.pass = -1;
  BindRenderTarget(RenderTexture::Active());
}

namespace {

// Whether the renderer lies in the camera's view, by the bounds of its mesh or sprite; renderers without bounds of
// their own (particles, lines, skinned meshes) count as in view.
bool InView(const Renderer& r, const Matrix4& viewProj) {
  if (!render_bounds::HasLocalBounds(r)) return true;
  const std::optional<Bounds> local = render_bounds::LocalBounds(r);
  return local && render_bounds::BoxInClipVolume(*local, viewProj * r.Transform().LocalToWorld());
}

// An object's identity as one number, for the sets that keep a frame's lists of renderers and objects free of
// repeats: a town of a thousand renderers would otherwise be searched a thousand times over.
std::uint64_t IdentityOf(ObjectId id) { return (std::uint64_t{id.slot} << 32) | id.generation; }

// Raises a moment once on each object of the renderers, in the renderers' order.
void RaiseOnRendererObjects(const std::vector<Renderer*>& renderers, const char* where, void (Behaviour::*moment)()) {
  std::vector<Handle<SceneObject>> objects;
  std::unordered_set<std::uint64_t> listed;
  for (Renderer* r : renderers) {
    if (r->IsDestroyed()) continue;
    Handle<SceneObject> object(&r->Owner());
    if (listed.insert(IdentityOf(object.Id())).second) objects.push_back(object);
  }
  for (const auto& object : objects) {
    if (SceneObject* o = object.Get()) RaiseMoment(*o, where, [moment](Behaviour& b) { (b.*moment)(); });
  }
}

void RunCommandBuffers(Camera& camera, const Matrix4& viewProj);

void DrawCamera(Camera& camera, RenderTexture* target, Shader* replacement, std::string_view replacementTag,
                const DrawOptions& options) {
  auto& p = *g_pipeline;
  const Handle<Camera> held(&camera);
  const Matrix4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  std::vector<Renderer*> renderers = Renderer::All();
  std::erase_if(renderers, [&](Renderer* r) {
    return !r->enabled || !(camera.cullingMask & (1u << (r->Owner().Layer() & 31))) || !r->Owner().ActiveInHierarchy();
  });
  if (options.raiseMoments) {
    std::erase_if(renderers, [&](Renderer* r) { return !InView(*r, viewProj); });
    for (Renderer* r : renderers) p.seen.emplace_back(r);
    RaiseOnRendererObjects(renderers, "OnWillRenderObject", &Behaviour::OnWillRenderObject);
    RaiseOnCamera(held, "OnPreRender", &Behaviour::OnPreRender);
    if (!held) return;
    // The moments may have destroyed or switched off renderers.
    std::erase_if(renderers,
                  [](Renderer* r) { return r->IsDestroyed() || !r->enabled || !r->Owner().ActiveInHierarchy(); });
  }

  BindRenderTarget(target);
  const Rect pixels = camera.PixelRect();
  if (options.clearTo) {
    CameraClear flags = camera.clearFlags;
    const Color background = camera.backgroundColor;
    camera.clearFlags = CameraClear::kSolidColor;
    camera.backgroundColor = *options.clearTo;
    ClearTarget(camera, pixels);
    camera.clearFlags = flags;
    camera.backgroundColor = background;
  } else {
    ClearTarget(camera, pixels);
  }
  glViewport(GLint(pixels.x), GLint(pixels.y), GLsizei(pixels.width), GLsizei(pixels.height));

  const Vector3 eye = camera.Transform().Position();
  p.eye = eye;
  p.nearPlane = camera.nearClipPlane;
  p.farPlane = camera.farClipPlane;
  p.forward = camera.Transform().Forward();
  const Vector3 forward = camera.Transform().Forward();
  std::vector<Work> opaque;
  std::vector<Work> transparent;
  for (Renderer* r : renderers) {
    Material* m = r->DrawMaterial();
    if (!m || !m->GetShader()) continue;
    if (replacement && (!dynamic_cast<MeshRenderer*>(r) || !Replaces(*replacement, replacementTag, m->GetShader()))) {
      continue;
    }
    const float distance = Dot(r->Transform().Position() - eye, forward);
    Work w{r, m, m->RenderQueue(), SortingLayer::GetLayerValueFromID(r->sortingLayerID), distance};
    (w.queue >= (kOpaqueQueue + kTransparentQueue) / 2 ? transparent : opaque).push_back(w);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const Work& a, const Work& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.material != b.material) return a.material->Id() < b.material->Id();
    return a.distance < b.distance;
  });
  std::stable_sort(transparent.begin(), transparent.end(), [](const Work& a, const Work& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.renderer->sortingOrder != b.renderer->sortingOrder)
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.distance > b.distance;
  });

  DrawSky(camera, p.sprites, viewProj);
  const Color ambient = RenderSettings::AmbientLight();
  auto drawList = [&](std::vector<Work>& list) {
    QuadBatch& batch = p.sprites;
    batch.Clear();
    for (const Work& w : list) {
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(w.renderer)) {
        DrawSprite(*sprite, *w.material, batch);
        continue;
      }
      batch.Draw(viewProj);
      batch.Clear();
      auto* meshRenderer = dynamic_cast<MeshRenderer*>(w.renderer);
      Mesh* mesh = meshRenderer ? meshRenderer->mesh.Get() : nullptr;
      if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(w.renderer)) mesh = skinned->BentMesh();
      if (!mesh) continue;
      const Matrix4 model = w.renderer->Transform().LocalToWorld();
      const bool perSubMesh = meshRenderer && !meshRenderer->materials.empty() && !replacement;
      if (!perSubMesh) {
        w.material->SetColor("_Ambient", ambient);
        if (!gpu::UseMaterial(*w.material, nullptr, model, viewProj, replacement)) continue;
        ApplyPropertyBlock(w.renderer->PropertyBlock());
      }
      SetLights(LightsFor(*w.renderer));
      gpu::UseStencil({});
      mesh->Bind();
      const GLenum mode = mesh->Topology() == MeshTopology::kLines ? GL_LINES : GL_TRIANGLES;
      // One call per submesh, each with the renderer's material or the submesh's own.
      for (int i = 0; i < mesh->SubMeshCount(); ++i) {
        const Mesh::SubMesh range = mesh->GetSubMesh(i);
        if (range.indexCount == 0) continue;
        if (perSubMesh) {
          Material* own = meshRenderer->SubMeshMaterial(i);
          if (!own) continue;
          own->SetColor("_Ambient", ambient);
          if (!gpu::UseMaterial(*own, nullptr, model, viewProj, nullptr)) continue;
          ApplyPropertyBlock(w.renderer->PropertyBlock());
          SetLights(LightsFor(*w.renderer));
          gpu::UseStencil({});
          mesh->Bind();
        }
        glDrawElements(mode, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(range.firstIndex) * 4));
        gpu::CountDrawCall();
      }
    }
    batch.Draw(viewProj);
    batch.Clear();
  };
  drawList(opaque);
  drawList(transparent);
  glBindVertexArray(0);
  if (options.raiseMoments) {
    RunCommandBuffers(camera, viewProj);
    RaiseOnRendererObjects(renderers, "OnRenderObject", &Behaviour::OnRenderObject);
    if (!held) return;
    BindRenderTarget(target);
    glViewport(GLint(pixels.x), GLint(pixels.y), GLsizei(pixels.width), GLsizei(pixels.height));
  }
  p.afterCamera.Invoke(camera);
}

void RunCommandBuffers(Camera& camera, const Matrix4& viewProj) {
  auto& p = *g_pipeline;
  const Color ambient = RenderSettings::AmbientLight();
  for (CommandBuffer* buffer : camera.GetCommandBuffers(CameraEvent::kBeforeImageEffects)) {
    const std::vector<CommandBuffer::Command> commands = buffer->Commands();
    for (const CommandBuffer::Command& command : commands) {
      if (command.kind == CommandBuffer::Kind::kClearRenderTarget) {
        const Color c = command.background;
        glClearColor(c.r, c.g, c.b, c.a);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear((command.clearColor ? GL_COLOR_BUFFER_BIT : 0) | (command.clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
        continue;
      }
      Renderer* renderer = command.renderer.Get();
      Material* material = command.material.Get();
      if (!renderer || !material) continue;
      p.pass = command.shaderPass;
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer)) {
        p.sprites.Clear();
        DrawSprite(*sprite, *material, p.sprites);
        p.sprites.Draw(viewProj);
        p.sprites.Clear();
        p.pass = -1;
        continue;
      }
      Mesh* mesh = nullptr;
      if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer)) mesh = meshRenderer->mesh.Get();
      if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) mesh = skinned->BentMesh();
      if (mesh && command.submeshIndex >= 0 && command.submeshIndex < mesh->SubMeshCount()) {
        const Mesh::SubMesh range = mesh->GetSubMesh(command.submeshIndex);
        material->SetColor("_Ambient", ambient);
        if (range.indexCount > 0 &&
            gpu::UseMaterial(*material, nullptr, renderer->Transform().LocalToWorld(), viewProj, nullptr)) {
          SetLights(LightsFor(*renderer));
          gpu::UseStencil({});
          mesh->Bind();
          const GLenum mode = mesh->Topology() == MeshTopology::kLines ? GL_LINES : GL_TRIANGLES;
          glDrawElements(mode, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(std::uintptr_t(range.firstIndex) * 4));
          gpu::CountDrawCall();
        }
      }
      p.pass = -1;
    }
  }
  glBindVertexArray(0);
}

// After the frame's cameras: the objects whose renderers came into or left the view of every camera.
void RaiseVisibility() {
  auto& p = *g_pipeline;
  std::vector<Handle<Renderer>> now;
  std::unordered_set<std::uint64_t> inNow;
  for (const auto& h : p.seen) {
    if (h && inNow.insert(IdentityOf(h.Id())).second) now.push_back(h);
  }
  std::unordered_set<std::uint64_t> before;
  for (const auto& h : p.seenBefore) before.insert(IdentityOf(h.Id()));
  std::vector<Handle<Renderer>> left;
  for (const auto& h : p.seenBefore) {
    if (h && !inNow.contains(IdentityOf(h.Id()))) left.push_back(h);
  }
  std::vector<Handle<Renderer>> came;
  for (const auto& h : now) {
    if (!before.contains(IdentityOf(h.Id()))) came.push_back(h);
  }
  p.seenBefore = std::move(now);
  p.seen.clear();
  for (const auto& h : left) {
    if (Renderer* r = h.Get())
      RaiseMoment(r->Owner(), "OnBecameInvisible", [](Behaviour& b) { b.OnBecameInvisible(); });
  }
  for (const auto& h : came) {
    if (Renderer* r = h.Get()) RaiseMoment(r->Owner(), "OnBecameVisible", [](Behaviour& b) { b.OnBecameVisible(); });
  }
}

}  // namespace

void RenderPipeline::RenderFrame() {
  auto& p = *g_pipeline;
  p.drawCalls = 0;
  p.onePixelFrame = p.sparse && !p.wholeNext && p.frameDrawn.Empty();
  p.wholeNext = false;
  RenderTexture& screen = Display::ScreenTarget();
  BindRenderTarget(&screen);
  gpu::Scissor();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  for (const Handle<Camera>& camera : [] {
         std::vector<Handle<Camera>> cameras;
         for (Camera* c : Camera::AllCameras()) cameras.emplace_back(c);
         return cameras;
       }()) {
    if (Camera* c = camera.Get(); c && c->IsActiveAndEnabled()) RenderCamera(*c);
  }
  RaiseVisibility();
  BindRenderTarget(&screen);
  // Overlays start from a clean stencil and depth so that masks of one canvas never see another's.
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  p.overlay.Invoke();
  p.debugOverlay.Invoke();
  p.frameDrawn.Invoke();
  Display::Present();
  p.onePixelFrame = false;
  gpu::Scissor();
  BindRenderTarget(RenderTexture::Active());
  p.drawCallsLastFrame = p.drawCalls;
  ++p.frames;
}

// GL state.

namespace {

GLenum BlendFactor(int factor) {
  switch (factor) {
    case 0:
      return GL_ZERO;
    case 2:
      return GL_DST_COLOR;
    case 3:
      return GL_SRC_COLOR;
    case 4:
      return GL_ONE_MINUS_DST_COLOR;
    case 5:
      return GL_SRC_ALPHA;
    case 6:
      return GL_ONE_MINUS_SRC_COLOR;
    case 7:
      return GL_DST_ALPHA;
    case 8:
      return GL_ONE_MINUS_DST_ALPHA;
    case 9:
      return GL_SRC_ALPHA_SATURATE;
    case 10:
      return GL_ONE_MINUS_SRC_ALPHA;
    default:
      return GL_ONE;
  }
}

// The render state a material's own floats set in place of the shader's.
void ApplyStateProperties(const Material& material) {
  const auto& floats = material.Floats();
  const auto src = floats.find("_SrcBlend");
  const auto dst = floats.find("_DstBlend");
  if (src != floats.end() && dst != floats.end()) {
    const int from = int(src->second);
    const int to = int(dst->second);
    if (from == 1 && to == 0) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(BlendFactor(from), BlendFactor(to));
    }
  }
  if (const auto z = floats.find("_ZWrite"); z != floats.end()) glDepthMask(z->second != 0 ? GL_TRUE : GL_FALSE);
  if (const auto cull = floats.find("_Culling"); cull != floats.end()) {
    const int mode = int(cull->second);
    if (mode == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CW);
      glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
    }
  }
}

// The drawing camera's place: its position, its forward axis and its clip planes as (near, far, 1 / far, 0).
void SetCameraValues(GLuint program) {
  const auto& p = *g_pipeline;
  if (GLint at = glGetUniformLocation(program, "_CameraForward"); at >= 0) {
    glUniform4f(at, p.forward.x, p.forward.y, p.forward.z, 0);
  }
  if (GLint at = glGetUniformLocation(program, "_ProjectionParams"); at >= 0) {
    glUniform4f(at, p.nearPlane, p.farPlane, 1.0f / std::max(p.farPlane, 1e-6f), 0);
  }
  if (GLint at = glGetUniformLocation(program, "_WorldSpaceCameraPos"); at >= 0) {
    glUniform4f(at, p.eye.x, p.eye.y, p.eye.z, 1);
  }
}

void SetFog(GLuint program) {
  const GLint params = glGetUniformLocation(program, "_FogParams");
  if (params < 0) return;
  const float mode = RenderSettings::Fog() ? float(int(RenderSettings::FogMode())) : 0.0f;
  glUniform4f(params, mode, RenderSettings::FogStartDistance(), RenderSettings::FogEndDistance(),
              RenderSettings::FogDensity());
  const Color c = RenderSettings::FogColor();
  glUniform4f(glGetUniformLocation(program, "_FogColor"), c.r, c.g, c.b, c.a);
}

// The scene-wide values of the lit shaders: the ambient light's kind and colours, the mirrored sky and the shadow.
void SetEnvironment(GLuint program) {
  const auto& p = *g_pipeline;
  if (GLint at = glGetUniformLocation(program, "_AmbientMode"); at >= 0) {
    const AmbientMode mode = RenderSettings::AmbientMode();
    const bool fromSky = mode == AmbientMode::kSkybox && p.environment;
    glUniform1i(at, mode == AmbientMode::kTrilight || fromSky ? 1 : 0);
    const Color sky = fromSky ? p.envSky : RenderSettings::AmbientSkyColor();
    const Color equator = fromSky ? p.envHorizon : RenderSettings::AmbientEquatorColor();
    const Color ground = fromSky ? p.envGround : RenderSettings::AmbientGroundColor();
    glUniform4f(glGetUniformLocation(program, "_AmbientSky"), sky.r, sky.g, sky.b, 1);
    glUniform4f(glGetUniformLocation(program, "_AmbientEquator"), equator.r, equator.g, equator.b, 1);
    glUniform4f(glGetUniformLocation(program, "_AmbientGround"), ground.r, ground.g, ground.b, 1);
  }
  if (GLint at = glGetUniformLocation(program, "_ReflectionParams"); at >= 0) {
    const bool mirrors = p.customReflection ? p.reflectionCube != 0 : p.environment;
    glUniform4f(at, mirrors ? std::max(RenderSettings::ReflectionIntensity(), 0.0f) : 0.0f,
                p.customReflection ? 1.0f : 0.0f, 0, 0);
    glUniform4f(glGetUniformLocation(program, "_EnvSky"), p.envSky.r, p.envSky.g, p.envSky.b, 1);
    glUniform4f(glGetUniformLocation(program, "_EnvHorizon"), p.envHorizon.r, p.envHorizon.g, p.envHorizon.b, 1);
    glUniform4f(glGetUniformLocation(program, "_EnvGround"), p.envGround.r, p.envGround.g, p.envGround.b, 1);
  }
  if (GLint at = glGetUniformLocation(program, "_ReflectionCube"); at >= 0) {
    // Bound whatever the mode, so that the cube sampler never shares a unit with a flat texture.
    glActiveTexture(GL_TEXTURE0 + kReflectionUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, p.reflectionCube ? p.reflectionCube : NoReflectionCube());
    glUniform1i(at, kReflectionUnit);
    glActiveTexture(GL_TEXTURE0);
  }
  if (GLint at = glGetUniformLocation(program, "_ShadowMap"); at >= 0) {
    // Bound whatever the shadow, so that the shadow sampler never reads a colour texture.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, p.shadow.active ? p.shadowTexture : NoShadowMap());
    glUniform1i(at, kShadowUnit);
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(glGetUniformLocation(program, "_ShadowMatrix"), GLsizei(p.shadow.matrices.size()), GL_FALSE,
                       &p.shadow.matrices[0][0][0]);
    glUniform4f(glGetUniformLocation(program, "_ShadowParams"), p.shadow.active ? p.shadow.mode : 0.0f,
                p.shadow.strength, p.shadow.texel, p.shadow.distance);
    glUniform4fv(glGetUniformLocation(program, "_ShadowSplits"), 1, p.shadow.splits.data());
    glUniform4f(glGetUniformLocation(program, "_ShadowCascades"), float(p.shadow.cascades), float(p.shadow.columns),
                float(p.shadow.rows), 0);
    const Vector3 f = p.shadow.viewForward;
    glUniform4f(glGetUniformLocation(program, "_ShadowView"), f.x, f.y, f.z, 0);
  }
}

}  // namespace

bool gpu::UseMaterial(Material& material, Texture* mainTexture, const Matrix4& model, const Matrix4& viewProj,
                      Shader* shaderOverride) {
  Shader* shader = shaderOverride ? shaderOverride : material.GetShader();
  if (!shader || !shader->IsWithinLOD()) return false;
  Texture* main = mainTexture ? mainTexture : material.GetTexture("_MainTex");
  if (!main) main = &DefaultMaterials::White();
  // YUV planes are converted by the shader where it can; any other gets their colours as RGBA.
  const bool yuvMain = main->HoldsYuvPlanes() && shader->SamplesYuvPlanes();
  const int pass = g_pipeline->pass;
  GLuint program = 0;
  if (pass < 0 && !yuvMain) {
    program = shader->Program(material.KeywordKey());
  } else {
    std::string keywords = material.KeywordKey();
    if (pass >= 0) keywords += " PASS_" + std::to_string(pass);
    if (yuvMain) keywords += " YUV_MAIN";
    program = shader->Program(keywords);
  }
  glUseProgram(program);
  g_pipeline->materialStencil = material.Stencil();
  const ShaderState& s = shader->State();
  switch (s.blend) {
    case BlendMode::kOpaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::kAlpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::kAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::kPremultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  if (s.cull == CullMode::kOff) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // Left-handed space: triangles wound clockwise face the viewer.
    glFrontFace(GL_CW);
    glCullFace(s.cull == CullMode::kBack ? GL_BACK : GL_FRONT);
  }
  if (s.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
  ApplyStateProperties(material);

  glUniformMatrix4fv(glGetUniformLocation(program, "uModel"), 1, GL_FALSE, &model[0][0]);
  glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  if (GLint at = glGetUniformLocation(program, "_Time"); at >= 0) {
    const auto t = static_cast<float>(RenderPipeline::ShaderTime());
    glUniform4f(at, t / 20, t, t * 2, t * 3);
  }
  SetFog(program);
  SetCameraValues(program);
  GLint color = glGetUniformLocation(program, "_Color");
  if (color >= 0) {
    const Color c = material.GetColor("_Color");
    glUniform4f(color, c.r, c.g, c.b, c.a);
  }
  // Shader defaults, then global values, then the material's own: each later one wins.
  for (const auto& [name, f] : shader->DefaultFloats()) {
    if (material.Floats().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  for (const auto& [name, f] : Shader::GlobalFloats()) {
    if (material.Floats().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  for (const auto& [name, c] : shader->DefaultColors()) {
    if (material.Colors().contains(name) || Shader::GlobalColors().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
  }
  for (const auto& [name, c] : Shader::GlobalColors()) {
    if (material.Colors().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
  }
  for (const auto& [name, c] : material.Colors()) {
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
  }
  for (const auto& [name, v] : material.Vectors()) {
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, v.x, v.y, v.z, v.w);
  }
  for (const auto& [name, f] : material.Floats()) {
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, yuvMain ? main->GlTexture() : main->GlRgbaTexture());
  glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
  int unit = 1;
  if (yuvMain) {
    const auto [u, v] = main->GlChromaTextures();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, u);
    glUniform1i(glGetUniformLocation(program, "_MainTexU"), 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, v);
    glUniform1i(glGetUniformLocation(program, "_MainTexV"), 2);
    glUniform4f(glGetUniformLocation(program, "_MainTexYuv"), main->YuvFullRange() ? 1.0f : 0.0f,
                main->YuvTopDown() ? 1.0f : 0.0f, 0, 0);
    unit = 3;
  }
  for (const auto& [name, handle] : material.Textures()) {
    if (name == "_MainTex") continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at < 0) continue;
    Texture* t = handle.Get();
    if (!t) t = &DefaultMaterials::White();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, t->GlRgbaTexture());
    glUniform1i(at, unit);
    ++unit;
  }
  for (const auto& [name, handle] : Shader::GlobalTextures()) {
    if (material.Textures().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at < 0) continue;
    Texture* t = handle.Get();
    if (!t) t = &DefaultMaterials::White();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, t->GlRgbaTexture());
    glUniform1i(at, unit);
    ++unit;
  }
  // A sampler the material does not fill reads white rather than whatever was bound last.
  GLint mask = glGetUniformLocation(program, "_Mask");
  if (mask >= 0 && !material.GetTexture("_Mask")) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, DefaultMaterials::White().GlTexture());
    glUniform1i(mask, unit);
  }
  SetEnvironment(program);
  GLint maskColor = glGetUniformLocation(program, "_MaskColor");
  if (maskColor >= 0 && !material.Colors().contains("_MaskColor")) glUniform4f(maskColor, 1, 1, 1, 1);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

namespace {

GLenum GlCompare(CompareFunction f) {
  switch (f) {
    case CompareFunction::kNever:
      return GL_NEVER;
    case CompareFunction::kLess:
      return GL_LESS;
    case CompareFunction::kEqual:
      return GL_EQUAL;
    case CompareFunction::kLessEqual:
      return GL_LEQUAL;
    case CompareFunction::kGreater:
      return GL_GREATER;
    case CompareFunction::kNotEqual:
      return GL_NOTEQUAL;
    case CompareFunction::kGreaterEqual:
      return GL_GEQUAL;
    case CompareFunction::kDisabled:
    case CompareFunction::kAlways:
      break;
  }
  return GL_ALWAYS;
}

GLenum GlStencilOp(StencilOp op) {
  switch (op) {
    case StencilOp::kZero:
      return GL_ZERO;
    case StencilOp::kReplace:
      return GL_REPLACE;
    case StencilOp::kIncrementSaturate:
      return GL_INCR;
    case StencilOp::kDecrementSaturate:
      return GL_DECR;
    case StencilOp::kInvert:
      return GL_INVERT;
    case StencilOp::kIncrementWrap:
      return GL_INCR_WRAP;
    case StencilOp::kDecrementWrap:
      return GL_DECR_WRAP;
    case StencilOp::kKeep:
      break;
  }
  return GL_KEEP;
}

}  // namespace

void gpu::UseStencil(const StencilState& stencil) {
  glColorMask(stencil.colorWrite, stencil.colorWrite, stencil.colorWrite, stencil.colorWrite);
  if (stencil.depth == 0 && stencil.write == StencilWrite::kNone) {
    // No mask of the caller's: the material's own test, if it has one.
    const std::optional<MaterialStencil>& own = g_pipeline->materialStencil;
    if (!own) {
      glDisable(GL_STENCIL_TEST);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GlCompare(own->compare), own->reference, GLuint(own->readMask));
    glStencilMask(GLuint(own->writeMask));
    glStencilOp(GL_KEEP, GL_KEEP, GlStencilOp(own->pass));
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, stencil.depth, 0xff);
  glStencilMask(0xff);
  const GLenum pass = stencil.write == StencilWrite::kIncrement   ? GL_INCR
                      : stencil.write == StencilWrite::kDecrement ? GL_DECR
                                                                  : GL_KEEP;
  glStencilOp(GL_KEEP, GL_KEEP, pass);
}

}  // namespace platform

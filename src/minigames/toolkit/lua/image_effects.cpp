/*
 * Runs bloom, ambient occlusion and object outlines as chains of blits, each stage a numbered pass
 * of an assigned material or of one built from assigned shaders. In the image callbacks the
 * camera's picture comes in as the source, passes through scratch textures and is combined into
 * the destination; without its material an effect copies the picture on. Outlines work in two
 * steps: before the camera draws, the listed objects are drawn as flat colours into a buffer by a
 * second camera, and the image callback then turns that buffer into lines. Outlined objects and
 * the effect find each other through one per-run instance handle, so either may be enabled first.
 */
#include "minigames/toolkit/lua/image_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/render/graphics.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/shader.h"

namespace RaruzaDevi::lib_Tavrin::ImageEffects {

HRX_REGISTER(Bloom_Opaque);
HRX_REGISTER(Occlusion_Transparent);
HRX_REGISTER(SetCameraDepth);
HRX_REGISTER(SingleOutline);
HRX_REGISTER(SingleOutlineEffect);

namespace {

// The sRGB curve, as colours picked in gamma space reach linear space.
float GammaToLinear(float c) {
  // The curve is linear near black and a power above it, so 0.5 gives about 0.214 while 0 and 1
  // stay as they are. Negative input takes the linear branch and never reaches pow. Nothing is
  // clamped, so a value above 1 keeps growing.
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Pass numbers count from 0 within each shader, which is why values repeat across the three
// groups. They must match the order of the passes in the assigned shader.
constexpr int kPassPrefilter = 0;
constexpr int kPassDownsample = 1;
constexpr int kPassUpsample = 2;
constexpr int kPassCombine = 3;
constexpr int kPassOcclusion = 0;
constexpr int kPassBlur = 1;
constexpr int kPassOcclusionCombine = 2;
constexpr int kPassLinesBetweenColors = 0;
constexpr int kPassOutline = 1;

// The fallback of the effects below: returning from an image callback without a blit would leave
// the destination unwritten.
void Copy(platform::RenderTexture& source, platform::RenderTexture* destination) {
  platform::Graphics::Blit(source, destination);
}

}  // namespace

// ---- Bloom ----

void Bloom_Opaque::Describe(platform::Type<Bloom_Opaque>& type) {
  // Only the settings are described; the values recomputed while rendering, such as knee,
  // bloomData and opaqueDesc, are left out.
  type.Field("SetBloomIterations", &Bloom_Opaque::SetBloomIterations)
      .Field("BloomIterations", &Bloom_Opaque::BloomIterations)
      .Field("BloomDiffusion", &Bloom_Opaque::BloomDiffusion)
      .Field("BloomColor", &Bloom_Opaque::BloomColor)
      .Field("BloomAmount", &Bloom_Opaque::BloomAmount)
      .Field("BloomThreshold", &Bloom_Opaque::BloomThreshold)
      .Field("BloomSoftness", &Bloom_Opaque::BloomSoftness)
      .Field("material", &Bloom_Opaque::material);
}

// Chooses how deep the pyramid goes. A count set by hand is raised to 1 if needed but has no upper
// limit, while the automatic count stays between 1 and kMostLevels.
int Bloom_Opaque::LevelCount(int width, int height) const {
  // Fewer than one level cannot prefilter: a count set below 1 draws one.
  if (SetBloomIterations) return std::max(1, BloomIterations);
  // Halves are used because the first level is already half the screen. For 1920 x 1080 the larger
  // half is 960, log2 gives about 9.9, less 1 is 8.9, so 8 levels. The inner max keeps log2 away
  // from 0 on a tiny screen.
  const int largest = std::max(width / 2, height / 2);
  const int levels = static_cast<int>(std::floor(std::log2(static_cast<float>(std::max(largest, 1))) - 1));
  return std::clamp(levels, 1, kMostLevels);
}

// Recomputes the derived fields and writes them to the material, so changed settings show in the
// next picture. It must run before the first bloom blit of the frame.
void Bloom_Opaque::UpdateMaterial(platform::Material& m) {
  const platform::Vector3 linear{GammaToLinear(BloomColor.r), GammaToLinear(BloomColor.g), GammaToLinear(BloomColor.b)};
  const float luminance = glm::dot(linear, lm);
  // Dividing by luminance keeps the tint but makes its brightness 1, leaving strength to
  // BloomAmount alone. White stays (1, 1, 1, 1); pure red has luminance 0.2126 and becomes about
  // 4.7 in red, with alpha scaled alike. Black would divide by zero and counts as white.
  const platform::Vector4 color = luminance > 0
                                      ? platform::Vector4(linear.x / luminance, linear.y / luminance,
                                                          linear.z / luminance, BloomColor.a / luminance)
                                      : platform::Vector4(1, 1, 1, 1);
  const float threshold = GammaToLinear(BloomThreshold);
  // The knee is a share of the linear threshold. Threshold 1 with softness 0.5 gives knee 0.5 and
  // bloomData of about (1, 0.5, 1, 0.5). With softness 0 the small constant below keeps the last
  // value finite, at about 10000.
  knee = threshold * BloomSoftness;
  bloomData = {threshold, threshold - knee, 2 * knee, 1 / (4 * knee + 0.0001f)};
  const bool hdr = platform::SystemInfo::SupportsRenderTextureFormat(platform::RenderTextureFormat::kDefaultHDR);
  format = hdr ? platform::RenderTextureFormat::kDefaultHDR : platform::RenderTextureFormat::kARGB32;
  rgbm = !hdr;
  // Maps diffusion from 0..1 to 0.05..0.95, so an upsample pass never gets a blend weight of
  // exactly 0 or 1.
  m.SetFloat("_BlurAmount", 0.05f + 0.9f * std::clamp(BloomDiffusion, 0.0f, 1.0f));
  m.SetVector("_BloomColor", color * BloomAmount);
  m.SetVector("_BloomData", bloomData);
  // Keywords stay on a material between frames, so the unwanted state has to be switched off
  // explicitly.
  if (rgbm) {
    m.EnableKeyword("_USE_RGBM");
  } else {
    m.DisableKeyword("_USE_RGBM");
  }
}

// Builds a pyramid of shrinking pictures, blurs back up through it and adds the result to the
// source. The temporary textures are taken and given back within the call, so an early return has
// to come before the first GetTemporary.
void Bloom_Opaque::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  // Both settings must be 0 to skip the work; with only one at 0 the full chain still runs.
  if (BloomDiffusion == 0 && BloomAmount == 0) {
    Copy(source, destination);
    return;
  }
  platform::Material* m = material.Get();
  if (!m) {
    Copy(source, destination);
    return;
  }
  UpdateMaterial(*m);
  const int width = platform::Screen::Width();
  const int height = platform::Screen::Height();
  const int levels = LevelCount(width, height);
  const auto count = static_cast<std::size_t>(levels);
  std::vector<platform::RenderTexture*> down(count);
  std::vector<platform::RenderTexture*> up(count);
  opaqueDesc = {float(width), float(height)};
  for (int i = 0; i < levels; ++i) {
    // Each level is half the one before, rounded down and at least 1 pixel: 1920 x 1080 gives 960
    // x 540, 480 x 270, 240 x 135, 120 x 67 and so on. The floor of 1 matters when a hand-set
    // count goes deeper than the screen allows.
    opaqueDesc = {std::max(1.0f, std::floor(opaqueDesc.x / 2)), std::max(1.0f, std::floor(opaqueDesc.y / 2))};
    down[std::size_t(i)] = &platform::RenderTexture::GetTemporary(int(opaqueDesc.x), int(opaqueDesc.y), 0);
    up[std::size_t(i)] = &platform::RenderTexture::GetTemporary(int(opaqueDesc.x), int(opaqueDesc.y), 0);
  }
  platform::RenderPipeline::Blit(source, down[0], *m, kPassPrefilter);
  for (int i = 0; i + 1 < levels; ++i) {
    platform::RenderPipeline::Blit(*down[std::size_t(i)], down[std::size_t(i + 1)], *m, kPassDownsample);
  }
  platform::RenderTexture* last = down[std::size_t(levels - 1)];
  // Walks from the second smallest level up to the largest, blending in the result of the level
  // below. With 3 levels, down[1] with down[2] gives up[1], then down[0] with up[1] gives up[0].
  // With 1 level the loop is skipped and the combine pass reads down[0] directly.
  for (int i = levels - 2; i >= 0; --i) {
    m->SetTexture("_BloomTex", last);
    platform::RenderPipeline::Blit(*down[std::size_t(i)], up[std::size_t(i)], *m, kPassUpsample);
    last = up[std::size_t(i)];
  }
  m->SetTexture("_BloomTex", last);
  platform::RenderPipeline::Blit(source, destination, *m, kPassCombine);
  for (int i = 0; i < levels; ++i) {
    platform::RenderTexture::ReleaseTemporary(*down[std::size_t(i)]);
    platform::RenderTexture::ReleaseTemporary(*up[std::size_t(i)]);
  }
}

// ---- Ambient occlusion ----

void Occlusion_Transparent::Describe(platform::Type<Occlusion_Transparent>& type) {
  type.Field("Intensity", &Occlusion_Transparent::Intensity)
      .Field("BlurAmount", &Occlusion_Transparent::BlurAmount)
      .Field("Radius", &Occlusion_Transparent::Radius)
      .Field("Area", &Occlusion_Transparent::Area)
      .Field("FastMode", &Occlusion_Transparent::FastMode)
      .Field("material", &Occlusion_Transparent::material);
}

// Computes occlusion at screen size, shrinks and blurs it to half and then quarter size, and
// darkens the untouched source with the quarter picture. The occlusion pass needs the camera's
// depth picture, which SetCameraDepth can switch on.
void Occlusion_Transparent::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  platform::Material* m = material.Get();
  if (!m) {
    Copy(source, destination);
    return;
  }
  m->SetFloat("_Intensity", Intensity);
  m->SetFloat("_BlurAmount", BlurAmount);
  m->SetFloat("_Radius", Radius * 0.5f);
  // The offset keeps the value above zero when Area is 0; the default of 1 is sent as 1.1.
  m->SetFloat("_Area", Area + 0.1f);
  if (FastMode) {
    m->EnableKeyword("FAST");
  } else {
    m->DisableKeyword("FAST");
  }
  const int width = platform::Screen::Width();
  const int height = platform::Screen::Height();
  platform::RenderTexture& full = platform::RenderTexture::GetTemporary(width, height, 0);
  platform::RenderTexture& half = platform::RenderTexture::GetTemporary(width / 2, height / 2, 0);
  platform::RenderTexture& quarter = platform::RenderTexture::GetTemporary(width / 4, height / 4, 0);
  platform::RenderPipeline::Blit(source, &full, *m, kPassOcclusion);
  platform::RenderPipeline::Blit(full, &half, *m, kPassBlur);
  platform::RenderPipeline::Blit(half, &quarter, *m, kPassBlur);
  m->SetTexture("_BlurTex", &quarter);
  platform::RenderPipeline::Blit(source, destination, *m, kPassOcclusionCombine);
  platform::RenderTexture::ReleaseTemporary(full);
  platform::RenderTexture::ReleaseTemporary(half);
  platform::RenderTexture::ReleaseTemporary(quarter);
}

// ---- Camera depth ----

void SetCameraDepth::Describe(platform::Type<SetCameraDepth>& type) {
  type.Field("RenderDepth", &SetCameraDepth::RenderDepth).Field("depthTextureMode", &SetCameraDepth::depthTextureMode);
}

// Switching depth on adds one flag and leaves the others. With RenderDepth off the whole mask is
// replaced by depthTextureMode, so flags set elsewhere on the camera are lost, and the default of
// none clears them all. A script that changes the fields must call this for them to take effect.
void SetCameraDepth::SetCameraDepthCore() {
  platform::Camera* camera = GetComponent<platform::Camera>();
  if (!camera) return;
  if (RenderDepth) {
    camera->depthTextureMode |= platform::kDepthTextureDepth;
  } else {
    camera->depthTextureMode = depthTextureMode;
  }
}

// ---- Outlines ----

namespace {
// Holds the one registered outline effect. OnCreate fills the handle and OnDestroy empties it.
struct OutlineState {
  platform::Handle<SingleOutlineEffect> instance;
};
platform::RunLocal<OutlineState> g_outline;

// Compared with a squared distance, so colours match within about 0.00001 overall. One 8-bit step
// in a single channel squares to about 0.000015, far above the limit, and counts as different.
constexpr float kSameColor = 1e-10f;

bool SameColor(platform::Color a, platform::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < kSameColor;
}

// Darkens the middle of the range and leaves 0 and 1 alone: 0.5 becomes 0.25. Alpha is squared
// too.
platform::Color Squared(platform::Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b, c.a * c.a}; }
}  // namespace

void SingleOutline::Describe(platform::Type<SingleOutline>& type) {
  type.Field("color", &SingleOutline::color)
      .Field("eraseRenderer", &SingleOutline::eraseRenderer)
      .Field("visible", &SingleOutline::visible);
}

// Caches the object's components once; any of them may be null. Despite its name, meshFilter_
// holds the MeshRenderer, whose mesh gives the submesh count when the outline is drawn.
void SingleOutline::OnCreate() {
  renderer_ = GetComponent<platform::Renderer>();
  spriteRenderer_ = GetComponent<platform::SpriteRenderer>();
  skinnedMeshRenderer_ = GetComponent<platform::SkinnedMeshRenderer>();
  meshFilter_ = GetComponent<platform::MeshRenderer>();
}

// Joins the live effect's list. When no effect exists yet nothing happens here, and the effect
// collects the outline in its own OnEnable if it lies under the game root.
void SingleOutline::OnEnable() {
  if (SingleOutlineEffect* effect = SingleOutlineEffect::Instance()) effect->AddOutline(*this);
}

// The effect's list holds plain pointers, so an outline has to leave it when it is switched off.
void SingleOutline::OnDisable() {
  if (SingleOutlineEffect* effect = SingleOutlineEffect::Instance()) effect->RemoveOutline(*this);
}

// The first call fixes the list of materials, so materials assigned to the renderer later are not
// picked up. The plain pointers are rebuilt from handles on each call, which keeps the index equal
// to the submesh. The returned vector is overwritten by the next call on the same outline.
const std::vector<platform::Material*>& SingleOutline::SharedMaterials() {
  if (!sharedRead_) {
    sharedRead_ = true;
    if (platform::Renderer* r = renderer_.Get()) {
      const auto* mesh = dynamic_cast<platform::MeshRenderer*>(r);
      if (mesh && !mesh->materials.empty()) {
        for (const auto& m : mesh->materials) sharedHeld_.push_back(m);
      } else {
        // Without a list of mesh materials, as for a sprite, the renderer's single draw material
        // stands for submesh 0.
        sharedHeld_.emplace_back(r->DrawMaterial());
      }
    }
  }
  _SharedMaterials.clear();
  for (const auto& m : sharedHeld_) _SharedMaterials.push_back(m.Get());
  return _SharedMaterials;
}

void SingleOutlineEffect::Describe(platform::Type<SingleOutlineEffect>& type) {
  type.Field("outlineShader", &SingleOutlineEffect::outlineShader)
      .Field("outlineBufferShader", &SingleOutlineEffect::outlineBufferShader)
      .Field("lineThickness", &SingleOutlineEffect::lineThickness)
      .Field("lineIntensity", &SingleOutlineEffect::lineIntensity)
      .Field("fillAmount", &SingleOutlineEffect::fillAmount)
      .Field("lineColor0", &SingleOutlineEffect::lineColor0)
      .Field("lineColor1", &SingleOutlineEffect::lineColor1)
      .Field("lineColor2", &SingleOutlineEffect::lineColor2)
      .Field("additiveRendering", &SingleOutlineEffect::additiveRendering)
      .Field("backfaceCulling", &SingleOutlineEffect::backfaceCulling)
      .Field("fillTexture", &SingleOutlineEffect::fillTexture)
      .Field("fillTextureScale", &SingleOutlineEffect::fillTextureScale)
      .Field("useFillColor", &SingleOutlineEffect::useFillColor)
      .Field("fillColor", &SingleOutlineEffect::fillColor)
      .Field("cornerOutlines", &SingleOutlineEffect::cornerOutlines)
      .Field("addLinesBetweenColors", &SingleOutlineEffect::addLinesBetweenColors)
      .Field("scaleWithScreenSize", &SingleOutlineEffect::scaleWithScreenSize)
      .Field("alphaCutoff", &SingleOutlineEffect::alphaCutoff)
      .Field("flipY", &SingleOutlineEffect::flipY)
      .Field("sourceCamera", &SingleOutlineEffect::sourceCamera)
      .Field("autoEnableOutlines", &SingleOutlineEffect::autoEnableOutlines)
      .Field("outlineCamera", &SingleOutlineEffect::outlineCamera);
}

SingleOutlineEffect* SingleOutlineEffect::Instance() { return g_outline->instance.Get(); }

// Registers this effect unless another live one holds the place. A second one reports an error and
// destroys itself, leaving the first registered.
void SingleOutlineEffect::OnCreate() {
  SingleOutlineEffect* live = Instance();
  if (live && live != this) {
    platform::Console::Error("you can only have one outline camera in the scene");
    platform::SceneObject::Destroy(this);
    return;
  }
  g_outline->instance = this;
}

// Collects outlines under the game root that were enabled before this effect existed.
void SingleOutlineEffect::OnEnable() {
  ZelG::ZelGame* root = ZelG::ZelGame::Instance();
  if (!root) return;
  for (SingleOutline* outline : root->Owner().GetComponentsInChildren<SingleOutline>(true)) {
    if (autoEnableOutlines) {
      // Switching an outline off and on makes it run its own OnEnable, which adds it to the list.
      // This also turns on outlines that were disabled before.
      outline->SetEnabled(false);
      outline->SetEnabled(true);
    } else if (outline->IsActiveAndEnabled() && !outlines.Contains(outline)) {
      outlines.Add(outline);
    }
  }
}

// Ids other than 1 and 2, including negative ones, fall back to the first material. The result is
// null until CreateMaterialsIfNeeded has run with both shaders assigned.
platform::Material* SingleOutlineEffect::GetMaterialFromID(int id) const {
  if (id == 2) return outline3Material.Get();
  if (id == 1) return outline2Material.Get();
  return outline1Material.Get();
}

// Dereferences outlineBufferShader without a test, so the caller must have checked it. The
// material belongs to this effect, and DestroyMaterials releases it.
platform::Material& SingleOutlineEffect::CreateMaterial(platform::Color emissionColor) {
  platform::Material& m = platform::Material::Create(*outlineBufferShader.Get(), "Outline Buffer Material");
  m.SetColor("_Color", emissionColor);
  m.SetInt("_SrcBlend", 5);
  m.SetInt("_DstBlend", 10);
  m.SetInt("_ZWrite", 0);
  m.DisableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHABLEND_ON");
  m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  m.SetRenderQueue(3000);
  return m;
}

// Creates only what is missing, so it can run on each outline render at little cost. Nothing is
// made until both shaders are assigned.
void SingleOutlineEffect::CreateMaterialsIfNeeded() {
  if (!outlineShader || !outlineBufferShader) return;
  if (!outlineShaderMaterial) {
    platform::Material& m = platform::Material::Create(*outlineShader.Get(), "Outline Screen Material");
    if (fillTexture) m.SetTexture("_FillTexture", fillTexture.Get());
    // The handle must be set before the next call, which reads it and returns at once when it is
    // empty.
    outlineShaderMaterial = &m;
    UpdateMaterialsPublicProperties();
  }
  // Each outline colour gets a channel of its own, so the screen pass can tell them apart. The
  // erase material writes zero in all channels, which cuts its object out of the buffer.
  if (!outlineEraseMaterial) outlineEraseMaterial = &CreateMaterial({0, 0, 0, 0});
  if (!outline1Material) outline1Material = &CreateMaterial({1, 0, 0, 0});
  if (!outline2Material) outline2Material = &CreateMaterial({0, 1, 0, 0});
  if (!outline3Material) outline3Material = &CreateMaterial({0, 0, 1, 0});
}

// Copies the settings to the screen material, so changes to them show from the next outline render
// on. Does nothing before that material exists.
void SingleOutlineEffect::UpdateMaterialsPublicProperties() {
  platform::Material* m = outlineShaderMaterial.Get();
  if (!m) return;
  const float width = static_cast<float>(platform::Screen::Width());
  const float height = static_cast<float>(platform::Screen::Height());
  // Thickness is sent as a fraction of the screen and scales from a height of 360. At 1080 the
  // scale is 3, so 1.25 becomes 3.75 pixels. At 180 the scale is 0.5, and the line is held at
  // exactly one pixel whatever lineThickness says.
  const float s = scaleWithScreenSize ? height / kReferenceScreenHeight : 1;
  if (scaleWithScreenSize && s < 1) {
    m->SetFloat("_LineThicknessX", 1 / width);
    m->SetFloat("_LineThicknessY", 1 / height);
  } else {
    m->SetFloat("_LineThicknessX", s * lineThickness / width);
    m->SetFloat("_LineThicknessY", s * lineThickness / height);
  }
  m->SetFloat("_LineIntensity", lineIntensity);
  m->SetFloat("_FillAmount", fillAmount);
  m->SetColor("_FillColor", fillColor);
  m->SetFloat("_UseFillColor", useFillColor ? 1 : 0);
  m->SetFloat("_UseFillTexture", fillTexture ? 1 : 0);
  m->SetFloat("_FillTextureScaleX", fillTextureScale.x);
  m->SetFloat("_FillTextureScaleY", fillTextureScale.y);
  // The fields count from 0 and the shader names from 1, so lineColor0 goes to _LineColor1.
  m->SetColor("_LineColor1", Squared(lineColor0));
  m->SetColor("_LineColor2", Squared(lineColor1));
  m->SetColor("_LineColor3", Squared(lineColor2));
  m->SetInt("_FlipY", flipY ? 1 : 0);
  m->SetInt("_Dark", additiveRendering ? 0 : 1);
  m->SetInt("_CornerOutlines", cornerOutlines ? 1 : 0);
  // Set globally because the buffer shader reads it, and that shader is used by several materials
  // and their textured copies.
  platform::Shader::SetGlobalFloat("_OutlineAlphaCutoff", alphaCutoff);
}

void SingleOutlineEffect::UpdateOutlineCameraFromSource() {
  platform::Camera* outline = outlineCamera.Get();
  platform::Camera* source = sourceCamera.Get();
  if (!outline || !source) return;
  // The copy must come first: the lines below override parts of it, and copying later would bring
  // the source's own values back.
  outline->CopySettingsFrom(*source);
  // The outline camera draws the outline buffer alone: no depth picture of its own, nothing of the scene.
  outline->depthTextureMode = platform::kDepthTextureNone;
  outline->backgroundColor = {0, 0, 0, 0};
  outline->clearFlags = platform::CameraClear::kSolidColor;
  outline->rect = {0, 0, 1, 1};
  // With an empty mask the camera draws no scene objects, only its command buffer. That is why
  // RenderOutlineBuffer tests layers against the source camera's mask itself.
  outline->cullingMask = 0;
  outline->targetTexture = renderTexture;
  // Kept disabled so that it draws only when RenderOutlineBuffer calls Render.
  outline->SetEnabled(false);
}

// Replaces both buffers, releasing the old pair first. Callers pass sizes of at least 1. The
// outline camera is pointed at the new buffer because its old target has just been released.
void SingleOutlineEffect::MakeBuffers(int width, int height) {
  if (renderTexture) platform::AssetStore::Release(renderTexture.Get());
  if (extraRenderTexture) platform::AssetStore::Release(extraRenderTexture.Get());
  renderTexture = &platform::RenderTexture::Create(width, height, 16, "Outline Buffer");
  extraRenderTexture = &platform::RenderTexture::Create(width, height, 16, "Outline Extra Buffer");
  if (platform::Camera* outline = outlineCamera.Get()) outline->targetTexture = renderTexture;
}

// Sets up materials, cameras, buffers and the command buffer, in that order. With no source camera
// it stops early, commandBuffer stays null and RenderOutlineBuffer does nothing from then on.
void SingleOutlineEffect::OnFirstFrame() {
  CreateMaterialsIfNeeded();
  UpdateMaterialsPublicProperties();
  // An assigned camera wins, then the one on this object, then the main camera.
  if (!sourceCamera) sourceCamera = GetComponent<platform::Camera>();
  if (!sourceCamera) sourceCamera = platform::Camera::Main();
  platform::Camera* source = sourceCamera.Get();
  if (!source) return;
  if (!outlineCamera) {
    // Reuses a child camera of that name before a new one is made under the source camera.
    for (platform::Transform* child : Transform().Children()) {
      if (child->Owner().Name() != "Outline Camera") continue;
      if (auto* camera = child->Owner().GetComponent<platform::Camera>()) {
        outlineCamera = camera;
        break;
      }
    }
  }
  if (!outlineCamera) {
    platform::SceneObject& object = platform::SceneObject::Create("Outline Camera", &source->Transform());
    platform::Camera& camera = object.AddComponent<platform::Camera>();
    camera.SetEnabled(false);
    outlineCamera = &camera;
  }
  const platform::Rect pixels = source->PixelRect();
  MakeBuffers(std::max(1, int(pixels.width)), std::max(1, int(pixels.height)));
  UpdateOutlineCameraFromSource();
  commandBuffer = &platform::CommandBuffer::Create("Outline Command Buffer");
  // Attached once. Later frames clear and refill the same buffer, so it must not be added again.
  outlineCamera->AddCommandBuffer(platform::CameraEvent::kBeforeImageEffects, *commandBuffer.Get());
}

// Picks the flat material for an outline, with erasing taking precedence over colour. When the
// submesh has a main texture, a copy carrying it is returned so the shader can cut by its alpha.
// Null means the buffer materials do not exist yet, and the caller skips the submesh.
platform::Material* SingleOutlineEffect::MaterialFor(SingleOutline& outline, platform::Material* shared) {
  platform::Material* base = outline.eraseRenderer ? outlineEraseMaterial.Get() : GetMaterialFromID(outline.color);
  if (!base) return nullptr;
  platform::Texture* texture = shared && shared->HasProperty("_MainTex") ? shared->GetTexture("_MainTex") : nullptr;
  if (!texture) return base;
  const platform::Color wanted = base->GetColor("_Color");
  // Copies are shared by texture and colour. Two objects with the same texture and colour 0 use
  // one copy, and a third with colour 1 gets a second. They stay until DestroyMaterials, even
  // after their outlines are gone.
  for (const auto& held : materialBuffer) {
    platform::Material* m = held.Get();
    if (m && m->GetTexture("_MainTex") == texture && SameColor(m->GetColor("_Color"), wanted)) return m;
  }
  platform::Material& copy = platform::Material::Copy(*base);
  copy.SetMainTexture(texture);
  materialBuffer.emplace_back(&copy);
  return &copy;
}

void SingleOutlineEffect::RenderOutlineBuffer() {
  platform::CommandBuffer* buffer = commandBuffer.Get();
  platform::Camera* source = sourceCamera.Get();
  if (!buffer || !source) return;
  if (outlines.Count() == 0) {
    // One more render follows the removal of the last outline, to wipe the old shapes from the
    // buffer. With one outline the flag is set; once the list is empty the flag is cleared and an
    // empty buffer is rendered; from the next frame on this returns at once.
    if (!RenderTheNextFrame) return;
    RenderTheNextFrame = false;
  } else {
    RenderTheNextFrame = true;
  }
  CreateMaterialsIfNeeded();
  const platform::Rect pixels = source->PixelRect();
  const int width = std::max(1, int(pixels.width));
  const int height = std::max(1, int(pixels.height));
  // The buffers follow the source camera's pixel size, so a resized window or a changed camera
  // rectangle gets new ones here.
  if (!renderTexture || renderTexture->Width() != width || renderTexture->Height() != height) {
    MakeBuffers(width, height);
  }
  UpdateMaterialsPublicProperties();
  UpdateOutlineCameraFromSource();
  // Without this the draws of earlier frames would be kept and repeated.
  buffer->Clear();
  // A copy: drawing touches no outline, but a destroyed one must not be followed.
  const std::vector<SingleOutline*> listed(outlines.begin(), outlines.end());
  for (SingleOutline* outline : listed) {
    // The liveness test has to come first, as the visibility test already reads the object.
    if (!platform::IsAlive(outline) || !outline->IsVisible()) continue;
    // Layer 5 tests bit 32 of the mask. The & 31 keeps the shift within the 32 bits.
    if (!(source->cullingMask & (1u << (outline->Owner().Layer() & 31)))) continue;
    platform::Renderer* renderer = outline->Renderer();
    if (!renderer) continue;
    const std::vector<platform::Material*> shared = outline->SharedMaterials();
    for (std::size_t i = 0; i < shared.size(); ++i) {
      platform::Material* m = MaterialFor(*outline, shared[i]);
      if (!m) continue;
      m->SetInt("_Culling", backfaceCulling ? 2 : 0);
      const auto* meshFilter = outline->MeshFilter();
      const auto* skinned = outline->SkinnedMeshRenderer();
      const int submesh = static_cast<int>(i);
      // A material beyond the mesh's submeshes is skipped: with 2 submeshes and 3 materials, index
      // 2 draws nothing. Sprites have no such count and are drawn for each material listed.
      const bool meshHas = meshFilter && meshFilter->mesh && meshFilter->mesh->SubMeshCount() > submesh;
      const bool skinHas = skinned && skinned->sharedMesh && skinned->sharedMesh->SubMeshCount() > submesh;
      if (meshHas || skinHas || outline->SpriteRenderer()) buffer->DrawRenderer(*renderer, *m, submesh, 0);
    }
  }
  // Runs the filled command buffer now, so renderTexture is ready when OnRenderImage reads it
  // later in the same frame.
  if (platform::Camera* outline = outlineCamera.Get()) outline->Render();
}

void SingleOutlineEffect::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  platform::Material* m = outlineShaderMaterial.Get();
  if (!m) {
    Copy(source, destination);
    return;
  }
  m->SetTexture("_OutlineSource", renderTexture.Get());
  if (addLinesBetweenColors && extraRenderTexture) {
    platform::RenderPipeline::Blit(source, extraRenderTexture.Get(), *m, kPassLinesBetweenColors);
    // Switched only after the blit, which reads renderTexture and writes the extra buffer;
    // switching earlier would make that pass read the texture it writes.
    m->SetTexture("_OutlineSource", extraRenderTexture.Get());
  }
  platform::RenderPipeline::Blit(source, destination, *m, kPassOutline);
}

void SingleOutlineEffect::DestroyMaterials() {
  for (const auto& held : materialBuffer) {
    if (platform::Material* m = held.Get()) platform::AssetStore::Release(m);
  }
  materialBuffer.clear();
  // Emptying the handles along with the release lets CreateMaterialsIfNeeded see these materials
  // as missing.
  for (auto* h : {&outlineShaderMaterial, &outlineEraseMaterial, &outline1Material, &outline2Material, &outline3Material}) {
    if (platform::Material* m = h->Get()) platform::AssetStore::Release(m);
    *h = {};
  }
  // With the shaders cleared, CreateMaterialsIfNeeded returns at its first test, so no materials
  // come back unless shaders are assigned again.
  outlineShader = {};
  outlineBufferShader = {};
}

void SingleOutlineEffect::OnDestroy() {
  if (renderTexture) platform::AssetStore::Release(renderTexture.Get());
  if (extraRenderTexture) platform::AssetStore::Release(extraRenderTexture.Get());
  renderTexture = {};
  extraRenderTexture = {};
  DestroyMaterials();
  // The comparison keeps a duplicate that OnCreate turned away from unregistering the live effect
  // when it is destroyed.
  if (g_outline.Exists() && g_outline->instance.Get() == this) g_outline->instance = {};
}

}  // namespace RaruzaDevi::lib_Tavrin::ImageEffects

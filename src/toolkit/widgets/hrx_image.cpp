/*
 * Chooses the material an image draws with: an assigned one first, then the shared one of its
 * blend type, then the engine's default. Greying works through the first step by assigning a
 * shared grey material. The mask setters write to whichever material that choice yields at the
 * time of the call, so the blend type or material has to be set before the mask.
 */
#include "toolkit/widgets/hrx_image.h"

#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"

namespace HRX::UI {

HRX_REGISTER(HRXImage);

namespace {

// All three are made from the same shader and differ only in keywords, so each needs a material of
// its own.
struct SharedMaterials {
  platform::Handle<platform::Material> grey;
  platform::Handle<platform::Material> overlay;
  platform::Handle<platform::Material> multiply;
};
platform::RunLocal<SharedMaterials> gMaterials;

// Fills the slot on first use. A missing shader leaves it empty, so the next call looks again.
platform::Material* Shared(platform::Handle<platform::Material>& slot, std::string_view shaderName, const char* name) {
  if (!slot) {
    platform::Shader* shader = platform::Shader::Find(shaderName);
    if (!shader) return nullptr;
    slot = &platform::Material::Create(*shader, name);
  }
  return slot.Get();
}

}  // namespace

void HRXImage::Describe(platform::Type<HRXImage>& type) {
  type.Field("mGrey", &HRXImage::mGrey).Field("m_BlendType", &HRXImage::m_BlendType);
  type.StaticProperty("MaskId", [] { return platform::Value(MaskId()); }).StaticProperty("MaskColorId", [] {
    return platform::Value(MaskColorId());
  });
}

void HRXImage::SetBlendType(BlendType type) { m_BlendType = type; }

void HRXImage::SetGrey(bool grey) {
  if (grey == mGrey) return;
  mGrey = grey;
  if (grey) {
    SetSpriteGrey(*this);
  } else {
    SetSpriteNormal(*this);
  }
}

platform::Material* HRXImage::GreyMaterial() {
  platform::Material* m = Shared(gMaterials->grey, kGreyShader, "HRXImageGrey");
  if (m) m->EnableKeyword("GREY");
  return m;
}

void HRXImage::SetSpriteGrey(platform::Image& sprite) {
  // Without the grey shader the image keeps the material it had.
  if (platform::Material* grey = GreyMaterial()) sprite.material = grey;
}

void HRXImage::SetSpriteNormal(platform::Image& sprite) { sprite.material = &platform::DefaultMaterials::Ui(); }

platform::Material* HRXImage::P2UIMultiplyMat() {
  platform::Material* m = Shared(gMaterials->multiply, kBlendShader, "HRXImageMultiply");
  // The two keywords are switched as a pair, so that both are never left on together.
  if (m) {
    m->EnableKeyword("MULTIPLY");
    m->DisableKeyword("OVERLAY");
  }
  return m;
}

platform::Material* HRXImage::P2UIOverlayMat() {
  platform::Material* m = Shared(gMaterials->overlay, kBlendShader, "HRXImageOverlay");
  if (m) {
    m->EnableKeyword("OVERLAY");
    m->DisableKeyword("MULTIPLY");
  }
  return m;
}

int HRXImage::MaskId() {
  static const int id = platform::Shader::PropertyToID("_Mask");
  return id;
}

int HRXImage::MaskColorId() {
  static const int id = platform::Shader::PropertyToID("_MaskColor");
  return id;
}

platform::Material& HRXImage::DrawMaterial() const {
  // An assigned material, the grey one included, takes precedence over the blend type.
  if (platform::Material* m = material.Get()) return *m;
  platform::Material* shared = nullptr;
  switch (m_BlendType) {
    case BlendType::Multiply:
      shared = P2UIMultiplyMat();
      break;
    case BlendType::Overlay:
      shared = P2UIOverlayMat();
      break;
  }
  // Without its shader, the image draws as a plain one.
  return shared ? *shared : platform::Image::DrawMaterial();
}

void HRXImage::SetMaskSprite(platform::Sprite* mask) {
  platform::Material& m = DrawMaterial();
  // A null mask clears the mask texture.
  m.SetTexture(platform::Shader::PropertyName(MaskId()), mask ? mask->GetTexture() : nullptr);
  m.SetMainTexture(MainTexture());
}

void HRXImage::SetMaskColor(platform::Color color) {
  DrawMaterial().SetColor(platform::Shader::PropertyName(MaskColorId()), color);
}

}  // namespace HRX::UI

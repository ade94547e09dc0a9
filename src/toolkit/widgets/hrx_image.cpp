#include "toolkit/widgets/hrx_image.h"

#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"

namespace HRX::UI {

HRX_REGISTER(HRXImage);

namespace {

struct SharedMaterials {
  platform::Handle<platform::Material> grey;
  platform::Handle<platform::Material> overlay;
  platform::Handle<platform::Material> multiply;
};
platform::RunLocal<SharedMaterials> gMaterials;

platform::Material* Shared(platform::Handle<platform::Material>& slot, std::string_view shaderName,
                           const char* name) {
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
  if (platform::Material* grey = GreyMaterial()) sprite.material = grey;
}

void HRXImage::SetSpriteNormal(platform::Image& sprite) {
  sprite.material = &platform::DefaultMaterials::Ui();
}

platform::Material& HRXImage::DrawMaterial() const {
  if (platform::Material* m = material.Get()) return *m;
  platform::Material* shared = nullptr;
  switch (m_BlendType) {
    case BlendType::Multiply:
      if ((shared = Shared(gMaterials->multiply, kBlendShader, "HRXImageMultiply"))) {
        shared->EnableKeyword("MULTIPLY");
        shared->DisableKeyword("OVERLAY");
      }
      break;
    case BlendType::Overlay:
      if ((shared = Shared(gMaterials->overlay, kBlendShader, "HRXImageOverlay"))) {
        shared->EnableKeyword("OVERLAY");
        shared->DisableKeyword("MULTIPLY");
      }
      break;
  }
  // Without its shader, the image draws as a plain one.
  return shared ? *shared : platform::Image::DrawMaterial();
}

void HRXImage::SetMaskSprite(platform::Sprite* mask) {
  platform::Material& m = DrawMaterial();
  m.SetTexture("_Mask", mask ? mask->GetTexture() : nullptr);
  m.SetMainTexture(MainTexture());
}

void HRXImage::SetMaskColor(platform::Color color) { DrawMaterial().SetColor("_MaskColor", color); }

}  // namespace HRX::UI

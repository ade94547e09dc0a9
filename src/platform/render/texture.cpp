#include "platform/render/texture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"
#include "platform/render/gpu.h"
#include "platform/render/image_codec.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Texture);
HRX_REGISTER(RenderTexture);

namespace {

constexpr int kPlaceholderSide = 8;
constexpr int kMaxSide = 16384;

struct TargetState {
  RenderTexture* active = nullptr;
  bool fewerSamplesSaid = false;  // the GL offered fewer samples than asked, said once a run
};
RunLocal<TargetState> g_target;

void CheckSize(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) throw Error("texture size out of range");
}

std::uint8_t ClampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

// BT.601 in 16.16 fixed point, each chroma sample serving its 2 x 2 block of luma. The shaders' MainTexture() does
// the same sums in floating point (and blends the chroma between samples), so the two agree within a step or two.
void PlanesToColours(const YuvPlanes& p, std::span<Color32> out) {
  const bool full = p.fullRange;
  const int scaleY = full ? 65536 : 76309;  // 255/219
  const int offsetY = full ? 0 : 16;
  const int rV = full ? 91881 : 104597;   // 1.402, 1.596
  const int gU = full ? 22554 : 25675;    // 0.344, 0.392
  const int gV = full ? 46802 : 53279;    // 0.714, 0.813
  const int bU = full ? 116130 : 132201;  // 1.772, 2.017
  for (int row = 0; row < p.height; ++row) {
    const std::uint8_t* ys = p.Row(0, row);
    const std::uint8_t* us = p.Row(1, row / 2);
    const std::uint8_t* vs = p.Row(2, row / 2);
    Color32* to = out.data() + std::size_t(row) * std::size_t(p.width);
    for (int x = 0; x < p.width; ++x) {
      const int luma = (int(ys[x]) - offsetY) * scaleY + 32768;
      const int u = int(us[x / 2]) - 128;
      const int v = int(vs[x / 2]) - 128;
      to[x] = {ClampByte((luma + rV * v) >> 16), ClampByte((luma - gU * u - gV * v) >> 16),
               ClampByte((luma + bU * u) >> 16), 255};
    }
  }
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format) : width_(width), height_(height), format_(format) {
  CheckSize(width, height);
  pixels_.assign(static_cast<std::size_t>(width) * height, Color32{0, 0, 0, 0});
}

Texture::~Texture() {
  if (!Display::IsOpen()) return;
  if (glTexture_) glDeleteTextures(1, &glTexture_);
  for (std::uint32_t name : {chromaTextures_[0], chromaTextures_[1], rgbaTexture_}) {
    if (name) glDeleteTextures(1, &name);
  }
}

void YuvPlanes::Allocate(int w, int h) {
  width = w;
  height = h;
  const auto luma = std::size_t(w) * std::size_t(h);
  const auto chroma = std::size_t(PlaneWidth(1)) * std::size_t(PlaneHeight(1));
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(luma + 2 * chroma);
  bottom[0] = bytes->data();
  bottom[1] = bytes->data() + luma;
  bottom[2] = bytes->data() + luma + chroma;
  for (int p = 0; p < 3; ++p) stride[p] = PlaneWidth(p);
  owner = std::move(bytes);
}

Texture& Texture::Create(int width, int height, TextureFormat format, std::string name) {
  return MakeAsset<Texture>(std::move(name), width, height, format);
}

Texture& Texture::FromImage(std::span<const std::uint8_t> bytes, std::string name) {
  Texture& texture = MakeAsset<Texture>(name);
  if (!texture.LoadImage(bytes)) Console::Error("picture " + name + " could not be read; showing a placeholder");
  return texture;
}

Texture& Texture::FromFile(const std::filesystem::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Texture& texture = MakeAsset<Texture>(path.filename().string());
    texture.MakePlaceholder();
    Console::Error("picture " + path.string() + " is missing; showing a placeholder");
    return texture;
  }
  return FromImage(*bytes, path.filename().string());
}

void Texture::MakePlaceholder() {
  // A magenta and white checker board that no real picture looks like.
  Resize(kPlaceholderSide, kPlaceholderSide);
  for (int y = 0; y < kPlaceholderSide; ++y) {
    for (int x = 0; x < kPlaceholderSide; ++x) {
      SetPixel(x, y, ((x / 2 + y / 2) % 2) ? Color32{255, 0, 255, 255} : Color32{255, 255, 255, 255});
    }
  }
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes) {
  std::string error;
  auto picture = image::Decode(bytes, error);
  if (!picture) {
    MakePlaceholder();
    return false;
  }
  LeavePlanes(false);
  width_ = picture->width;
  height_ = picture->height;
  pixels_ = std::move(picture->pixels);
  dirty_ = true;
  return true;
}

void Texture::SetFilter(FilterMode mode) {
  filter_ = mode;
  if (glTexture_) ApplySampling();
}

void Texture::SetWrap(WrapMode mode) {
  wrap_ = mode;
  if (glTexture_) ApplySampling();
}

Color32 Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return Pixels()[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  LeavePlanes(true);
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  dirty_ = true;
}

void Texture::SetPixels(std::span<const Color32> pixels) {
  if (pixels.size() != pixels_.size()) throw IndexError("pixel count does not match the texture size");
  LeavePlanes(false);
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  dirty_ = true;
}

void Texture::SwapPixels(std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) throw IndexError("pixel count does not match the texture size");
  LeavePlanes(false);
  pixels_.swap(pixels);
  dirty_ = true;
}

std::span<const Color32> Texture::Pixels() const {
  if (planar_ && colourStale_) {
    PlanesToColours(planes_, pixels_);
    colourStale_ = false;
  }
  return pixels_;
}

void Texture::SwapYuvPlanes(YuvPlanes& planes) {
  bool whole = true;
  for (int p = 0; p < 3; ++p) {
    whole = whole && planes.bottom[p] && std::abs(planes.stride[p]) >= planes.PlaneWidth(p);
  }
  if (planes.width != width_ || planes.height != height_ || !whole) {
    throw IndexError("the planes do not match the texture size");
  }
  std::swap(planes_, planes);
  planar_ = true;
  colourStale_ = true;
  rgbaStale_ = true;
  dirty_ = true;
}

void Texture::LeavePlanes(bool keepColours) {
  if (!planar_) return;
  if (keepColours) Pixels();
  planar_ = false;
  colourStale_ = false;
}

void Texture::SetPixelBlock(int x, int y, int width, int height, std::span<const Color32> pixels) {
  if (width < 0 || height < 0 || pixels.size() < static_cast<std::size_t>(width) * height) {
    throw IndexError("pixel block larger than its pixels");
  }
  LeavePlanes(true);
  for (int row = 0; row < height; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= height_) continue;
    for (int col = 0; col < width; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= width_) continue;
      pixels_[static_cast<std::size_t>(ty) * width_ + tx] = pixels[static_cast<std::size_t>(row) * width + col];
    }
  }
  dirty_ = true;
}

void Texture::Resize(int width, int height) {
  CheckSize(width, height);
  LeavePlanes(false);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, Color32{0, 0, 0, 0});
  dirty_ = true;
}

void Texture::ApplySampling() {
  glBindTexture(GL_TEXTURE_2D, glTexture_);
  const GLint filter = filter_ == FilterMode::kPoint ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = wrap_ == WrapMode::kRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  for (std::uint32_t name : {chromaTextures_[0], chromaTextures_[1], rgbaTexture_}) {
    if (!name) continue;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
}

void Texture::ApplyPlanes() {
  if (!chromaTextures_[0]) {
    glGenTextures(2, chromaTextures_);
    ApplySampling();
  }
  const Storage wanted{glTexture_, width_, height_, format_, true};
  const bool refill = storage_ == wanted;
  const std::uint32_t names[] = {glTexture_, chromaTextures_[0], chromaTextures_[1]};
  for (int p = 0; p < 3; ++p) {
    const int w = planes_.PlaneWidth(p);
    const int h = planes_.PlaneHeight(p);
    // Each plane goes up in one call from wherever its lowest row lies; rows laid top-down arrive top row first.
    const std::ptrdiff_t stride = planes_.stride[p];
    const std::uint8_t* first = stride < 0 ? planes_.Row(p, h - 1) : planes_.bottom[p];
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(std::abs(stride)));
    glBindTexture(GL_TEXTURE_2D, names[p]);
    if (refill) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, first);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, first);
    }
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, glTexture_);
  storage_ = wanted;
  dirty_ = false;
}

void Texture::Apply() {
  Display::Open();
  if (!glTexture_) {
    glGenTextures(1, &glTexture_);
    ApplySampling();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (planar_) {
    ApplyPlanes();
    return;
  }
  glBindTexture(GL_TEXTURE_2D, glTexture_);
  // Storage of the same size and format is refilled in place: a texture updated every frame (a playing video) then
  // never has the driver drop and make its storage anew.
  const Storage wanted{glTexture_, width_, height_, format_};
  const bool refill = storage_ == wanted && !pixels_.empty();
  const GLenum layout = format_ == TextureFormat::kAlpha8 ? GL_ALPHA : GL_RGBA;
  std::vector<std::uint8_t> alpha;
  const void* data = pixels_.empty() ? nullptr : pixels_.data();
  if (format_ == TextureFormat::kAlpha8) {
    // One byte a pixel on the GPU: the alpha of each pixel; samplers read (0, 0, 0, alpha).
    alpha.resize(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) alpha[i] = pixels_[i].a;
    data = alpha.empty() ? nullptr : alpha.data();
  }
  if (refill) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, layout, GL_UNSIGNED_BYTE, data);
  } else {
    const GLint internal = format_ == TextureFormat::kAlpha8 ? GL_ALPHA : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, layout, GL_UNSIGNED_BYTE, data);
    storage_ = wanted;
  }
  dirty_ = false;
}

std::uint32_t Texture::GlTexture() {
  if (dirty_ || !glTexture_) Apply();
  return glTexture_;
}

std::uint32_t Texture::GlRgbaTexture() {
  if (!planar_) return GlTexture();
  Display::Open();
  if (!rgbaTexture_) {
    glGenTextures(1, &rgbaTexture_);
    ApplySampling();
  }
  glBindTexture(GL_TEXTURE_2D, rgbaTexture_);
  if (rgbaStale_) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, Pixels().data());
    rgbaStale_ = false;
  }
  return rgbaTexture_;
}

void Texture::ReadPixels(Rect area, int destX, int destY) {
  RenderTexture* source = RenderTexture::Active();
  RenderTexture& target = source ? *source : Display::ScreenTarget();
  int x0 = static_cast<int>(area.x);
  int y0 = static_cast<int>(area.y);
  int w = static_cast<int>(area.width);
  int h = static_cast<int>(area.height);
  // Keep to what both the target and this texture hold.
  if (x0 < 0) {
    destX -= x0;
    w += x0;
    x0 = 0;
  }
  if (y0 < 0) {
    destY -= y0;
    h += y0;
    y0 = 0;
  }
  w = std::min({w, target.Width() - x0, width_ - destX});
  h = std::min({h, target.Height() - y0, height_ - destY});
  if (w <= 0 || h <= 0 || destX < 0 || destY < 0) return;
  std::vector<Color32> block(static_cast<std::size_t>(w) * h);
  glBindFramebuffer(GL_FRAMEBUFFER, target.GlFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target.MadeFormat() == RenderTextureFormat::kDefaultHDR) {
    std::vector<float> floats(block.size() * 4);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_FLOAT, floats.data());
    for (std::size_t i = 0; i < block.size(); ++i) {
      block[i] = ToColor32({floats[i * 4], floats[i * 4 + 1], floats[i * 4 + 2], floats[i * 4 + 3]});
    }
  } else {
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
  }
  BindRenderTarget(source);
  SetPixelBlock(destX, destY, w, h, block);
}

Bytes Texture::EncodeToPng() const {
  Pixels();
  return image::EncodePng({width_, height_, pixels_});
}
Bytes Texture::EncodeToJpg(int quality) const {
  Pixels();
  return image::EncodeJpg({width_, height_, pixels_}, quality);
}

// Render textures.

RenderTexture::RenderTexture(int width, int height, int depthBits) : Texture(width, height), depthBits_(depthBits) {
  if (depthBits != 0 && depthBits != 16 && depthBits != 24) throw Error("a render target's depth is 0, 16 or 24 bits");
}

RenderTexture::~RenderTexture() {
  if (!Display::IsOpen()) return;
  if (g_target.Exists() && g_target->active == this) g_target->active = nullptr;
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  DropMultisampled();
}

RenderTexture& RenderTexture::Create(int width, int height, std::string name) {
  return MakeAsset<RenderTexture>(std::move(name), width, height);
}

RenderTexture& RenderTexture::Create(int width, int height, int depthBits, std::string name) {
  return MakeAsset<RenderTexture>(std::move(name), width, height, depthBits);
}

namespace {

struct TemporaryPool {
  struct Entry {
    Handle<RenderTexture> texture;
    bool lent = false;
    std::int64_t lentAt = 0;  // frame
  };
  std::vector<Entry> entries;
  bool hooked = false;
  Delegate<void()> sweep;
};
RunLocal<TemporaryPool> g_temporaries;

// Temporaries lent for more than two frames go back to the pool; ones not used for a while are freed.
constexpr std::int64_t kLendFrames = 2;

void SweepTemporaries() {
  auto& pool = *g_temporaries;
  const std::int64_t now = Time::FrameCount();
  std::erase_if(pool.entries, [](const TemporaryPool::Entry& e) { return !e.texture; });
  for (auto& e : pool.entries) {
    if (e.lent && now - e.lentAt > kLendFrames) e.lent = false;
  }
}

}  // namespace

RenderTextureFormat RenderTexture::MadeFormat() const {
  return SystemInfo::SupportsRenderTextureFormat(format_) ? format_ : RenderTextureFormat::kARGB32;
}

void RenderTexture::SetFormat(RenderTextureFormat format) {
  if (format == format_) return;
  format_ = format;
  if (framebuffer_) MakeTarget();
  if (msaaFramebuffer_) MakeMultisampled();
}

RenderTextureDescriptor RenderTexture::Descriptor() const {
  return {width_, height_, format_, depthBits_, std::max(1, samples_)};
}

void RenderTexture::Release() {
  if (!Display::IsOpen()) return;
  Resolve();
  if (g_target.Exists() && g_target->active == this) {
    g_target->active = nullptr;
    BindRenderTarget(nullptr);
  }
  DropMultisampled();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  if (glTexture_) glDeleteTextures(1, &glTexture_);
  framebuffer_ = depthStencil_ = glTexture_ = 0;
}

RenderTexture& RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
  return GetTemporary(RenderTextureDescriptor{width, height, format, depthBits, 1});
}

RenderTexture& RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
  const int depthBits = descriptor.depthBufferBits;
  const int samples = descriptor.msaaSamples >= 8   ? 8
                      : descriptor.msaaSamples >= 4 ? 4
                      : descriptor.msaaSamples >= 2 ? 2
                                                    : 0;
  int width = descriptor.width;
  int height = descriptor.height;
  auto& pool = *g_temporaries;
  if (!pool.hooked) {
    pool.hooked = true;
    pool.sweep = [] { SweepTemporaries(); };
    FrameLoop::Hook(FramePhase::kEndOfFrame).Add(pool.sweep);
  }
  width = std::max(1, width);
  height = std::max(1, height);
  for (auto& e : pool.entries) {
    RenderTexture* t = e.texture.Get();
    if (e.lent || !t || t->Width() != width || t->Height() != height || t->DepthBits() != depthBits ||
        t->Format() != descriptor.colorFormat || t->AntiAliasing() != samples) {
      continue;
    }
    e.lent = true;
    e.lentAt = Time::FrameCount();
    return *t;
  }
  RenderTexture& made = Create(width, height, depthBits, "Temporary Render Texture");
  made.SetFormat(descriptor.colorFormat);
  made.SetAntiAliasing(samples);
  pool.entries.push_back({&made, true, Time::FrameCount()});
  return made;
}

void RenderTexture::ReleaseTemporary(RenderTexture& texture) {
  for (auto& e : g_temporaries->entries) {
    if (e.texture.Get() == &texture) e.lent = false;
  }
}

int RenderTexture::TemporaryCount() { return static_cast<int>(g_temporaries->entries.size()); }

RenderTexture* RenderTexture::Active() {
  RenderTexture* active = g_target->active;
  return platform::IsAlive(active) ? active : nullptr;
}

void RenderTexture::SetActive(RenderTexture* target) {
  g_target->active = target;
  BindRenderTarget(target);
}

void RenderTexture::MakeTarget() {
  Display::Open();
  if (!glTexture_) {
    glGenTextures(1, &glTexture_);
    ForgetStorage();  // a target's storage is its own, whatever name the driver hands out again
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    const GLint filter = Filter() == FilterMode::kPoint ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = Wrap() == WrapMode::kRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  glBindTexture(GL_TEXTURE_2D, glTexture_);
  if (MadeFormat() == RenderTextureFormat::kDefaultHDR) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width_, height_, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture_, 0);
  if (depthBits_ > 0) {
    if (!depthStencil_) glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    const bool withStencil = depthBits_ == 24;
    glRenderbufferStorage(GL_RENDERBUFFER, withStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depthStencil_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw Error("render target incomplete");
  glClearColor(0, 0, 0, 0);
  glClearDepthf(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  MarkClean();
}

std::uint32_t RenderTexture::GlTexture() {
  if (!framebuffer_) MakeTarget();
  Resolve();
  return glTexture_;
}

std::uint32_t RenderTexture::GlFramebuffer() {
  if (!framebuffer_) MakeTarget();
  Resolve();
  return framebuffer_;
}

void RenderTexture::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  Resize(width, height);
  if (framebuffer_) MakeTarget();
  if (msaaFramebuffer_) MakeMultisampled();
}

void RenderTexture::SetAntiAliasing(int samples) {
  samples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
  if (samples == samples_) return;
  Resolve();
  samples_ = samples;
  if (samples_ == 0) {
    DropMultisampled();
  } else if (msaaFramebuffer_) {
    MakeMultisampled();
  }
}

void RenderTexture::DropMultisampled() {
  if (!Display::IsOpen()) return;
  if (msaaFramebuffer_) glDeleteFramebuffers(1, &msaaFramebuffer_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
  msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
  madeSamples_ = 0;
  unresolved_ = false;
}

void RenderTexture::MakeMultisampled() {
  if (!framebuffer_) MakeTarget();
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  const int samples = std::min(samples_, static_cast<int>(most));
  if (samples < samples_ && !g_target->fewerSamplesSaid) {
    g_target->fewerSamplesSaid = true;
    Console::Info("multisampling: " + std::to_string(samples_) + " samples asked, the GL offers " +
                  std::to_string(most));
  }
  if (samples < 2) {
    DropMultisampled();
    return;
  }
  if (!msaaFramebuffer_) glGenFramebuffers(1, &msaaFramebuffer_);
  if (!msaaColor_) glGenRenderbuffers(1, &msaaColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                   MadeFormat() == RenderTextureFormat::kDefaultHDR ? GL_RGBA16F : GL_RGBA8, width_,
                                   height_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  if (depthBits_ > 0) {
    if (!msaaDepth_) glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    const bool withStencil = depthBits_ == 24;
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, withStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                                     width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, msaaDepth_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Console::Warning("multisampling: the multisampled target is incomplete; drawing goes straight to the texture");
    DropMultisampled();
    samples_ = 0;
    return;
  }
  madeSamples_ = samples;
  // The drawing so far carries on in the multisampled buffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msaaFramebuffer_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
  glClearDepthf(1);
  glClearStencil(0);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  unresolved_ = false;
}

std::uint32_t RenderTexture::DrawFramebuffer() {
  if (!framebuffer_) MakeTarget();
  if (samples_ >= 2 && !msaaFramebuffer_) MakeMultisampled();
  if (!msaaFramebuffer_) return framebuffer_;
  unresolved_ = true;
  return msaaFramebuffer_;
}

void RenderTexture::Resolve() {
  if (!unresolved_ || !msaaFramebuffer_) return;
  unresolved_ = false;
  GLint drawing = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
  // Drawing goes on in the multisampled buffer, and what it adds is copied at the next read.
  if (static_cast<GLuint>(drawing) == msaaFramebuffer_) unresolved_ = true;
}

void RenderTexture::ReadBack() {
  const int w = width_;
  const int h = height_;
  std::vector<Color32> all(static_cast<std::size_t>(w) * h);
  glBindFramebuffer(GL_FRAMEBUFFER, GlFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (MadeFormat() == RenderTextureFormat::kDefaultHDR) {
    // Floating-point targets read back as floats; the pixels keep what fits in a byte.
    std::vector<float> floats(all.size() * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, floats.data());
    for (std::size_t i = 0; i < all.size(); ++i) {
      all[i] = ToColor32({floats[i * 4], floats[i * 4 + 1], floats[i * 4 + 2], floats[i * 4 + 3]});
    }
  } else {
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
  }
  BindRenderTarget(Active());
  SetPixels(all);
  MarkClean();
}

ScopedRenderTarget::ScopedRenderTarget(RenderTexture* target) : previous_(RenderTexture::Active()) {
  RenderTexture::SetActive(target);
}

ScopedRenderTarget::~ScopedRenderTarget() {
  RenderTexture::SetActive(platform::IsAlive(previous_) ? previous_ : nullptr);
}

void BindRenderTarget(RenderTexture* target) {
  RenderTexture& t = target ? *target : Display::ScreenTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, t.DrawFramebuffer());
  glViewport(0, 0, t.Width(), t.Height());
  gpu::TargetBound(&t);
}

}  // namespace platform

// Pictures on the GPU. A Texture keeps its pixels in memory (rows bottom-up, RGBA bytes) until Apply() sends them
// to the GPU, or, for a video's pictures, the decoder's three YUV planes, which go to the GPU as they are and are
// turned into colours by the shader that draws them; a RenderTexture is a target that cameras and captures draw into.
// Images come from PNG or JPEG bytes; damaged bytes give a logged error and a placeholder picture, never a crash.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/math/math.h"
#include "platform/render/make_asset.h"
#include "platform/render/system_info.h"

namespace platform {

// kAlpha8 keeps RGBA pixels in memory like the others but sends only their alpha to the GPU.
enum class TextureFormat { kRGBA32, kRGB24, kAlpha8 };
enum class FilterMode { kPoint, kBilinear };
enum class WrapMode { kClamp, kRepeat };

// A picture as video decoders give it: luma (plane 0) at full size and the two chroma planes (1: u, 2: v) at half
// the width and height (rounded up), one byte a sample. Colours follow BT.601, from studio range (luma 16-235, chroma
// 16-240) unless `fullRange`. The bytes may be a decoder's own, kept alive by `owner`, so that nothing copies them
// on the way to the GPU.
struct YuvPlanes {
  int width = 0;
  int height = 0;
  bool fullRange = false;
  // Row r of plane p, counted from the bottom, starts at bottom[p] + r * stride[p]; a stride is negative where the
  // rows lie top-down in memory.
  const std::uint8_t* bottom[3] = {};
  std::ptrdiff_t stride[3] = {};
  std::shared_ptr<const void> owner;

  int PlaneWidth(int plane) const { return plane == 0 ? width : (width + 1) / 2; }
  int PlaneHeight(int plane) const { return plane == 0 ? height : (height + 1) / 2; }
  // Planes of `width` x `height` in memory of their own, packed and bottom row first, to be filled through Row().
  void Allocate(int width, int height);
  std::uint8_t* Row(int plane, int row) const {
    return const_cast<std::uint8_t*>(bottom[plane]) + std::ptrdiff_t(row) * stride[plane];
  }
};

class Texture : public Asset {
  HRX_OBJECT(Texture, Asset, "platform::Texture")

 public:
  Texture() = default;
  Texture(int width, int height, TextureFormat format = TextureFormat::kRGBA32);
  ~Texture() override;

  // A texture of the run, cleared to transparent black.
  static Texture& Create(int width, int height, TextureFormat format = TextureFormat::kRGBA32, std::string name = {});
  // Decodes PNG or JPEG bytes; damaged bytes log an error and give the placeholder picture.
  static Texture& FromImage(std::span<const std::uint8_t> bytes, std::string name = {});
  static Texture& FromFile(const std::filesystem::path& path);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode mode);
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode mode);

  // Replaces size and pixels from PNG or JPEG bytes. False (and the placeholder) for bytes that do not decode.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // Pixels count from the bottom-left corner. A texture holding YUV planes works its pixels out from them on the
  // first read after they changed.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  std::span<const Color32> Pixels() const;
  void SetPixels(std::span<const Color32> pixels);
  // SetPixels without the copy: `pixels` takes the texture's former pixels in exchange. Raises IndexError when the
  // counts differ.
  void SwapPixels(std::vector<Color32>& pixels);
  // Takes a picture as YUV planes of the texture's size, handing back the planes it held before (any size) in
  // exchange; raises IndexError for another size. The texture holds the planes until its pixels are written.
  void SwapYuvPlanes(YuvPlanes& planes);
  bool HoldsYuvPlanes() const { return planar_; }
  bool YuvFullRange() const { return planes_.fullRange; }
  // Whether the planes' rows went to the GPU top row first (as decoders lay them out): a shader reading them turns
  // its v round.
  bool YuvTopDown() const { return planes_.stride[0] < 0; }
  // Copies a block of RGBA pixels (rows bottom-up) to (x, y); parts outside the texture are cut off.
  void SetPixelBlock(int x, int y, int width, int height, std::span<const Color32> pixels);
  void Resize(int width, int height);
  // Sends the pixels to the GPU.
  virtual void Apply();
  // Reads the rectangle `area` of the current render target into the pixels at (destX, destY); parts outside the
  // target or this texture are left as they were. Call Apply() to show the result.
  void ReadPixels(Rect area, int destX, int destY);

  Bytes EncodeToPng() const;
  Bytes EncodeToJpg(int quality = 75) const;

  // The GL name, made and filled on first use. For a texture holding YUV planes it is the luma plane's (one channel,
  // red), with the chroma planes in GlChromaTextures(): a shader that samples its main texture through MainTexture()
  // converts them; GlRgbaTexture() is the picture for any other.
  virtual std::uint32_t GlTexture();
  // The chroma planes' GL names (u, v), filled by GlTexture(); zeros while the texture holds no planes.
  std::pair<std::uint32_t, std::uint32_t> GlChromaTextures() const { return {chromaTextures_[0], chromaTextures_[1]}; }
  // The picture as RGBA on the GPU: GlTexture(), or for YUV planes their colours, worked out on the first use after
  // the planes changed.
  std::uint32_t GlRgbaTexture();

 protected:
  void MarkDirty() { dirty_ = true; }
  void MarkClean() { dirty_ = false; }
  // The GL texture's storage was made elsewhere: the next Apply makes it anew instead of refilling it.
  void ForgetStorage() { storage_ = {}; }
  // Gives the GL texture the filter and wrap modes; called once it exists.
  virtual void ApplySampling();
  std::uint32_t glTexture_ = 0;
  int width_ = 0;
  int height_ = 0;

 private:
  void MakePlaceholder();
  // Before the pixels are written: a partial write starts from the planes' colours; either way the planes go.
  void LeavePlanes(bool keepColours);
  void ApplyPlanes();

  TextureFormat format_ = TextureFormat::kRGBA32;
  FilterMode filter_ = FilterMode::kBilinear;
  WrapMode wrap_ = WrapMode::kClamp;
  // Worked out from planes_ while colourStale_.
  mutable std::vector<Color32> pixels_;
  bool dirty_ = true;
  bool planar_ = false;
  mutable bool colourStale_ = false;
  YuvPlanes planes_;
  std::uint32_t chromaTextures_[2] = {0, 0};
  std::uint32_t rgbaTexture_ = 0;  // the planes' colours, for shaders that sample RGBA
  bool rgbaStale_ = true;
  // What Apply last gave the GL texture storage for.
  struct Storage {
    std::uint32_t name = 0;
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::kRGBA32;
    bool planar = false;
    friend bool operator==(const Storage&, const Storage&) = default;
  };
  Storage storage_;
};

// What a render target is made of: size, colour format, depth bits (0, 16 or 24) and samples a pixel.
struct RenderTextureDescriptor {
  int width = 1;
  int height = 1;
  RenderTextureFormat colorFormat = RenderTextureFormat::kARGB32;
  int depthBufferBits = 0;
  int msaaSamples = 1;
  friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

// A texture that is drawn into, with a depth buffer of 0 (none), 16 or 24 bits; the 24-bit one has a stencil buffer.
// Its colours are 8-bit or, in the HDR format where the device offers it (SystemInfo), 16-bit floating point that
// may exceed 1; a format the device lacks is made as 8-bit. Release() gives its GPU memory back; it is made again,
// cleared, when next drawn into or read.
class RenderTexture : public Texture {
  HRX_OBJECT(RenderTexture, Texture, "platform::RenderTexture")

 public:
  RenderTexture() = default;
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture() override;

  static RenderTexture& Create(int width, int height, std::string name = {});
  // Raises Error for a depth other than 0, 16 or 24.
  static RenderTexture& Create(int width, int height, int depthBits, std::string name = {});
  // The target that drawing and ReadPixels use now; null means the screen.
  static RenderTexture* Active();
  static void SetActive(RenderTexture* target);
  // Targets borrowed for the length of a frame's work (image effects take several each frame): one of that size and
  // depth that was given back is handed out again, else a new one is made. Give each back with ReleaseTemporary;
  // one not given back by the end of the frame after the next is given back then.
  static RenderTexture& GetTemporary(int width, int height, int depthBits = 0,
                                     RenderTextureFormat format = RenderTextureFormat::kARGB32);
  static RenderTexture& GetTemporary(const RenderTextureDescriptor& descriptor);
  static void ReleaseTemporary(RenderTexture& texture);
  // Temporaries in the pool, lent out or free (for tests and the overlay).
  static int TemporaryCount();

  std::uint32_t GlTexture() override;
  std::uint32_t GlFramebuffer();
  // Changes the size, dropping the contents.
  void SetSize(int width, int height);
  // Reads the whole target back into this texture's pixels.
  void ReadBack();
  int DepthBits() const { return depthBits_; }
  // The format asked for, and the one it is made in (8-bit where HDR is not offered).
  RenderTextureFormat Format() const { return format_; }
  RenderTextureFormat MadeFormat() const;
  void SetFormat(RenderTextureFormat format);
  RenderTextureDescriptor Descriptor() const;
  // Frees the target's GPU objects now; the texture stays and is made again on its next use.
  void Release();
  // Whether its GPU objects exist.
  bool IsCreated() const { return framebuffer_ != 0; }

  // Samples a pixel when drawing: 2, 4 or 8 draw into a multisampled buffer that is resolved into the texture
  // before it is read, sampled or shown; 0 or 1 draw straight into the texture. A count the GL does not offer takes
  // the most it offers, said once in the log.
  void SetAntiAliasing(int samples);
  int AntiAliasing() const { return samples_; }
  // The samples drawing uses now (after the GL's limit).
  int DrawSamples() const { return madeSamples_; }
  // The framebuffer that drawing goes to: the multisampled one when there is one. GlFramebuffer() is the resolved
  // texture's.
  std::uint32_t DrawFramebuffer();
  // Copies the multisampled drawing into the texture when something was drawn since the last copy.
  void Resolve();

 private:
  void MakeTarget();
  void MakeMultisampled();
  void DropMultisampled();
  std::uint32_t framebuffer_ = 0;
  std::uint32_t depthStencil_ = 0;
  int depthBits_ = 24;
  RenderTextureFormat format_ = RenderTextureFormat::kARGB32;
  int samples_ = 0;
  int madeSamples_ = 0;
  std::uint32_t msaaFramebuffer_ = 0;
  std::uint32_t msaaColor_ = 0;
  std::uint32_t msaaDepth_ = 0;
  bool unresolved_ = false;
};

// Binds a target for drawing and restores the one before.
class ScopedRenderTarget {
 public:
  explicit ScopedRenderTarget(RenderTexture* target);
  ~ScopedRenderTarget();
  ScopedRenderTarget(const ScopedRenderTarget&) = delete;
  ScopedRenderTarget& operator=(const ScopedRenderTarget&) = delete;

 private:
  RenderTexture* previous_;
};

// Binds the framebuffer of a target (the screen target for null) and sets the viewport to all of it.
void BindRenderTarget(RenderTexture* target);

}  // namespace platform

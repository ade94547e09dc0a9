/*
 * Turns encoded image bytes into pictures and back by way of SDL surfaces. Surfaces hold the top
 * row first and pictures the bottom row first, so both directions flip the rows while copying.
 * Encoding builds a surface with ToSurface and lets Save collect the encoder's output; a failure
 * at either step comes out as empty bytes, whereas Decode reports its failures in words.
 */
#include "platform/render/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace platform::image {

namespace {

constexpr int kMaxSide = 16384;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An RGBA32 surface (top row first) over a copy of the picture.
SurfacePtr ToSurface(const Picture& picture, bool alpha) {
  // JPEG gets three bytes a pixel and PNG four, which the inner loop below must match. The surface
  // owns its memory, so the picture need not outlive it.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, alpha ? 32 : 24,
                                                    alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
  if (!surface) return nullptr;
  auto* rows = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < picture.height; ++y) {
    // Surface row 0 of a picture 4 high comes from picture row 3, and row 3 from row 0.
    const Color32* from = picture.pixels.data() + static_cast<std::size_t>(picture.height - 1 - y) * picture.width;
    // Rows are stepped by pitch, which may exceed the pixel bytes: an RGB row 3 wide has 9 bytes
    // but is padded to 12.
    std::uint8_t* to = rows + static_cast<std::size_t>(y) * surface->pitch;
    for (int x = 0; x < picture.width; ++x) {
      *to++ = from[x].r;
      *to++ = from[x].g;
      *to++ = from[x].b;
      if (alpha) *to++ = from[x].a;
    }
  }
  return surface;
}

// SDL writes into a growing memory stream; this collects what it writes.
Bytes Save(SDL_Surface* surface, bool png, int quality) {
  Bytes out;
  if (!surface) return out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return out;
  // The stream writes straight into the local `out`, so it must be closed before this function
  // returns.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Bytes*>(ctx->hidden.unknown.data1)->size(); };
  // Output is only ever appended, so the position is the end whatever offset is asked for; an
  // encoder that went back to patch earlier bytes would not work with this.
  rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<Bytes*>(ctx->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    auto* bytes = static_cast<Bytes*>(ctx->hidden.unknown.data1);
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size * count);
    return count;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  // The 1 makes SDL_image close the stream when done, which runs the close callback above and
  // frees it.
  const int failed = png ? IMG_SavePNG_RW(surface, rw, 1) : IMG_SaveJPG_RW(surface, rw, 1, quality);
  // A failed encoder may already have written part of a file, which must not pass for a result.
  if (failed != 0) out.clear();
  return out;
}

}  // namespace

std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "no bytes";
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The stream is closed by the loader, on failure too. It reads the caller's bytes in place, so
  // they must stay alive until here.
  SurfacePtr loaded(IMG_Load_RW(rw, 1));
  if (!loaded) {
    error = IMG_GetError();
    return std::nullopt;
  }
  // Checked before the conversion and the pixel buffer below take memory for the full size.
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) {
    error = "picture size out of range";
    return std::nullopt;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    error = SDL_GetError();
    return std::nullopt;
  }
  Picture picture;
  picture.width = rgba->w;
  picture.height = rgba->h;
  picture.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
  const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    // Copies whole rows, which relies on Color32 being four bytes in the order r, g, b, a.
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w,
                rows + static_cast<std::size_t>(y) * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  }
  return picture;
}

Bytes EncodePng(const Picture& picture) {
  SurfacePtr surface = ToSurface(picture, true);
  return Save(surface.get(), true, 0);
}

Bytes EncodeJpg(const Picture& picture, int quality) {
  SurfacePtr surface = ToSurface(picture, false);
  return Save(surface.get(), false, quality);
}

}  // namespace platform::image

#include "platform/assets/asset.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Asset);
HRX_REGISTER(TextAsset);
HRX_REGISTER(Texture2D);
HRX_REGISTER(Sprite);
HRX_REGISTER(SpriteAtlas);
HRX_REGISTER(Material);
HRX_REGISTER(Mesh);
HRX_REGISTER(Font);
HRX_REGISTER(AudioClip);

namespace {

struct StoreState {
  std::unordered_map<Asset*, std::unique_ptr<Asset>> live;
  std::vector<std::unique_ptr<Asset>> released;

  StoreState() {
    FrameLoop::Hook(FramePhase::kEndOfFrame).Add([] { AssetStore::FreeReleased(); });
  }
};

RunLocal<StoreState> g_store;

}  // namespace

void Asset::SetPath(std::string path) {
  path_ = std::move(path);
  auto slash = path_.find_last_of('/');
  std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  SetName(std::move(name));
}

Texture2D::Texture2D(int width, int height) { SetPixels(width, height, Bytes(static_cast<std::size_t>(width) * height * 4, 255)); }

void Texture2D::SetPixels(int width, int height, Bytes rgba) {
  if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw FormatError("texture pixels do not match its size");
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  readable_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (!readable_) throw Error("texture " + Name() + " is not readable");
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw IndexError("pixel outside the texture");
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color(pixels_[at] / 255.0f, pixels_[at + 1] / 255.0f, pixels_[at + 2] / 255.0f, pixels_[at + 3] / 255.0f);
}

void Texture2D::MakeNoLongerReadable() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  readable_ = false;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> encoded) {
  if (encoded.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  if (!rw) return false;
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (!surface) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(surface);
  if (!rgba) return false;
  const int w = rgba->w;
  const int h = rgba->h;
  Bytes pixels(static_cast<std::size_t>(w) * h * 4);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int row = 0; row < h; ++row) {
    // Images store rows top to bottom; textures bottom to top.
    std::copy_n(src + static_cast<std::size_t>(row) * rgba->pitch, static_cast<std::size_t>(w) * 4,
                pixels.data() + static_cast<std::size_t>(h - 1 - row) * w * 4);
  }
  SDL_FreeSurface(rgba);
  SetPixels(w, h, std::move(pixels));
  return true;
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& sprite : sprites) {
    if (sprite && sprite->Name() == name) return sprite.Get();
  }
  return nullptr;
}

float AudioClip::Length() const {
  if (frequency <= 0 || channels <= 0) return 0;
  return static_cast<float>(samples.size()) / static_cast<float>(channels) / static_cast<float>(frequency);
}

Asset& AssetStore::Adopt(std::unique_ptr<Asset> asset, std::string path) {
  Asset& ref = *asset;
  ref.SetPath(std::move(path));
  g_store->live.emplace(&ref, std::move(asset));
  return ref;
}

void AssetStore::Release(Asset* asset) {
  if (!asset || asset->IsDestroyed()) return;
  auto& state = *g_store;
  auto it = state.live.find(asset);
  if (it == state.live.end()) return;
  asset->MarkDestroyed();
  state.released.push_back(std::move(it->second));
  state.live.erase(it);
}

std::size_t AssetStore::Count() { return g_store.Exists() ? g_store->live.size() : 0; }

void AssetStore::FreeReleased() {
  if (!g_store.Exists()) return;
  auto dying = std::move(g_store->released);
  g_store->released.clear();
  dying.clear();
}

}  // namespace platform

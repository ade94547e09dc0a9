// The engine's assets: textures, sprites and atlases, materials, meshes, fonts, text, audio clips and scene-object
// templates. The asset store owns every loaded asset; archives, caches and callers name them by Handle. Releasing an
// asset turns its handles false at once and frees it at the end of the frame. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace platform {

class Asset : public Object {
  HRX_OBJECT(Asset, Object, "platform::Asset")

 public:
  // The path the asset was packed under ("UI/Logo.png"); its name is the file name without the extension.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);

 protected:
  Asset() = default;

 private:
  friend class AssetStore;
  std::string path_;
};

class TextAsset : public Asset {
  HRX_OBJECT(TextAsset, Asset, "platform::TextAsset")

 public:
  TextAsset() = default;
  Bytes bytes;
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

// RGBA pixels, 8 bits a channel, rows bottom to top.
class Texture2D : public Asset {
  HRX_OBJECT(Texture2D, Asset, "platform::Texture2D")

 public:
  Texture2D() = default;
  Texture2D(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Replaces size and pixels; raises FormatError when `rgba` does not hold width × height × 4 bytes.
  void SetPixels(int width, int height, Bytes rgba);
  const Bytes& Pixels() const { return pixels_; }
  // Raises IndexError outside the texture, Error when the pixels were given up.
  Color GetPixel(int x, int y) const;
  // Drops the CPU copy of the pixels (the texture keeps its size).
  void MakeNoLongerReadable();
  bool IsReadable() const { return readable_; }
  // Decodes a PNG, JPEG or BMP image into this texture, which takes the image's size; false for bytes that are not
  // an image (the texture is left as it was).
  bool LoadImage(std::span<const std::uint8_t> encoded);

 private:
  int width_ = 0;
  int height_ = 0;
  Bytes pixels_;
  bool readable_ = true;
};

class Sprite : public Asset {
  HRX_OBJECT(Sprite, Asset, "platform::Sprite")

 public:
  Sprite() = default;
  Handle<Texture2D> texture;
  Vector4 rect{0, 0, 0, 0};  // x, y, width, height in texture pixels
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
};

class SpriteAtlas : public Asset {
  HRX_OBJECT(SpriteAtlas, Asset, "platform::SpriteAtlas")

 public:
  SpriteAtlas() = default;
  std::vector<Handle<Sprite>> sprites;
  // The sprite of this name, or null.
  Sprite* GetSprite(std::string_view name) const;
};

class Material : public Asset {
  HRX_OBJECT(Material, Asset, "platform::Material")

 public:
  Material() = default;
  std::string shader = "Standard";
  Color color{1, 1, 1, 1};
  Handle<Texture2D> mainTexture;
  std::map<std::string, float, std::less<>> floats;
};

class Mesh : public Asset {
  HRX_OBJECT(Mesh, Asset, "platform::Mesh")

 public:
  Mesh() = default;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;  // triangles, three a face
};

// A font by family; the text system finds the face.
class Font : public Asset {
  HRX_OBJECT(Font, Asset, "platform::Font")

 public:
  Font() = default;
  std::string family;
  int size = 16;
};

class AudioClip : public Asset {
  HRX_OBJECT(AudioClip, Asset, "platform::AudioClip")

 public:
  AudioClip() = default;
  int frequency = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved
  float Length() const;
};

// Owner of every loaded asset of the run.
class AssetStore {
 public:
  template <typename T>
  static T& Make(std::string path) {
    auto asset = std::make_unique<T>();
    T& ref = *asset;
    Adopt(std::move(asset), std::move(path));
    return ref;
  }
  static Asset& Adopt(std::unique_ptr<Asset> asset, std::string path);
  // Turns the asset's handles false now and frees it at the end of the frame. Nothing for null or a released asset.
  static void Release(Asset* asset);
  static std::size_t Count();
  // Frees what was released; the frame loop calls it at the end of each frame.
  static void FreeReleased();
};

}  // namespace platform

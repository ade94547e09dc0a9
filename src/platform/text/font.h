// Fonts. A font is a face read from a file or from bytes, with the fonts it falls back to for characters it has no
// glyph for. The default font covers Latin, Arabic and Chinese (Noto Sans, Noto Sans Arabic, WenQuanYi Micro Hei).
// A damaged font file gives a logged error and a font that draws with the default font. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/make_asset.h"

namespace platform {

namespace text_detail {
struct Face;
}

class Font : public Asset {
  HRX_OBJECT(Font, Asset, "platform::Font")

 public:
  Font();
  ~Font() override;

  // The run's default font, with its fallbacks.
  static Font& Default();
  static Font& FromBytes(std::span<const std::uint8_t> bytes, std::string name = {}, int faceIndex = 0);
  static Font& FromFile(const std::filesystem::path& path, int faceIndex = 0);
  // A font file by name in the system's and the app's font folders; null when there is none.
  static Font* FindFile(const std::string& fileName, int faceIndex = 0);
  // Folders searched by FindFile, after the app's own "fonts" folder.
  static void SetSearchFolders(std::vector<std::filesystem::path> folders);

  // False for a font whose bytes did not load; it then draws with the default font.
  bool IsValid() const { return face_ != nullptr; }
  void AddFallback(Font& font) { fallbacks_.push_back(&font); }
  const std::vector<Handle<Font>>& Fallbacks() const { return fallbacks_; }
  bool HasGlyph(char32_t codePoint) const;

  text_detail::Face* FaceData() const { return face_.get(); }
  int FaceIndex() const { return faceIndex_; }
  // The bytes of the font file (empty for a font that did not load).
  std::span<const std::uint8_t> FileBytes() const;

 private:
  std::unique_ptr<text_detail::Face> face_;
  int faceIndex_ = 0;
  std::vector<Handle<Font>> fallbacks_;
};

}  // namespace platform

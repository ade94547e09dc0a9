/*
 * Turns font files into FreeType faces paired with HarfBuzz fonts, finds them by file name, and
 * assembles the default font with its fallbacks. FromFile reads the bytes and passes them to
 * FromBytes, where LoadFace builds the face; on failure the caller still gets a Font, with a null
 * face. The file index, search folders and default font are kept per run, and the index is built
 * by the first search.
 */
#include "platform/text/font.h"

#include <atomic>
#include <map>
#include <system_error>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/text/face.h"

namespace platform {

HRX_REGISTER(Font);

namespace text_detail {

namespace {
// Counts on across runs. The first face gets 1, so 0 stays the mark of a face that has not loaded.
std::atomic<std::uint64_t> g_faceSerial{0};
}  // namespace

FT_Library Library() {
  // One FreeType library for the process, never done: faces of a run that was not ended (a process that exits
  // without ending it) are freed by the exit's destructors, and they must find their library still there.
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    FT_Init_FreeType(&made);
    return made;
  }();
  return library;
}

Face::~Face() {
  // The HarfBuzz font holds its own reference to the face, so both must be released here, while
  // bytes, destroyed after this body, still exists.
  if (hb) hb_font_destroy(hb);
  if (face) FT_Done_Face(face);
}

void Face::UseSize(int size) {
  if (size == pixelSize) return;
  pixelSize = size;
  if (FT_IS_SCALABLE(face)) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  } else if (face->num_fixed_sizes > 0) {
    // A bitmap-only face uses its first built-in size, whatever size was asked for.
    FT_Select_Size(face, 0);
  }
  // HarfBuzz keeps a scale taken from the face and must be told after each size change, or shaping
  // would go on with the old one.
  hb_ft_font_changed(hb);
}

// FreeType gives metrics in 64ths of a pixel: 1216 means 19 pixels.
float Face::Ascender() const { return float(face->size->metrics.ascender) / 64.0f; }
float Face::Descender() const { return float(face->size->metrics.descender) / 64.0f; }
float Face::LineHeight() const { return float(face->size->metrics.height) / 64.0f; }

}  // namespace text_detail

namespace {

struct FontState {
  Handle<Font> defaultFont;
  std::vector<std::filesystem::path> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
  std::map<std::string, std::filesystem::path> found;  // file name to path, filled on the first search
  bool scanned = false;
};
RunLocal<FontState> g_fonts;

std::unique_ptr<text_detail::Face> LoadFace(std::vector<std::uint8_t> bytes, int faceIndex, std::string& error) {
  auto face = std::make_unique<text_detail::Face>();
  // Moved in before the face is opened, so that the pointer FreeType gets is into the vector the
  // face owns.
  face->bytes = std::move(bytes);
  const FT_Error failed = FT_New_Memory_Face(text_detail::Library(), face->bytes.data(), FT_Long(face->bytes.size()),
                                             FT_Long(faceIndex), &face->face);
  if (failed || !face->face) {
    face->face = nullptr;
    error = "FreeType error " + std::to_string(failed);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face->face) && face->face->num_fixed_sizes == 0) {
    error = "the face has no sizes";
    return nullptr;
  }
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  face->hb = hb_ft_font_create_referenced(face->face);
  face->serial = ++text_detail::g_faceSerial;
  // Comes after hb is set, because UseSize notifies it. It also gives the metrics a size to report
  // from the start.
  face->UseSize(16);
  return face;
}

void Scan(FontState& s) {
  s.scanned = true;
  std::vector<std::filesystem::path> roots{Paths::ReadOnlyData() / "fonts"};
  roots.insert(roots.end(), s.folders.begin(), s.folders.end());
  for (const auto& root : roots) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // emplace keeps the first path found for a name. The app's folder is walked first, so its
      // file wins over a system file of the same name.
      if (it->is_regular_file(ec)) s.found.emplace(it->path().filename().string(), it->path());
    }
  }
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

Font& Font::FromBytes(std::span<const std::uint8_t> bytes, std::string name, int faceIndex) {
  Font& font = MakeAsset<Font>(name);
  std::string error;
  font.face_ = LoadFace({bytes.begin(), bytes.end()}, faceIndex, error);
  font.faceIndex_ = faceIndex;
  if (!font.face_) Console::Error("font " + name + " could not be read (" + error + "); drawing with the default font");
  return font;
}

Font& Font::FromFile(const std::filesystem::path& path, int faceIndex) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Font& font = MakeAsset<Font>(path.filename().string());
    Console::Error("font " + path.string() + " is missing; drawing with the default font");
    return font;
  }
  return FromBytes(*bytes, path.filename().string(), faceIndex);
}

// Only paths are remembered, not fonts: each hit reads the file again and makes a new asset.
Font* Font::FindFile(const std::string& fileName, int faceIndex) {
  auto& s = *g_fonts;
  if (!s.scanned) Scan(s);
  auto it = s.found.find(fileName);
  if (it == s.found.end()) return nullptr;
  return &FromFile(it->second, faceIndex);
}

void Font::SetSearchFolders(std::vector<std::filesystem::path> folders) {
  auto& s = *g_fonts;
  s.folders = std::move(folders);
  s.found.clear();
  // The next FindFile scans again. A default font already made stays in use.
  s.scanned = false;
}

Font& Font::Default() {
  auto& s = *g_fonts;
  if (Font* f = s.defaultFont.Get()) return *f;
  // Latin first; its metrics set the line height.
  static const char* const kChain[] = {"NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf", "wqy-microhei.ttc"};
  Font* primary = nullptr;
  for (const char* file : kChain) {
    Font* f = FindFile(file);
    if (!f || !f->IsValid()) {
      Console::Error(std::string("default font file ") + file + " is missing");
      continue;
    }
    // The first file that loads becomes the primary, so with the Latin one missing the Arabic one
    // takes its place.
    if (!primary) {
      primary = f;
      primary->SetName("Default");
    } else {
      primary->AddFallback(*f);
    }
  }
  // With no file loaded, callers still get a font, one without a face.
  if (!primary) primary = &MakeAsset<Font>("Default");
  s.defaultFont = primary;
  return *primary;
}

// A view into the face's own bytes, valid only while the font keeps that face.
std::span<const std::uint8_t> Font::FileBytes() const {
  if (!face_) return {};
  return face_->bytes;
}

bool Font::HasGlyph(char32_t codePoint) const {
  // Glyph index 0 means the face lacks the character. Fallback fonts are not asked.
  return face_ && FT_Get_Char_Index(face_->face, FT_ULong(codePoint)) != 0;
}

}  // namespace platform

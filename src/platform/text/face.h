// A FreeType face with its HarfBuzz font, internal to the text library.
#pragma once

#include <ft2build.h>
#include <freetype/freetype.h>
#include <hb-ft.h>
#include <hb.h>

#include <cstdint>
#include <vector>

namespace platform::text_detail {

struct Face {
  FT_Face face = nullptr;
  hb_font_t* hb = nullptr;
  std::vector<std::uint8_t> bytes;  // FreeType reads from these for as long as the face lives
  int pixelSize = 0;
  std::uint64_t serial = 0;  // tells faces apart in the glyph cache after one is freed

  ~Face();
  // Sets the size for shaping and rendering.
  void UseSize(int size);
  float Ascender() const;   // pixels at the current size
  float Descender() const;  // pixels, negative below the baseline
  float LineHeight() const;
};

FT_Library Library();

}  // namespace platform::text_detail

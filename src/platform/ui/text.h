// Text on a canvas, laid out in its rect (see text_layout.h, which says what rich text and best fit do) and drawn
// from the glyph atlas. A colour tag's colour replaces the graphic's colour and keeps its opacity.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace platform {

enum class FontStyle { kNormal = 0, kBold = 1 };

class Text : public Graphic, public LayoutElement {
  HRX_OBJECT(Text, Graphic, "platform::Text")

 public:
  static void Describe(Type<Text>& type);

  std::string text;
  Handle<Font> font;  // the default font when empty
  int fontSize = 14;
  // Bold draws every character bold, as a bold tag round the whole text would; it needs rich text on and the mesh
  // not kept per character (whose vertex order counts the characters of the text as given).
  FontStyle fontStyle = FontStyle::kNormal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::kWrap;
  VerticalWrap verticalOverflow = VerticalWrap::kTruncate;
  bool bidirectional = true;
  bool supportRichText = true;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // The mesh holds four vertices for every character of the text, tags included, in text order (a character that
  // draws nothing gets a zero-size quad where it stands), so that vertex 4i is the first of character i; glyphs
  // beyond the first of a character follow at the end. Off, only drawn glyphs have quads.
  bool meshPerCharacter = false;

  // Sets the text; widgets that prepare what they show (for a right-to-left layout, say) do it here.
  virtual void SetText(std::string_view value) { text = std::string(value); }

  Texture* MainTexture() const override;
  void PopulateMesh(VertexHelper& mesh) const override;

  // The layout of the current text in the current rect (kept until something it depends on changes).
  const TextLayout& Layout() const;
  TextSettings Settings() const;
  // At fontSize: best fit follows the rect, so a size measured with it would chase itself through a fitter.
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 private:
  // The text as it is laid out.
  std::string Shown() const;

  mutable TextLayout layout_;
  mutable std::string laidText_;
  mutable TextSettings laidSettings_{};
  mutable bool laidOut_ = false;
};

}  // namespace platform

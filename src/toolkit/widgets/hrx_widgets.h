// The framework's own types for the engine's text and raw-image widgets, so that templates and the updatable logic
// name framework types throughout. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace HRX::UI {

class HRXText : public platform::Text {
  HRX_OBJECT(HRXText, platform::Text, "HRX::UI::HRXText")

 public:
  static void Describe(platform::Type<HRXText>& type) {}

  // The shown text; setting it turns each two-character "\n" escape into a line feed.
  const std::string& Text() const { return text; }
  void SetText(std::string_view value);

  // `value` with every backslash followed by "n" replaced by one line feed.
  static std::string Escape(std::string_view value);
};

class HRXRawImage : public platform::RawImage {
  HRX_OBJECT(HRXRawImage, platform::RawImage, "HRX::UI::HRXRawImage")

 public:
  static void Describe(platform::Type<HRXRawImage>& type) {}
};

}  // namespace HRX::UI

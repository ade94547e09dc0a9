#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::UI {

HRX_REGISTER(HRXText);
HRX_REGISTER(HRXRawImage);

std::string HRXText::Escape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

void HRXText::SetText(std::string_view value) { text = value.empty() ? std::string() : Escape(value); }

}  // namespace HRX::UI

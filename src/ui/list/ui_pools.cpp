/*
 * Cuts a name after its last "::", returning a view into the caller's characters.
 */
#include "ui/list/ui_pools.h"

namespace HRX::UI {

std::string_view SimpleTypeName(std::string_view typeName) {
  const auto colon = typeName.rfind("::");
  return colon == std::string_view::npos ? typeName : typeName.substr(colon + 2);
}

}  // namespace HRX::UI

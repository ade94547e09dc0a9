// The toolkit's CSV language table from arbitrary bytes: the table is built, switched and read without fault.
#include <cstdint>
#include <string>

#include "minigames/toolkit/lualib/zel.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One manager for the run, on an inactive object so that it never starts by itself.
  static auto& mgr = [] () -> RaruzaDevi::lib_Tavrin::ZelLocalizeMgr& {
    platform::Console::SetEnabled(false);
    auto& object = platform::SceneObject::Create("Localize");
    object.SetActive(false);
    return object.AddComponent<RaruzaDevi::lib_Tavrin::ZelLocalizeMgr>();
  }();
  mgr.languageDic.Clear();
  mgr.currentLanguageDic.reset();
  mgr.hasLanguageDic = true;
  const std::string text(reinterpret_cast<const char*>(data), size);
  mgr.BuildTables(text);
  for (const auto& [language, map] : mgr.languageDic) {
    mgr.ChangeLanguage(language);
    for (const auto& [key, value] : *map) (void)mgr.GetTranslateFormat(key, {"1", "2"});
  }
  mgr.InitFromLua();
  return 0;
}

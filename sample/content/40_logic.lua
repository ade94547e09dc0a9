-- The updatable game logic: the sample module in a bundle of its own, downloaded with the main content, the package's
-- module list, and one metadata image for each library of the package that the module uses.
archive { name = "logic.ab", location = "main" }
module { archive = "logic.ab", path = "Logic/hrx_logic.bytes", file = "hrx_logic.so" }

local libraries = { "hrx_platform", "hrx_platform_ui", "hrx_framework", "hrx_entrance", "hrx_boot", "hrx_net",
                    "hrx_map" }
for _, library in ipairs(libraries) do
  image { name = library, library = "lib" .. library .. ".so", modules = { "hrx_logic.so" } }
end
assemblies { modules = { "Logic/hrx_logic.bytes" }, images = libraries }

// The archive format of fonts: i32 face index, then the font file's bytes. A file FreeType cannot read is logged and
// gives a font that draws with the default one.
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/text/font.h"

namespace platform {

namespace {

[[maybe_unused]] const bool g_registered = [] {
  AssetCodecs::Register({"platform::Font",
                         [](const Object& o, BinaryWriter& w) {
                           const auto& font = dynamic_cast<const Font&>(o);
                           w.WriteI32(font.FaceIndex());
                           w.WriteBytes(font.FileBytes());
                         },
                         [](BinaryReader& r, const std::string& path, const AssetResolver&) -> Object& {
                           const std::int32_t face = r.ReadI32();
                           if (face < 0) throw FormatError("negative face index");
                           Font& font = Font::FromBytes(r.ReadSpan(r.Remaining()), path, face);
                           font.SetPath(path);
                           return font;
                         },
                         [](Object& o) { AssetStore::Release(dynamic_cast<Asset*>(&o)); }});
  return true;
}();

}  // namespace

}  // namespace platform

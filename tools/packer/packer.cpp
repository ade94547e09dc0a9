/*
 * Runs the Lua content sources and turns what they declare into archives, manifests and version
 * files below the output folder. The Lua functions fill one shared Content, in which field values
 * wait as Raw trees; once the sources have run, Pack indexes the assets by path, builds them in an
 * order of kinds and writes each archive. References are checked when they are resolved, so a
 * source may name an asset that a later one declares. Rule breaks found on the way go through
 * Fail, which raises PackError with the place of the declaration. Files written before a failure
 * stay on disk.
 */
#include "packer.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "boot/ab/bundle_data.h"
#include "boot/ab/helper.h"
#include "boot/hot_update/assembly_list.h"
#include "bundle_manifest_writer.h"
#include "clip_synth.h"
#include "elf_symbols.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/assets/download_cache.h"
#include "platform/assets/hash128.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/lz4_frame.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/modules/metadata_image.h"
#include "platform/modules/modules.h"
#include "platform/reflect/type.h"
#include "platform/render/cubemap.h"
#include "platform/render/make_asset.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "ui/text/hrx_text_manager.h"

namespace hrx::packer {

namespace fs = std::filesystem;

namespace {

// Helpers the sources build their values with; plain tables tagged for the packer.
constexpr const char* kPrelude = R"(
function vec2(x, y) return {__kind = "vec2", x, y} end
function vec3(x, y, z) return {__kind = "vec3", x, y, z} end
function vec4(x, y, z, w) return {__kind = "vec4", x, y, z, w} end
function color(r, g, b, a) return {__kind = "color", r, g, b, a or 1} end
function ref(path, component) return {__ref = path, __component = component} end
local declareAsset = asset
function asset(what)
  if type(what) == "table" then return declareAsset(what) end
  return {__asset = what}
end
function component(type, fields) return {type = type, fields = fields or {}} end
)";

// A field value as the source wrote it, resolved once every source has run.
struct Raw {
  // The kind tells which members below hold the value; the others keep their defaults. kString,
  // kVector, kRef and kAsset share `s`, and kList and kRecord share `list`, so neither member
  // means anything without the kind.
  enum class Kind { kBool, kInt, kNumber, kString, kVector, kRef, kAsset, kList, kRecord } kind = Kind::kNumber;
  bool b = false;
  std::int64_t i = 0;
  double d = 0;
  std::string s;          // text, vector kind, node path or asset path
  std::string component;  // for a node reference: the component's type, empty for the scene object
  // The numbers of a kVector as the source gave them, possibly fewer than the vector needs.
  // Resolve pads them, and looks at the length here to tell whether a colour came with its alpha.
  std::vector<float> v;
  // A vector of the type still being defined, which std::vector allows since C++17.
  std::vector<Raw> list;
  std::vector<std::string> names;  // kRecord: the names of the fields in `list`, in name order
};

// Component fields and configuration values are both held in name order, because the order in
// which Lua walks a table is not fixed and would otherwise change the packed bytes from run to
// run.
struct RawField {
  std::string name;
  Raw value;
};

// One sprite of a sprite asset's group, named by the path of its sprite asset.
struct SpriteEntryDecl {
  // The sprite's position in its group, counted from 0, unless the source gives a number.
  // SpriteAssetFn fills an empty name or tag with the group's tag.
  std::int32_t id = 0;
  std::string name;
  std::string sprite;
  std::string tag;
};

// SpriteAssetFn makes sure of a tag, a size and width above 0 and at least one sprite, so Build
// copies these values without testing them again.
struct SpriteGroupDecl {
  std::string tag;
  float width = 1;
  float size = 24;
  std::int32_t yOffset = 0;
  std::int32_t xOffset = 0;
  std::vector<SpriteEntryDecl> sprites;
};

// One face of a cube map: a texture declared in the content, or a PNG or JPEG file below the content folder.
struct CubeFaceDecl {
  // One of the two is filled. CubeFace reads `file` when it is not empty and otherwise looks
  // `texture` up among the built assets.
  std::string texture;
  std::string file;
};

// One declared asset of whatever kind, as a flat record in which `kind` decides which members
// count. The records live in Content::assets, and Built::decls points into that vector, so it must
// not grow once Pack has indexed it.
struct Decl {
  enum class Kind {
    kText,
    kTemplate,
    kTexture,
    kCubemap,
    kSprite,
    kAtlas,
    kMesh,
    kMaterial,
    kObject,
    kSpriteAsset,
    kClip
  } kind = Kind::kText;
  // Source file and line of the declaration, kept as text because most checks run after the Lua
  // state has been closed.
  std::string where;
  std::string archive;
  std::string path;
  std::string text;                          // kText
  std::vector<platform::TemplateNode> nodes;  // kTemplate, fields still unset
  // Runs parallel to `nodes`: fields[n][c] belongs to nodes[n].components[c]. ReadNode extends
  // both together, and the template case of Build walks them with the same two indices.
  std::vector<std::vector<std::vector<RawField>>> fields;  // per node, per component
  // Parallel to `nodes` as well. The position of a path in this list is the node number that
  // Resolve writes into the template, so entries must stay in step with the nodes.
  std::vector<std::string> nodePaths;
  int width = 0, height = 0;                  // kTexture
  std::string pattern;
  platform::Color32 from{255, 255, 255, 255}, to{255, 255, 255, 255};
  std::string texture;                        // kSprite, kSpriteAsset, kAtlas
  std::optional<platform::Rect> area;         // kSprite: the part of the texture, in pixels from the bottom left
  platform::Vector2 pivot{0.5f, 0.5f};        // kSprite
  std::int32_t spriteId = 0;                  // kSpriteAsset: the number the mark-up names it by
  bool isStatic = false;                      // kSpriteAsset
  std::vector<SpriteGroupDecl> groups;        // kSpriteAsset
  std::string atlasTag, spriteName;           // kSprite bound late: the atlas's tag and its entry there
  std::vector<std::string> members;           // kAtlas: the sprites it holds
  std::string primitive;                      // kMesh
  int segments = 12;                          // kMesh, round primitives
  std::vector<float> heights;                 // kMesh "height_grid": (n + 1)^2 samples, x fastest
  // kMesh "vertices": flat lists of positions (3 a vertex), normals (3), uvs (2), colours (4, 0 to 255), indices
  std::vector<float> vertices, normals, uvs, colors, triangles;
  std::vector<std::pair<std::string, std::string>> textures;              // kMaterial: more textures by property
  std::vector<std::pair<std::string, std::vector<float>>> vectors;        // kMaterial: vectors by property
  int mask = 0;                               // kTexture "corner_mask": the corners that show `color`
  std::vector<platform::Color32> pixels;      // kTexture "pixels": row by row from the bottom
  int speckle = 0;                            // kTexture "corner_mask": brightness noise of up to this much
  std::uint32_t seed = 0;                     // kTexture "corner_mask": the noise's seed
  std::string shader;                         // kMaterial; `from` is its colour
  std::string typeName;                       // kObject: a described asset type with a codec
  std::vector<RawField> values;                         // kObject: its fields by name, in name order
  // -1 marks a text given by the source. From 0 upwards Build generates the bytes and ignores
  // `text`, so a size of 0 is a valid, empty filler.
  std::int64_t fillerSize = -1;               // kText made of generated bytes
  std::uint64_t fillerSeed = 0;
  hrx::packer::ClipRecipe clip;                 // kClip
  std::vector<CubeFaceDecl> faces;              // kCubemap: +x, -x, +y, -y, +z, -z
  bool pointFilter = false;                     // kCubemap
};

struct ArchiveDecl {
  std::string where;
  std::string name;
  std::string location;
  std::string package;  // location "offline": the offline asset package it belongs to
  // Direct dependencies by name. They are not checked on declaration, because a later source may
  // declare the archive; Pack checks them when the sources have run.
  std::vector<std::string> depends;
};

// A metadata image: the symbols of a package library that the named logic modules use.
struct ImageDecl {
  std::string where;
  std::string library;
  std::vector<std::string> modules;  // module file names
};

// What the sources have declared so far. Pack owns the one instance and the Lua functions reach it
// by its address, so it has to outlive the Lua state and stay in place while the sources run.
struct Content {
  // Sorted by name, which also fixes the order in which archives are written and listed in the
  // package manifests.
  std::map<std::string, ArchiveDecl> archives;
  std::vector<Decl> assets;
  // These four keys are the whole set, as VersionsFn walks this map and does not add to it. A
  // version the sources leave out stays "1".
  std::map<std::string, std::string> versions{{"res", "1"}, {"dynamic", "1"}, {"configcode", "1"}, {"randommap", "1"}};
  // Borrowed from Pack's argument and set before the sources run, since ContentFile and ModuleFile
  // look up folders through it.
  const Options* options = nullptr;
  std::set<std::string> modulePaths;  // asset paths of the logic modules
  // Filled by ModuleFile, so a module used by a module{} and by several images is read from disk
  // once. WriteLogicFiles later takes the bytes from here without reading again.
  std::map<std::string, platform::Bytes> moduleFiles;  // module file name -> bytes
  std::string listWhere;
  // Empty until assemblies{} has run. Without it WriteLogicFiles writes nothing, and a declared
  // image is then an error.
  std::optional<Launch::AssemblyList> list;
  std::map<std::string, ImageDecl> images;  // by image name
  std::map<std::string, std::string> builtins;  // name to text
};

// 2 to the power of 30, or 1073741824 bytes; FillerFn accepts this size itself but nothing above
// it.
constexpr std::int64_t kMaxFillerBytes = std::int64_t{1} << 30;

// Bytes that do not compress, the same for the same seed, so the content's hashes stay stable.
std::string FillerBytes(std::int64_t size, std::uint64_t seed) {
  std::string out(static_cast<std::size_t>(size), '\0');
  // The added constant gives seed 0 a state other than zero. The shifts below would keep a zero
  // state at zero and fill the text with zero bytes.
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  // Each step yields eight bytes, lowest first, whatever the byte order of the machine. The inner
  // limit cuts the last step short: a size of 10 takes eight bytes from the first step and two
  // from the second.
  for (std::size_t i = 0; i < out.size(); i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    for (std::size_t b = 0; b < 8 && i + b < out.size(); ++b) out[i + b] = static_cast<char>(x >> (8 * b));
  }
  return out;
}

// Being [[noreturn]], it lets a function such as Build end with a call to it instead of a return
// value. Inside a Lua function the exception is turned into a Lua error by Guarded; elsewhere it
// leaves Pack.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw PackError(where + ": " + what); }

// Level 0 is the running C function and level 1 its caller, so the result points at the line that
// called the packer's function, in the form "content/units.lua:12". Without such a caller it is
// "?".
std::string Where(lua_State* L) {
  lua_Debug ar;
  if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar)) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  return "?";
}

// Upvalue 1 is the address that RunSources binds to the functions it registers, so this works just
// inside one of those.
Content& ContentOf(lua_State* L) { return *static_cast<Content*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Takes real texts alone: a number is not converted, so name = 5 fails. With `required` false a
// missing key gives an empty text, which callers treat as "not given", while a value of another
// type still fails.
std::string StringField(lua_State* L, int table, const char* key, const std::string& where, bool required = true) {
  lua_getfield(L, table, key);
  std::string out;
  if (lua_type(L, -1) == LUA_TSTRING) {
    // With its length: a text may hold any bytes, zeros included.
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    out.assign(text, length);
  } else if (required || !lua_isnil(L, -1)) {
    lua_pop(L, 1);
    Fail(where, std::string("\"") + key + "\" must be a text");
  }
  lua_pop(L, 1);
  return out;
}

// More lenient than StringField: Lua also counts a text such as "12" as a number, and a value that
// is no number gives the fallback without an error. Callers that need a value pass a fallback
// their own range check refuses, as FillerFn does.
double NumberField(lua_State* L, int table, const char* key, double fallback) {
  lua_getfield(L, table, key);
  const double out = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : fallback;
  lua_pop(L, 1);
  return out;
}

// Reads the positions 1 to the table's raw length, and an entry that is not a number becomes 0.
// Named keys are not visited, so vec3(1, 2, 3) with its `__kind` tag reads the same as {1, 2, 3}.
std::vector<float> Floats(lua_State* L, int table) {
  std::vector<float> out;
  const auto n = lua_rawlen(L, table);
  for (lua_Integer i = 1; i <= static_cast<lua_Integer>(n); ++i) {
    lua_rawgeti(L, table, i);
    out.push_back(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
  }
  return out;
}

// Returns the fallback when the key holds no table. A short list is filled with zeros and a long
// one cut, so {1, 2} gives (1, 2, 0).
platform::Vector3 Vec3Field(lua_State* L, int table, const char* key, platform::Vector3 fallback) {
  lua_getfield(L, table, key);
  if (lua_istable(L, -1)) {
    auto f = Floats(L, lua_gettop(L));
    f.resize(3, 0);
    fallback = {f[0], f[1], f[2]};
  }
  lua_pop(L, 1);
  return fallback;
}

// The same rules for two numbers: {5} gives (5, 0), and a value that is no table leaves the
// fallback.
platform::Vector2 Vec2Field(lua_State* L, int table, const char* key, platform::Vector2 fallback) {
  lua_getfield(L, table, key);
  if (lua_istable(L, -1)) {
    auto f = Floats(L, lua_gettop(L));
    f.resize(2, 0);
    fallback = {f[0], f[1]};
  }
  lua_pop(L, 1);
  return fallback;
}

// Channels run from 0 to 255 and missing ones become 255, so {200, 0, 0} is an opaque red. The
// fallback is used whole when the key holds no table, not channel by channel.
platform::Color32 ColorField(lua_State* L, int table, const char* key, platform::Color32 fallback) {
  lua_getfield(L, table, key);
  if (lua_istable(L, -1)) {
    auto f = Floats(L, lua_gettop(L));
    f.resize(4, 255);
    fallback = platform::Color32{static_cast<std::uint8_t>(f[0]), static_cast<std::uint8_t>(f[1]),
                                 static_cast<std::uint8_t>(f[2]), static_cast<std::uint8_t>(f[3])};
  }
  lua_pop(L, 1);
  return fallback;
}

// Whether a table has a key that is text (a record such as {name = "x"}) rather than only list positions.
bool HasTextKey(lua_State* L, int index) {
  // `index` has to be absolute, because the key pushed here would shift a relative one. The nil
  // key starts the walk.
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    const bool text = lua_type(L, -2) == LUA_TSTRING;
    lua_pop(L, 1);
    if (text) {
      // On this early way out the key is still on the stack and has to be removed. When the walk
      // runs to its end, lua_next has taken the key off itself.
      lua_pop(L, 1);
      return true;
    }
  }
  return false;
}

// Copies a Lua value into a Raw tree that no longer depends on the Lua state. A table is tested
// for a node reference, an asset reference and a tagged vector before it may count as a record or
// a list, since the tags are text keys too and would make it look like a record.
Raw ReadRaw(lua_State* L, int index, const std::string& where, int depth = 0) {
  index = lua_absindex(L, index);
  Raw raw;
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      raw.kind = Raw::Kind::kBool;
      raw.b = lua_toboolean(L, index);
      return raw;
    case LUA_TNUMBER:
      // Lua keeps 1 and 1.0 apart, and so does the tree: the first reaches the field as a 64-bit
      // integer and the second as a double.
      if (lua_isinteger(L, index)) {
        raw.kind = Raw::Kind::kInt;
        raw.i = lua_tointeger(L, index);
      } else {
        raw.kind = Raw::Kind::kNumber;
        raw.d = lua_tonumber(L, index);
      }
      return raw;
    case LUA_TSTRING:
      raw.kind = Raw::Kind::kString;
      raw.s = lua_tostring(L, index);
      return raw;
    case LUA_TTABLE:
      break;
    default:
      Fail(where, std::string("a field value cannot be a ") + luaL_typename(L, index));
  }
  // Also stops a table that contains itself, which would recurse without end. The outermost value
  // has depth 0, so a table at depth 9 is refused, while plain values have returned before this
  // test.
  if (depth > 8) Fail(where, "values nested too deeply");
  lua_getfield(L, index, "__ref");
  if (lua_isstring(L, -1)) {
    raw.kind = Raw::Kind::kRef;
    raw.s = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, index, "__component");
    if (lua_isstring(L, -1)) raw.component = lua_tostring(L, -1);
    lua_pop(L, 1);
    return raw;
  }
  lua_pop(L, 1);
  lua_getfield(L, index, "__asset");
  if (lua_isstring(L, -1)) {
    raw.kind = Raw::Kind::kAsset;
    raw.s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return raw;
  }
  lua_pop(L, 1);
  lua_getfield(L, index, "__kind");
  if (lua_isstring(L, -1)) {
    raw.kind = Raw::Kind::kVector;
    raw.s = lua_tostring(L, -1);
    lua_pop(L, 1);
    raw.v = Floats(L, index);
    return raw;
  }
  lua_pop(L, 1);
  // An empty table has no text key, so {} becomes an empty list and not an empty record.
  if (HasTextKey(L, index)) {
    raw.kind = Raw::Kind::kRecord;
    // The map sorts the fields by name before they are split into `names` and `list`, which then
    // run parallel.
    std::map<std::string, Raw> fields;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      // The key's type is tested before lua_tostring, which would convert a number key in place
      // and confuse the next lua_next.
      if (lua_type(L, -2) != LUA_TSTRING) Fail(where, "a record mixes named and numbered fields");
      std::string name = lua_tostring(L, -2);
      fields.emplace(std::move(name), ReadRaw(L, lua_gettop(L), where, depth + 1));
      lua_pop(L, 1);
    }
    for (auto& [name, value] : fields) {
      raw.names.push_back(name);
      raw.list.push_back(std::move(value));
    }
    return raw;
  }
  raw.kind = Raw::Kind::kList;
  const auto n = lua_rawlen(L, index);
  for (lua_Integer i = 1; i <= static_cast<lua_Integer>(n); ++i) {
    lua_rawgeti(L, index, i);
    raw.list.push_back(ReadRaw(L, -1, where, depth + 1));
    lua_pop(L, 1);
  }
  return raw;
}

// Appends a node and then its children, depth first, so a parent's number is lower than its
// children's and already valid when they refer to it. The root comes with parent -1 and an empty
// parent path. The components' field values go to decl.fields as Raw trees, because they may name
// nodes and assets not yet read.
void ReadNode(lua_State* L, int table, int parent, const std::string& parentPath, Decl& decl, const std::string& where) {
  table = lua_absindex(L, table);
  platform::TemplateNode node;
  node.name = StringField(L, table, "name", where);
  node.parent = parent;
  lua_getfield(L, table, "ui");
  node.ui = lua_toboolean(L, -1);
  lua_pop(L, 1);
  lua_getfield(L, table, "active");
  // A missing key reads as false, which suits `ui`, but a node is active unless told otherwise, so
  // nil is tested on its own.
  node.active = lua_isnil(L, -1) || lua_toboolean(L, -1);
  lua_pop(L, 1);
  node.layer = static_cast<std::int32_t>(NumberField(L, table, "layer", 0));
  if (auto tag = StringField(L, table, "tag", where, false); !tag.empty()) node.tag = tag;
  // The defaults of a fresh TemplateNode serve as fallbacks here and below, so a key left out
  // changes nothing.
  node.position = Vec3Field(L, table, "position", node.position);
  node.rotation = platform::Euler(Vec3Field(L, table, "rotation", {0, 0, 0}));
  node.scale = Vec3Field(L, table, "scale", node.scale);
  node.anchorMin = Vec2Field(L, table, "anchorMin", node.anchorMin);
  node.anchorMax = Vec2Field(L, table, "anchorMax", node.anchorMax);
  node.anchoredPosition = Vec2Field(L, table, "anchoredPosition", node.anchoredPosition);
  node.sizeDelta = Vec2Field(L, table, "sizeDelta", node.sizeDelta);
  node.pivot = Vec2Field(L, table, "pivot", node.pivot);

  std::vector<std::vector<RawField>> fields;
  lua_getfield(L, table, "components");
  if (lua_istable(L, -1)) {
    const int components = lua_gettop(L);
    for (lua_Integer c = 1; c <= static_cast<lua_Integer>(lua_rawlen(L, components)); ++c) {
      lua_rawgeti(L, components, c);
      const int component = lua_gettop(L);
      // Takes the type alone for now. Build adds the fields to a copy of the nodes once their
      // references can be resolved.
      platform::TemplateComponent made;
      made.type = StringField(L, component, "type", where);
      std::vector<RawField> raw;
      lua_getfield(L, component, "fields");
      if (lua_istable(L, -1)) {
        // Field names in sorted order, so that the same source gives the same bytes.
        std::vector<std::string> names;
        lua_pushnil(L);
        while (lua_next(L, -2)) {
          // Drops the value and keeps the key, which the type test below reads and the next
          // lua_next needs.
          lua_pop(L, 1);
          if (lua_type(L, -1) != LUA_TSTRING) Fail(where, "field names must be texts");
          names.push_back(lua_tostring(L, -1));
        }
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
          lua_getfield(L, -1, name.c_str());
          raw.push_back({name, ReadRaw(L, -1, where)});
          lua_pop(L, 1);
        }
      }
      lua_pop(L, 2);
      node.components.push_back(std::move(made));
      fields.push_back(std::move(raw));
    }
  }
  lua_pop(L, 1);
  // Taken before the push below, so it is the number this node is about to get and the parent
  // number its children are given.
  const int index = static_cast<int>(decl.nodes.size());
  // The root's path is empty and its name is not part of any path. With a root "Panel", its child
  // "Title" and a grandchild "Icon", the paths are "", "Title" and "Title/Icon".
  const std::string path = parent < 0 ? std::string() : (parentPath.empty() ? node.name : parentPath + "/" + node.name);
  // References find a node by its path, so a second node with the same path could not be named.
  // The root is exempt, having no node before it to collide with.
  if (std::find(decl.nodePaths.begin(), decl.nodePaths.end(), path) != decl.nodePaths.end() && parent >= 0) {
    Fail(where, "two nodes at the path \"" + path + "\"");
  }
  // These three lists are extended together; an entry missing from one would shift the node
  // numbers or the fields of what follows.
  decl.nodes.push_back(std::move(node));
  decl.fields.push_back(std::move(fields));
  decl.nodePaths.push_back(path);
  lua_getfield(L, table, "children");
  if (lua_istable(L, -1)) {
    const int children = lua_gettop(L);
    for (lua_Integer c = 1; c <= static_cast<lua_Integer>(lua_rawlen(L, children)); ++c) {
      lua_rawgeti(L, children, c);
      ReadNode(L, -1, index, path, decl, where);
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
}

// The common start of the asset functions. The reference it returns points into content.assets and
// holds until the next asset is added, so a function may call this once. Whether the archive
// exists is left to Pack, as a later source may declare it.
Decl& NewAsset(lua_State* L, Decl::Kind kind) {
  luaL_checktype(L, 1, LUA_TTABLE);
  Content& content = ContentOf(L);
  Decl decl;
  decl.kind = kind;
  decl.where = Where(L);
  decl.archive = StringField(L, 1, "archive", decl.where);
  decl.path = StringField(L, 1, "path", decl.where);
  content.assets.push_back(std::move(decl));
  return content.assets.back();
}

// Lua errors carry the message up through lua_pcall; PackError thrown in a helper becomes one.
template <int (*F)(lua_State*)>
int Guarded(lua_State* L) {
  // Lua unwinds in its own way, so a PackError must not travel through its frames. It is caught at
  // the border and handed on as a Lua error, which lua_pcall in RunSources reports.
  try {
    return F(L);
  } catch (const PackError& e) {
    // Lua makes its own copy of the message, so it outlives the exception.
    lua_pushstring(L, e.what());
  }
  // Raised outside the catch block, so that the exception object has been destroyed before
  // lua_error jumps away without returning.
  return lua_error(L);
}

int ArchiveFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  ArchiveDecl a;
  a.where = Where(L);
  a.name = StringField(L, 1, "name", a.where);
  a.location = StringField(L, 1, "location", a.where);
  // Pack treats "offline" and "streaming" on their own and looks the other five up in its `groups`
  // with at(), so a new location has to be added in both places.
  static const std::set<std::string> kLocations = {"pack",      "main",    "dynamic", "configcode",
                                                   "randommap", "offline", "streaming"};
  if (!kLocations.contains(a.location)) Fail(a.where, "unknown location \"" + a.location + "\"");
  // The package becomes a folder below data/Packages and the archive's name a file name, so both
  // must pass the same name check before they are joined to a path.
  if (a.location == "offline") {
    a.package = StringField(L, 1, "package", a.where);
    if (!AB::Helper::IsSafeBundleName(a.package)) Fail(a.where, "the package name \"" + a.package + "\" would leave its folder");
  }
  if (!AB::Helper::IsSafeBundleName(a.name)) Fail(a.where, "the archive name \"" + a.name + "\" would leave its folder");
  lua_getfield(L, 1, "depends");
  if (lua_istable(L, -1)) {
    for (lua_Integer i = 1; i <= static_cast<lua_Integer>(lua_rawlen(L, -1)); ++i) {
      lua_rawgeti(L, -1, i);
      a.depends.push_back(luaL_checkstring(L, -1));
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  auto& archives = ContentOf(L).archives;
  if (archives.contains(a.name)) Fail(a.where, "archive " + a.name + " declared twice");
  archives[a.name] = std::move(a);
  return 0;
}

int VersionsFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const std::string where = Where(L);
  // Walks the known versions and not the given table, so an unknown key is ignored. An empty text
  // counts as not given, and a later call overrides an earlier one for the keys it names.
  for (auto& [key, value] : ContentOf(L).versions) {
    if (auto v = StringField(L, 1, key.c_str(), where, false); !v.empty()) value = v;
  }
  return 0;
}

// A file below the content folder; a path that would leave it fails.
fs::path ContentFile(const Content& content, const std::string& file, const std::string& where) {
  const fs::path relative(file);
  // An absolute path would replace the content folder when joined to it, and ".." could climb out.
  // Any ".." is refused, even in "a/../b.png", which would end up inside again.
  bool inside = relative.is_relative() && !relative.empty();
  for (const auto& part : relative) inside = inside && part != "..";
  if (!inside) Fail(where, "the file \"" + file + "\" is not below the content folder");
  return content.options->source / relative;
}

// text{ ..., text = "..." } or text{ ..., file = "folder/name.lua" }: a file below the content folder, taken as it is.
int TextFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kText);
  const std::string file = StringField(L, 1, "file", d.where, false);
  // `file` goes before `text`; the text is required just when there is no file, and is not looked
  // at otherwise.
  if (file.empty()) {
    d.text = StringField(L, 1, "text", d.where);
    return 0;
  }
  auto text = platform::ReadFileText(ContentFile(ContentOf(L), file, d.where));
  if (!text) Fail(d.where, "the file \"" + file + "\" cannot be read");
  d.text = std::move(*text);
  return 0;
}

// A missing key gives an empty list. Any other value must be a table whose entries are real texts,
// numbers not being converted, and one wrong entry fails the whole list.
std::vector<std::string> StringList(lua_State* L, int table, const char* key, const std::string& where) {
  std::vector<std::string> out;
  lua_getfield(L, table, key);
  if (lua_istable(L, -1)) {
    const auto n = lua_rawlen(L, -1);
    for (lua_Integer i = 1; i <= static_cast<lua_Integer>(n); ++i) {
      lua_rawgeti(L, -1, i);
      if (lua_type(L, -1) != LUA_TSTRING) Fail(where, std::string("\"") + key + "\" must be a list of texts");
      out.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  } else if (!lua_isnil(L, -1)) {
    Fail(where, std::string("\"") + key + "\" must be a list of texts");
  }
  lua_pop(L, 1);
  return out;
}

// The bytes of a built logic module, from the folder given with --modules.
const platform::Bytes& ModuleFile(Content& content, const std::string& file, const std::string& where) {
  // A module read before is returned at once. The reference stays good while others are added,
  // since a std::map does not move its elements.
  if (auto it = content.moduleFiles.find(file); it != content.moduleFiles.end()) return it->second;
  if (content.options->modules.empty()) Fail(where, "modules need the packer's --modules folder");
  // Tested before the name is joined to the modules folder, so that it cannot name a file
  // elsewhere.
  if (!platform::IsPlainFileName(file)) Fail(where, "\"" + file + "\" is not a plain file name");
  auto bytes = platform::ReadFileBytes(content.options->modules / file);
  if (!bytes) Fail(where, "the module " + (content.options->modules / file).string() + " cannot be read");
  return content.moduleFiles[file] = std::move(*bytes);
}

// module{archive=, path=, file=}: a logic module, stored as a text asset of its bytes. The packer maps it too, so
// that the templates of later sources may name the module's types.
int ModuleFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kText);
  Content& content = ContentOf(L);
  // `d` stays valid across this call, because ModuleFile adds to moduleFiles and not to the
  // assets.
  const auto& bytes = ModuleFile(content, StringField(L, 1, "file", d.where), d.where);
  d.text.assign(bytes.begin(), bytes.end());
  content.modulePaths.insert(d.path);
  try {
    // Done while the sources run and not in Build. Pack sets the persistent data folder before it
    // runs the sources, because this call already needs it.
    platform::Modules::Load(d.path, bytes);
  } catch (const platform::Error& e) {
    // Guarded catches PackError alone, so a platform::Error is turned into one here and gains the
    // place of the declaration.
    Fail(d.where, std::string("the module's types cannot be read: ") + e.what());
  }
  return 0;
}

// assemblies{modules={paths...}, images={names...}}: the module list of the package.
int AssembliesFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  Content& content = ContentOf(L);
  const std::string where = Where(L);
  // A second list would otherwise replace the first without notice.
  if (content.list) Fail(where, "the module list is declared twice");
  // Remembered for WriteLogicFiles, which checks the names when the sources have run, so the list
  // may stand before the modules and images it names.
  content.listWhere = where;
  content.list = Launch::AssemblyList{StringList(L, 1, "modules", where), StringList(L, 1, "images", where)};
  return 0;
}

// image{name=, library=, modules={files...}}: a metadata image of a package library for the named modules.
int ImageFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  Content& content = ContentOf(L);
  ImageDecl image{Where(L), StringField(L, 1, "library", Where(L)), StringList(L, 1, "modules", Where(L))};
  const std::string name = StringField(L, 1, "name", image.where);
  if (!platform::IsPlainFileName(name) || !platform::IsPlainFileName(image.library)) {
    Fail(image.where, "image and library names must be plain file names");
  }
  if (content.images.contains(name)) Fail(image.where, "the image " + name + " is declared twice");
  // Called to fill the cache: a missing module is reported at this declaration, and
  // WriteLogicFiles can rely on finding the bytes.
  for (const auto& module : image.modules) ModuleFile(content, module, image.where);
  content.images[name] = std::move(image);
  return 0;
}

int FillerFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kText);
  // The fallback of -1 lies outside the range below, so a filler without a size fails. A fraction
  // is dropped: 10.9 gives 10 bytes.
  d.fillerSize = static_cast<std::int64_t>(NumberField(L, 1, "size", -1));
  d.fillerSeed = static_cast<std::uint64_t>(NumberField(L, 1, "seed", 1));
  if (d.fillerSize < 0 || d.fillerSize > kMaxFillerBytes) Fail(d.where, "filler size out of range");
  return 0;
}

int ClipFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kClip);
  // The recipe's own defaults are the fallbacks for the keys below.
  hrx::packer::ClipRecipe& c = d.clip;
  const std::string wave = StringField(L, 1, "wave", d.where, false);
  if (!wave.empty()) c.wave = wave;
  c.hz = static_cast<float>(NumberField(L, 1, "hz", c.hz));
  c.toHz = static_cast<float>(NumberField(L, 1, "to_hz", c.toHz));
  c.seconds = static_cast<float>(NumberField(L, 1, "seconds", c.seconds));
  c.attack = static_cast<float>(NumberField(L, 1, "attack", c.attack));
  c.release = static_cast<float>(NumberField(L, 1, "release", c.release));
  c.volume = static_cast<float>(NumberField(L, 1, "volume", c.volume));
  c.rate = static_cast<int>(NumberField(L, 1, "rate", c.rate));
  c.notes = static_cast<int>(NumberField(L, 1, "notes", c.notes));
  c.seed = static_cast<std::uint32_t>(NumberField(L, 1, "seed", c.seed));
  // Run on the finished recipe, as some limits tie two values together: with a rate of 8000 a
  // pitch of 5000 fails, because the limit is half the rate, 4000. SynthesizeClip depends on this
  // check.
  if (const std::string wrong = hrx::packer::CheckClipRecipe(c); !wrong.empty()) Fail(d.where, wrong);
  return 0;
}

int BuiltinFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const std::string where = Where(L);
  const std::string name = StringField(L, 1, "name", where);
  // Pack writes the text to a file of this name with ".txt" added, so a name with folders in it is
  // refused.
  if (!platform::IsPlainFileName(name)) Fail(where, "the built-in name \"" + name + "\" is not a plain name");
  auto& builtins = ContentOf(L).builtins;
  if (builtins.contains(name)) Fail(where, "built-in " + name + " declared twice");
  builtins[name] = StringField(L, 1, "text", where);
  return 0;
}

int TextureFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kTexture);
  d.width = static_cast<int>(NumberField(L, 1, "width", 16));
  d.height = static_cast<int>(NumberField(L, 1, "height", 16));
  if (d.width < 1 || d.height < 1 || d.width > 4096 || d.height > 4096) Fail(d.where, "texture size out of range");
  d.pattern = StringField(L, 1, "pattern", d.where, false);
  if (d.pattern.empty()) d.pattern = "solid";
  if (d.pattern != "solid" && d.pattern != "gradient" && d.pattern != "checker" && d.pattern != "corner_mask" &&
      d.pattern != "pixels") {
    Fail(d.where, "unknown pattern " + d.pattern);
  }
  d.mask = static_cast<int>(NumberField(L, 1, "mask", 0));
  // Four corners with one bit each, so 15 shows `color` in all of them and 0 in none.
  if (d.mask < 0 || d.mask > 15) Fail(d.where, "a corner mask is 0 to 15");
  d.speckle = static_cast<int>(NumberField(L, 1, "speckle", 0));
  d.seed = static_cast<std::uint32_t>(NumberField(L, 1, "seed", 0));
  if (d.speckle < 0 || d.speckle > 64) Fail(d.where, "a speckle is 0 to 64");
  if (d.pattern == "pixels") {
    lua_getfield(L, 1, "pixels");
    if (!lua_istable(L, -1)) Fail(d.where, "a texture of pixels needs its pixels");
    const int list = lua_gettop(L);
    const auto n = lua_rawlen(L, list);
    for (lua_Integer i = 1; i <= static_cast<lua_Integer>(n); ++i) {
      lua_rawgeti(L, list, i);
      // An entry that is no table counts as an empty list and becomes opaque white, since the
      // missing channels are filled with 255. It still takes up its place in the picture.
      auto f = lua_istable(L, -1) ? Floats(L, lua_gettop(L)) : std::vector<float>{};
      lua_pop(L, 1);
      f.resize(4, 255);
      d.pixels.push_back({static_cast<std::uint8_t>(f[0]), static_cast<std::uint8_t>(f[1]),
                          static_cast<std::uint8_t>(f[2]), static_cast<std::uint8_t>(f[3])});
    }
    lua_pop(L, 1);
    // Build reads pixel x + y * width without a further test, so the count has to match exactly: a
    // texture of 4 x 2 needs 8 pixels.
    if (d.pixels.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height)) {
      Fail(d.where, "a texture of pixels needs width x height of them");
    }
  }
  // Read before `to`, which falls back to it. A gradient or checker without a `to` thus comes out
  // in one colour.
  d.from = ColorField(L, 1, "color", d.from);
  d.to = ColorField(L, 1, "to", d.from);
  return 0;
}

int SpriteFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kSprite);
  d.atlasTag = StringField(L, 1, "atlas", d.where, false);
  // With an atlas tag the sprite is bound late and needs just its name there. Texture, rect and
  // pivot are not read in that case.
  if (!d.atlasTag.empty()) {
    d.spriteName = StringField(L, 1, "name", d.where);
    return 0;
  }
  d.texture = StringField(L, 1, "texture", d.where);
  lua_getfield(L, 1, "rect");
  if (lua_istable(L, -1)) {
    const auto f = Floats(L, lua_gettop(L));
    // Checks the shape of the rect alone. Whether it fits is tested in Build, because the texture
    // may be declared later and its size is not known here.
    if (f.size() != 4 || f[2] <= 0 || f[3] <= 0) Fail(d.where, "a sprite's rect is x, y, width and height");
    d.area = platform::Rect{f[0], f[1], f[2], f[3]};
  }
  lua_pop(L, 1);
  d.pivot = Vec2Field(L, 1, "pivot", d.pivot);
  return 0;
}

int AtlasFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kAtlas);
  d.texture = StringField(L, 1, "texture", d.where);
  lua_getfield(L, 1, "sprites");
  if (!lua_istable(L, -1)) Fail(d.where, "an atlas needs a list of sprites");
  const auto n = lua_rawlen(L, -1);
  for (lua_Integer i = 1; i <= static_cast<lua_Integer>(n); ++i) {
    lua_rawgeti(L, -1, i);
    // The paths are collected unchecked beyond their type. Build tests that each one is a sprite
    // on the atlas's own texture.
    if (lua_type(L, -1) != LUA_TSTRING) Fail(d.where, "an atlas's sprites are asset paths");
    d.members.emplace_back(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return 0;
}

// Fails on a key of the table at `table` that is not among `known`.
void OnlyKeys(lua_State* L, int table, const std::set<std::string>& known, const std::string& where,
              const std::string& what) {
  // Made absolute because the walk pushes keys and values, which would shift an index such as -1.
  // A misspelt key is thus reported instead of being ignored like in the more lenient field
  // readers.
  table = lua_absindex(L, table);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    // Number keys are shown as "?" and not converted, since lua_tostring would change the key in
    // place and upset the walk.
    const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : std::string("?");
    lua_pop(L, 1);
    if (!known.contains(key)) {
      lua_pop(L, 1);
      Fail(where, what + " has no field " + key);
    }
  }
}

// cubemap{archive=, path=, faces = {px, nx, py, ny, pz, nz}, filter = "bilinear" or "point"}: what lit surfaces
// mirror in the custom reflection mode. Each face is the path of a texture declared in the content or {file = "..."},
// a picture below the content folder, drawn as seen from inside the cube (the side faces with +y up); all six are
// square and of one size. The cube map keeps its own copy of the pixels, so the face textures need not travel with it.
int CubemapFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kCubemap);
  OnlyKeys(L, 1, {"archive", "path", "faces", "filter"}, d.where, "a cube map");
  const std::string filter = StringField(L, 1, "filter", d.where, false);
  if (!filter.empty() && filter != "bilinear" && filter != "point") Fail(d.where, "unknown filter " + filter);
  // A missing filter leaves this false, which Build turns into bilinear.
  d.pointFilter = filter == "point";
  lua_getfield(L, 1, "faces");
  if (!lua_istable(L, -1) || lua_rawlen(L, -1) != platform::Cubemap::kFaceCount) {
    Fail(d.where, "a cube map needs six faces: +x, -x, +y, -y, +z, -z");
  }
  const int faces = lua_gettop(L);
  for (lua_Integer i = 1; i <= platform::Cubemap::kFaceCount; ++i) {
    lua_rawgeti(L, faces, i);
    CubeFaceDecl face;
    if (lua_type(L, -1) == LUA_TSTRING) {
      face.texture = lua_tostring(L, -1);
    } else if (lua_istable(L, -1)) {
      OnlyKeys(L, -1, {"file"}, d.where, "a cube map's face");
      face.file = StringField(L, lua_gettop(L), "file", d.where);
      // Called for its check alone, so that a bad path fails at this declaration. CubeFace builds
      // the path again when it reads the file.
      ContentFile(ContentOf(L), face.file, d.where);
    } else {
      Fail(d.where, "a cube map's face is a texture's path or {file = ...}");
    }
    lua_pop(L, 1);
    d.faces.push_back(std::move(face));
  }
  lua_pop(L, 1);
  return 0;
}

// The sprites of rich text: one texture and named groups of sprites on it, each sprite a sprite asset over that
// texture.
int SpriteAssetFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kSpriteAsset);
  OnlyKeys(L, 1, {"archive", "path", "id", "static", "texture", "groups"}, d.where, "a sprite asset");
  d.spriteId = static_cast<std::int32_t>(NumberField(L, 1, "id", 0));
  if (d.spriteId < 0) Fail(d.where, "a sprite asset's id is 0 or more (negative numbers are links)");
  lua_getfield(L, 1, "static");
  d.isStatic = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  d.texture = StringField(L, 1, "texture", d.where);
  lua_getfield(L, 1, "groups");
  if (!lua_istable(L, -1)) Fail(d.where, "a sprite asset needs its groups");
  const int groups = lua_gettop(L);
  for (lua_Integer g = 1; g <= static_cast<lua_Integer>(lua_rawlen(L, groups)); ++g) {
    lua_rawgeti(L, groups, g);
    const int at = lua_gettop(L);
    if (!lua_istable(L, at)) Fail(d.where, "a sprite group is a table");
    OnlyKeys(L, at, {"tag", "width", "size", "x_offset", "y_offset", "sprites"}, d.where, "a sprite group");
    SpriteGroupDecl group;
    group.tag = StringField(L, at, "tag", d.where);
    group.width = static_cast<float>(NumberField(L, at, "width", 1));
    group.size = static_cast<float>(NumberField(L, at, "size", 24));
    group.xOffset = static_cast<std::int32_t>(NumberField(L, at, "x_offset", 0));
    group.yOffset = static_cast<std::int32_t>(NumberField(L, at, "y_offset", 0));
    if (group.tag.empty()) Fail(d.where, "a sprite group needs a tag");
    // Negated comparisons refuse NaN along with zero and negative numbers.
    if (!(group.size > 0) || !(group.width > 0)) Fail(d.where, "sprite group " + group.tag + ": size and width above 0");
    lua_getfield(L, at, "sprites");
    if (!lua_istable(L, -1) || lua_rawlen(L, -1) == 0) Fail(d.where, "sprite group " + group.tag + " needs sprites");
    const int sprites = lua_gettop(L);
    for (lua_Integer i = 1; i <= static_cast<lua_Integer>(lua_rawlen(L, sprites)); ++i) {
      lua_rawgeti(L, sprites, i);
      SpriteEntryDecl entry;
      // The third sprite of a group gets 2. An `id` given for one sprite does not shift the
      // numbers of those after it, which still follow their own positions.
      entry.id = static_cast<std::int32_t>(i - 1);
      if (lua_type(L, -1) == LUA_TSTRING) {
        entry.sprite = lua_tostring(L, -1);
      } else if (lua_istable(L, -1)) {
        OnlyKeys(L, -1, {"sprite", "id", "name", "tag"}, d.where, "a sprite of group " + group.tag);
        entry.sprite = StringField(L, lua_gettop(L), "sprite", d.where);
        entry.id = static_cast<std::int32_t>(NumberField(L, lua_gettop(L), "id", entry.id));
        entry.name = StringField(L, lua_gettop(L), "name", d.where, false);
        entry.tag = StringField(L, lua_gettop(L), "tag", d.where, false);
      } else {
        Fail(d.where, "a sprite of group " + group.tag + " is a sprite's path or a table");
      }
      lua_pop(L, 1);
      // Filled in after either form has been read, so a sprite given as a bare path also ends up
      // with the group's tag as its name and tag.
      if (entry.name.empty()) entry.name = group.tag;
      if (entry.tag.empty()) entry.tag = group.tag;
      group.sprites.push_back(std::move(entry));
    }
    // Removes the list of sprites and the group's table, so that the list of groups is on top
    // again.
    lua_pop(L, 2);
    d.groups.push_back(std::move(group));
  }
  lua_pop(L, 1);
  if (d.groups.empty()) Fail(d.where, "a sprite asset needs at least one group");
  return 0;
}

// "ground" is a unit square on y = 0 facing up, u along x and v along z; "height_grid" the same square with the
// heights of `heights` at its (n + 1) x (n + 1) grid points.
const std::set<std::string> kPrimitives = {"cube",   "quad",        "cylinder", "cone",
                                           "sphere", "height_grid", "ground",   "vertices"};

// A mesh given vertex by vertex (what the animation baker writes): positions, normals, texture coordinates and
// colours for each vertex, and triangles of indices into them.
void ReadVertexLists(lua_State* L, Decl& d) {
  const std::pair<const char*, std::vector<float>*> lists[] = {{"vertices", &d.vertices}, {"normals", &d.normals},
                                                               {"uvs", &d.uvs},           {"colors", &d.colors},
                                                               {"triangles", &d.triangles}};
  for (const auto& [key, out] : lists) {
    lua_getfield(L, 1, key);
    // A list that is missing stays empty, and the checks below and VertexMesh take an empty list
    // as an attribute the mesh does not have.
    if (lua_istable(L, -1)) *out = Floats(L, lua_gettop(L));
    lua_pop(L, 1);
  }
  // The division rounds down, so a stray number shows up in the product: 10 numbers give n = 3 and
  // 9 is not 10.
  const std::size_t n = d.vertices.size() / 3;
  if (n == 0 || d.vertices.size() != n * 3) Fail(d.where, "a mesh of vertices needs three numbers a vertex");
  if ((!d.normals.empty() && d.normals.size() != n * 3) || (!d.uvs.empty() && d.uvs.size() != n * 2) ||
      (!d.colors.empty() && d.colors.size() != n * 4)) {
    Fail(d.where, "a mesh's normals, uvs and colours must match its vertices");
  }
  if (d.triangles.size() % 3 != 0) Fail(d.where, "a mesh's triangles need three indices each");
  // VertexMesh casts the indices without testing them again, so an index past the end has to be
  // stopped here. With 4 vertices the indices 0 to 3 pass.
  for (float i : d.triangles) {
    if (i < 0 || i >= static_cast<float>(n)) Fail(d.where, "a triangle index lies past the mesh's vertices");
  }
}

int MeshFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kMesh);
  d.primitive = StringField(L, 1, "primitive", d.where);
  if (!kPrimitives.contains(d.primitive)) Fail(d.where, "unknown primitive " + d.primitive);
  d.segments = static_cast<int>(NumberField(L, 1, "segments", 12));
  // Checked for every primitive, including those that have no use for segments, which the default
  // of 12 lets through.
  if (d.segments < 3 || d.segments > 256) Fail(d.where, "a round primitive needs 3 to 256 segments");
  lua_getfield(L, 1, "heights");
  if (lua_istable(L, -1)) d.heights = Floats(L, lua_gettop(L));
  lua_pop(L, 1);
  if (d.primitive == "vertices") ReadVertexLists(L, d);
  if (d.primitive == "height_grid") {
    // The root is rounded to a whole number and squared again to find counts that are no square: 9
    // heights give 3 and pass, while 10 also give 3 and fail.
    const auto side = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(d.heights.size()))));
    if (side < 2 || side * side != d.heights.size()) Fail(d.where, "a height grid needs a square of at least 2 x 2 heights");
  }
  return 0;
}

// The shaders the client registers at start-up, and those the game logic builds from the content's shader texts
// before it loads what draws with them; a material names one of them.
const std::set<std::string> kShaders = {"Lit/Diffuse", "Lit/Fade", "Unlit/Texture", "Unlit/Transparent", "Map/Fog",
                                        "Map/FogMask", "Map/BakedSkin", "Map/BakedRigid", "Battle/Card",
                                        "Battle/BakedFrames", "Map/TerritoryLine", "Map/TerritoryDotted",
                                        "Map/TerritoryFrame", "Map/MarchLine", "Map/Ground", "Skybox/Gradient",
                                        "Skybox/Panoramic", "RidoDevod/Background", "UxZuvoDar/Car",
                                        "UxZuvoDar/Parking", "Zevo/Bloom", "Zevo/Occlusion"};

int MaterialFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kMaterial);
  d.shader = StringField(L, 1, "shader", d.where, false);
  if (d.shader.empty()) d.shader = "Lit/Diffuse";
  if (!kShaders.contains(d.shader)) Fail(d.where, "unknown shader " + d.shader);
  d.from = ColorField(L, 1, "color", d.from);
  d.texture = StringField(L, 1, "texture", d.where, false);
  // textures = { _Name = "path" }, vectors = { _Name = {x, y, z, w} }: further properties of the material.
  lua_getfield(L, 1, "textures");
  if (lua_istable(L, -1)) {
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      // Both are tested to be texts before conversion, as a number key changed in place would
      // break the walk.
      if (lua_type(L, -2) != LUA_TSTRING || lua_type(L, -1) != LUA_TSTRING) Fail(d.where, "textures are names with paths");
      d.textures.emplace_back(lua_tostring(L, -2), lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    // Lua's walking order is not fixed, so the pairs are sorted by name to give the same material
    // on each run.
    std::sort(d.textures.begin(), d.textures.end());
  }
  lua_pop(L, 1);
  lua_getfield(L, 1, "vectors");
  if (lua_istable(L, -1)) {
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      if (lua_type(L, -2) != LUA_TSTRING || !lua_istable(L, -1)) Fail(d.where, "vectors are names with four numbers");
      auto v = Floats(L, lua_gettop(L));
      // Build reads four numbers from each vector, so a shorter list is filled with zeros here.
      v.resize(4, 0);
      d.vectors.emplace_back(lua_tostring(L, -2), std::move(v));
      lua_pop(L, 1);
    }
    std::sort(d.vectors.begin(), d.vectors.end());
  }
  lua_pop(L, 1);
  return 0;
}

// A configuration asset of a described type: its fields by name (numbers, booleans, texts, vectors, asset(path)
// references, lists and records of those).
int AssetFn(lua_State* L) {
  // Reached through the prelude's `asset`, which passes a table on to this function and turns a
  // text into a reference. The type and its fields are not looked up until Build, when the modules
  // that describe them have been loaded.
  Decl& d = NewAsset(L, Decl::Kind::kObject);
  d.typeName = StringField(L, 1, "type", d.where);
  lua_getfield(L, 1, "fields");
  if (lua_istable(L, -1)) {
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      if (lua_type(L, -2) != LUA_TSTRING) Fail(d.where, "an asset's fields are given by name");
      std::string name = lua_tostring(L, -2);
      d.values.push_back({std::move(name), ReadRaw(L, lua_gettop(L), d.where, 0)});
      lua_pop(L, 1);
    }
    // Compares the names alone, since Raw has no order of its own. A Lua table cannot hold the
    // same key twice, so there are no ties.
    std::sort(d.values.begin(), d.values.end(), [](const RawField& a, const RawField& b) { return a.name < b.name; });
  }
  lua_pop(L, 1);
  return 0;
}

int TemplateFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kTemplate);
  lua_getfield(L, 1, "root");
  if (!lua_istable(L, -1)) Fail(d.where, "a template needs a root node");
  // Parent -1 marks the root, and the recursion reads the rest of the tree from there.
  ReadNode(L, -1, -1, "", d, d.where);
  lua_pop(L, 1);
  return 0;
}

void RunSources(const Options& options, Content& content) {
  std::vector<fs::path> files;
  // Looks at the folder itself and not at those below it, so a Lua file in a subfolder does not
  // run as a source.
  for (const auto& entry : fs::directory_iterator(options.source)) {
    if (entry.path().extension() == ".lua") files.push_back(entry.path());
  }
  // A directory is listed in no set order. Sorting the names makes the run repeatable and lets an
  // earlier source prepare globals or modules for a later one, as the files share one Lua state.
  std::sort(files.begin(), files.end());
  // Owned by a smart pointer so that the exceptions thrown below still close the state.
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  lua_State* L = state.get();
  luaL_openlibs(L);
  const std::pair<const char*, lua_CFunction> helpers[] = {{"archive", &Guarded<ArchiveFn>},
                                                           {"versions", &Guarded<VersionsFn>},
                                                           {"text", &Guarded<TextFn>},
                                                           {"texture", &Guarded<TextureFn>},
                                                           {"sprite", &Guarded<SpriteFn>},
                                                           {"atlas", &Guarded<AtlasFn>},
                                                           {"mesh", &Guarded<MeshFn>},
                                                           {"cubemap", &Guarded<CubemapFn>},
                                                           {"material", &Guarded<MaterialFn>},
                                                           {"asset", &Guarded<AssetFn>},
                                                           {"sprite_asset", &Guarded<SpriteAssetFn>},
                                                           {"template", &Guarded<TemplateFn>},
                                                           {"module", &Guarded<ModuleFn>},
                                                           {"assemblies", &Guarded<AssembliesFn>},
                                                           {"image", &Guarded<ImageFn>},
                                                           {"filler", &Guarded<FillerFn>},
                                                           {"builtin", &Guarded<BuiltinFn>},
                                                           {"clip", &Guarded<ClipFn>}};
  for (const auto& [name, fn] : helpers) {
    // Binds the address of `content` to each function as its upvalue, where ContentOf finds it.
    // Lua does not own or copy the object.
    lua_pushlightuserdata(L, &content);
    lua_pushcclosure(L, fn, 1);
    lua_setglobal(L, name);
  }
  // Has to run after the functions are registered: the prelude keeps the packer's `asset` in a
  // local and then replaces the global with a wrapper around it.
  if (luaL_dostring(L, kPrelude) != LUA_OK) throw PackError(std::string("prelude: ") + lua_tostring(L, -1));
  lua_newtable(L);
  for (const auto& [key, value] : options.defines) {
    // The values reach the sources as texts, so --define count=3 gives "3" and a source that needs
    // a number has to convert it.
    lua_pushstring(L, value.c_str());
    lua_setfield(L, -2, key.c_str());
  }
  lua_setglobal(L, "define");
  for (const auto& file : files) {
    // The leading "@" tells Lua that the name is a file's, so messages show it as it is. Taken
    // relative to the parent folder, it starts with the name of the content folder.
    const std::string chunk = "@" + fs::relative(file, options.source.parent_path()).string();
    auto text = platform::ReadFileText(file);
    if (!text) throw PackError(file.string() + ": cannot be read");
    if (luaL_loadbuffer(L, text->data(), text->size(), chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      throw PackError(lua_tostring(L, -1));
    }
  }
}

// ---- checks and building ----

struct Built {
  // `decls` is complete before the first asset is built, whereas `objects` grows with the
  // building. A path in the first but not in the second is therefore declared and not built yet.
  // The pointers own nothing.
  std::map<std::string, platform::Object*> objects;  // by asset path
  std::map<std::string, const Decl*> decls;          // by asset path
};

// Whether one archive is the other or depends on it, directly or through others. With a depending
// on b and b on c, a reaches c but c does not reach a. `seen` must be empty for each new question,
// since it is left filled.
bool Reaches(const Content& content, const std::string& from, const std::string& to, std::set<std::string>& seen) {
  if (from == to) return true;
  // An archive met before has been searched already; this also ends a circle of dependencies.
  if (!seen.insert(from).second) return false;
  const auto it = content.archives.find(from);
  if (it == content.archives.end()) return false;
  for (const auto& d : it->second.depends) {
    if (Reaches(content, d, to, seen)) return true;
  }
  return false;
}

// Guards a reference in two steps: the asset has to be declared, and its archive has to be the
// referring asset's own or one it depends on. It does not ask whether the asset has been built.
void CheckReachable(const Content& content, const Built& built, const Decl& from, const std::string& path,
                    const std::string& what) {
  const auto it = built.decls.find(path);
  if (it == built.decls.end()) Fail(from.where, "dangling reference to " + what + " \"" + path + "\"");
  std::set<std::string> seen;
  if (!Reaches(content, from.archive, it->second->archive, seen)) {
    Fail(from.where, "\"" + path + "\" is in archive " + it->second->archive + ", which " + from.archive +
                         " does not depend on");
  }
}

// Turns a source value into a template value once the nodes and assets it may name are known.
// Lists and records are resolved entry by entry, so a bad reference deep inside one fails in the
// same way as one at the top.
platform::TemplateValue Resolve(const Raw& raw, const Decl& decl, const Content& content, const Built& built) {
  platform::TemplateValue v;
  switch (raw.kind) {
    case Raw::Kind::kBool: v.plain = raw.b; break;
    case Raw::Kind::kInt: v.plain = raw.i; break;
    case Raw::Kind::kNumber: v.plain = raw.d; break;
    case Raw::Kind::kString: v.plain = raw.s; break;
    case Raw::Kind::kVector: {
      // Padded on a copy so that the four numbers can be read whatever was given. The colour case
      // asks raw.v for the length, because the copy has four entries in any case and a missing
      // alpha must become 1 and not 0.
      auto f = raw.v;
      f.resize(4, 0);
      if (raw.s == "vec2") v.plain = platform::Vector2(f[0], f[1]);
      else if (raw.s == "vec3") v.plain = platform::Vector3(f[0], f[1], f[2]);
      else if (raw.s == "vec4") v.plain = platform::Vector4(f[0], f[1], f[2], f[3]);
      else if (raw.s == "color") v.plain = platform::Color(f[0], f[1], f[2], raw.v.size() > 3 ? f[3] : 1.0f);
      else Fail(decl.where, "unknown vector kind " + raw.s);
      break;
    }
    case Raw::Kind::kRef: {
      v.kind = platform::TemplateValue::Kind::kNode;
      // "." stands for the root, whose path is empty.
      const std::string path = raw.s == "." ? std::string() : raw.s;
      const auto it = std::find(decl.nodePaths.begin(), decl.nodePaths.end(), path);
      if (it == decl.nodePaths.end()) Fail(decl.where, "dangling reference to node \"" + raw.s + "\"");
      v.node = static_cast<std::int32_t>(it - decl.nodePaths.begin());
      // Stays -1 when the reference means the scene object and not one of its components.
      v.component = -1;
      if (!raw.component.empty()) {
        const auto& node = decl.nodes[static_cast<std::size_t>(v.node)];
        // Number 0 is the node's transform under either name, so the declared components count
        // from 1: the second one in the list gets 2.
        if (raw.component == "platform::Transform" || raw.component == "platform::UiRect") {
          v.component = 0;
        } else {
          for (std::size_t c = 0; c < node.components.size(); ++c) {
            // The first component of the type is taken when a node has several.
            if (node.components[c].type == raw.component) {
              v.component = static_cast<std::int32_t>(c + 1);
              break;
            }
          }
          if (v.component < 0) Fail(decl.where, "node \"" + raw.s + "\" has no " + raw.component);
        }
      }
      break;
    }
    case Raw::Kind::kAsset:
      // Stores the path and not the object, so the named asset may still be unbuilt at this point.
      CheckReachable(content, built, decl, raw.s, "asset");
      v.kind = platform::TemplateValue::Kind::kAsset;
      v.assetPath = raw.s;
      break;
    case Raw::Kind::kList:
      v.kind = platform::TemplateValue::Kind::kList;
      for (const auto& e : raw.list) v.list.push_back(Resolve(e, decl, content, built));
      break;
    case Raw::Kind::kRecord:
      v.kind = platform::TemplateValue::Kind::kRecord;
      v.names = raw.names;
      for (const auto& e : raw.list) v.list.push_back(Resolve(e, decl, content, built));
      break;
  }
  return v;
}

// A field value of a configuration asset: plain values, lists, records, and asset references as the ids of assets
// built already.
platform::Value ConfigValue(const Raw& raw, const Decl& decl, const Content& content, const Built& built) {
  switch (raw.kind) {
    case Raw::Kind::kAsset: {
      CheckReachable(content, built, decl, raw.s, "asset");
      // Unlike a template, a configuration asset stores the id of a finished object. Sprites,
      // atlases, sprite assets and clips are built after this kind, so naming one fails here, as
      // does a circle of configuration assets.
      const auto it = built.objects.find(raw.s);
      if (it == built.objects.end()) Fail(decl.where, "\"" + raw.s + "\" cannot be named here");
      return platform::Value(it->second->Id());
    }
    case Raw::Kind::kList: {
      platform::ValueList list;
      for (const Raw& e : raw.list) list.push_back(ConfigValue(e, decl, content, built));
      return list;
    }
    case Raw::Kind::kRecord: {
      platform::ValueMap record;
      for (std::size_t i = 0; i < raw.list.size(); ++i) {
        record.entries.emplace_back(raw.names[i], ConfigValue(raw.list[i], decl, content, built));
      }
      return record;
    }
    case Raw::Kind::kRef:
      Fail(decl.where, "a configuration asset cannot name a node");
    default:
      // Booleans, numbers, texts and vectors have no reference in them, so Resolve puts them into
      // `plain`.
      return Resolve(raw, decl, content, built).plain;
  }
}

// The configuration assets that `raw` names.
void CollectAssetPaths(const Raw& raw, std::vector<std::string>& out) {
  // Adds the path of an asset of any kind, in order and with repeats; BuildConfigAssets picks out
  // the kinds it cares about. `list` is empty except in lists and records, so the loop needs no
  // test of the kind.
  if (raw.kind == Raw::Kind::kAsset) out.push_back(raw.s);
  for (const Raw& e : raw.list) CollectAssetPaths(e, out);
}

// The blend of a ground piece: `color` in the corners of the mask, `to` elsewhere, bit 1 the corner at (0, 0), 2 at
// (1, 0), 4 at (0, 1) and 8 at (1, 1) in texture space. The corners' weights are interpolated across the square and
// sharpened, so that neighbouring pieces meet in one soft border.
platform::Color32 CornerMaskPixel(const Decl& d, int x, int y) {
  // Samples at the pixel's centre: in a texture 16 wide, x = 0 lies at u = 0.03125 and x = 15 at
  // 0.96875.
  const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(d.width);
  const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(d.height);
  const auto bit = [&](int b) { return (d.mask & b) ? 1.0f : 0.0f; };
  // Interpolates along u on the lower and upper edge and then along v between them. With mask 3,
  // the two lower corners, bottom is 1 and top is 0, so the weight is 1 - v and the border runs
  // across the middle.
  const float bottom = bit(1) + (bit(2) - bit(1)) * u;
  const float top = bit(4) + (bit(8) - bit(4)) * u;
  const float weight = bottom + (top - bottom) * v;
  // Weights up to 0.3 show `to` alone and those from 0.7 `color` alone. With mask 1 the centre has
  // the weight 0.25, so t is 0 and the pixel is pure `to`.
  const float t = std::clamp((weight - 0.3f) / 0.4f, 0.0f, 1.0f);
  // Smooths the two ends of the ramp; 0, 0.5 and 1 stay where they are.
  const float w = t * t * (3 - 2 * t);
  // A small hash of the pixel and the seed: the same speckle on every build.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ d.seed * 83492791u;
  // Unsigned arithmetic wraps by definition, so the result does not differ between machines.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // A speckle of 8 takes the remainder by 17 and subtracts 8, giving whole steps from -8 to 8. A
  // speckle of 0 leaves the colour alone.
  const float noise = d.speckle > 0 ? static_cast<float>(static_cast<int>(h % static_cast<std::uint32_t>(2 * d.speckle + 1)) - d.speckle) : 0.0f;
  // The same noise goes onto the three channels, so it alters the brightness. Clamping before the
  // 0.5 for rounding is added keeps the sum at 255.5 or less, which still fits a byte.
  auto mix = [w, noise](std::uint8_t base, std::uint8_t over) {
    const float c = static_cast<float>(base) + (static_cast<float>(over) - static_cast<float>(base)) * w + noise;
    return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 255.0f) + 0.5f);
  };
  return {mix(d.to.r, d.from.r), mix(d.to.g, d.from.g), mix(d.to.b, d.from.b), 255};
}

// A square of side 1 centred on the origin, on y = 0 or at the given heights, facing up.
platform::Mesh& VertexMesh(const Decl& d) {
  // Relies on the lengths and indices that ReadVertexLists has checked, and reads the flat lists
  // without testing them again.
  platform::Mesh& mesh = platform::Mesh::Create(d.path);
  const std::size_t n = d.vertices.size() / 3;
  std::vector<platform::Vector3> positions(n);
  // An attribute the source left out keeps the length 0 here, and that emptiness then guards the
  // copying in the loop.
  std::vector<platform::Vector3> normals(d.normals.empty() ? 0 : n);
  std::vector<platform::Vector2> uvs(d.uvs.empty() ? 0 : n);
  std::vector<platform::Color32> colors(d.colors.empty() ? 0 : n);
  for (std::size_t i = 0; i < n; ++i) {
    positions[i] = {d.vertices[i * 3], d.vertices[i * 3 + 1], d.vertices[i * 3 + 2]};
    if (!normals.empty()) normals[i] = {d.normals[i * 3], d.normals[i * 3 + 1], d.normals[i * 3 + 2]};
    if (!uvs.empty()) uvs[i] = {d.uvs[i * 2], d.uvs[i * 2 + 1]};
    if (!colors.empty()) {
      // Colours are limited to a byte's range here, as ReadVertexLists checks their count but not
      // their values.
      auto channel = [&](std::size_t k) { return static_cast<std::uint8_t>(std::clamp(d.colors[i * 4 + k], 0.0f, 255.0f)); };
      colors[i] = {channel(0), channel(1), channel(2), channel(3)};
    }
  }
  std::vector<std::uint32_t> triangles;
  for (float index : d.triangles) triangles.push_back(static_cast<std::uint32_t>(index));
  mesh.SetVertices(std::move(positions));
  mesh.SetNormals(std::move(normals));
  mesh.SetUvs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
  // Comes after the positions and triangles have been set, since the normals are worked out from
  // them.
  if (d.normals.empty()) mesh.RecalculateNormals();
  mesh.SetPath(d.path);
  return mesh;
}

platform::Mesh& GroundGrid(const std::vector<float>& heights) {
  // Without heights the grid has 2 x 2 points, which is one flat square. With 9 heights side is 3
  // and n is 2, so the points lie at -0.5, 0 and 0.5.
  const int side = heights.empty() ? 2 : static_cast<int>(std::lround(std::sqrt(static_cast<double>(heights.size()))));
  const int n = side - 1;
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uvs;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      const float v = static_cast<float>(j) / static_cast<float>(n);
      // x runs fastest: with a side of 3 the height at index 5 belongs to i = 2, j = 1.
      const float h = heights.empty() ? 0.0f : heights[static_cast<std::size_t>(i + j * side)];
      vertices.emplace_back(u - 0.5f, h, v - 0.5f);
      uvs.emplace_back(u, v);
    }
  }
  std::vector<std::uint32_t> triangles;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // The cell's corners are a, b one step along x, c one step along z and e across from a. With
      // a side of 3, the cell i = 1, j = 0 has 1, 2, 4 and 5 and yields the triangles 2, 1, 4 and
      // 2, 4, 5.
      const auto a = static_cast<std::uint32_t>(i + j * side);
      const std::uint32_t b = a + 1;
      const auto c = static_cast<std::uint32_t>(a + static_cast<std::uint32_t>(side));
      const std::uint32_t e = c + 1;
      // Clockwise seen from above, as the cube's top face.
      triangles.insert(triangles.end(), {b, a, c, b, c, e});
    }
  }
  platform::Mesh& mesh = platform::Mesh::Create("Ground");
  mesh.SetVertices(std::move(vertices));
  mesh.SetUvs(std::move(uvs));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
  return mesh;
}

// The pixels of a cube map's face, from its texture or its file, checked square and within the size a face may have.
platform::Texture& CubeFace(const Decl& d, const CubeFaceDecl& face, const Content& content, const Built& built) {
  const std::string name = face.file.empty() ? "\"" + face.texture + "\"" : "the file \"" + face.file + "\"";
  platform::Texture* texture = nullptr;
  if (face.file.empty()) {
    // Looks for the declaration first, to tell a path that does not exist from one that names
    // something other than a texture. The archive is not checked, since the pixels are copied.
    if (!built.decls.contains(face.texture)) Fail(d.where, "dangling reference to texture " + name);
    const auto it = built.objects.find(face.texture);
    texture = it == built.objects.end() ? nullptr : dynamic_cast<platform::Texture*>(it->second);
    // A cube map can pass the cast to a texture, so it is refused by a cast of its own.
    if (!texture || dynamic_cast<platform::Cubemap*>(texture)) Fail(d.where, name + " is not a texture");
  } else {
    const auto bytes = platform::ReadFileBytes(ContentFile(content, face.file, d.where));
    if (!bytes) Fail(d.where, name + " cannot be read");
    // Starts at 1 x 1, and the size is read after LoadImage has filled in the picture.
    texture = &platform::Texture::Create(1, 1);
    if (!texture->LoadImage(*bytes)) Fail(d.where, name + " is not a PNG or JPEG picture");
  }
  if (texture->Width() != texture->Height()) Fail(d.where, "the cube map's face " + name + " is not square");
  if (texture->Width() > platform::Cubemap::kMaxSize) {
    Fail(d.where, "the cube map's face " + name + " is larger than " + std::to_string(platform::Cubemap::kMaxSize));
  }
  return *texture;
}

// Makes the object for one declaration, and the caller enters it in built.objects. Kinds that need
// the named object itself find it there, so it must have been built earlier; templates need just
// the declaration.
platform::Object& Build(const Decl& d, const Content& content, Built& built) {
  switch (d.kind) {
    case Decl::Kind::kText: {
      auto& text = platform::AssetStore::Make<platform::TextAsset>(d.path);
      // The filler's bytes are generated here, and the declaration carries the size and seed
      // alone.
      if (d.fillerSize >= 0) {
        const std::string bytes = FillerBytes(d.fillerSize, d.fillerSeed);
        text.bytes.assign(bytes.begin(), bytes.end());
      } else {
        text.bytes.assign(d.text.begin(), d.text.end());
      }
      return text;
    }
    case Decl::Kind::kTexture: {
      auto& texture = platform::MakeAsset<platform::Texture>(d.path, d.width, d.height);
      for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
          platform::Color32 c = d.from;
          // The squares are 4 pixels wide: (5, 0) gives 1 + 0, which is odd, and shows `to`, while
          // (5, 5) gives 2 and keeps `color`.
          if (d.pattern == "checker" && ((x / 4 + y / 4) % 2 == 1)) c = d.to;
          if (d.pattern == "corner_mask") c = CornerMaskPixel(d, x, y);
          if (d.pattern == "pixels") c = d.pixels[static_cast<std::size_t>(x + y * d.width)];
          if (d.pattern == "gradient") {
            // Divided by height - 1 so that the last row is exactly `to`: with 16 rows, y = 15
            // gives 1. A single row would divide by zero and keeps `color` instead.
            const float t = d.height > 1 ? static_cast<float>(y) / static_cast<float>(d.height - 1) : 0.0f;
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
              return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t + 0.5f);
            };
            c = platform::Color32{mix(d.from.r, d.to.r), mix(d.from.g, d.to.g), mix(d.from.b, d.to.b), mix(d.from.a, d.to.a)};
          }
          texture.SetPixel(x, y, c);
        }
      }
      return texture;
    }
    case Decl::Kind::kCubemap: {
      std::vector<platform::Texture*> faces;
      // The six faces are fetched and checked before the cube map is made; the first one's size
      // then sets the size for the others.
      for (const CubeFaceDecl& face : d.faces) faces.push_back(&CubeFace(d, face, content, built));
      const int size = faces.front()->Width();
      for (const platform::Texture* face : faces) {
        if (face->Width() != size) Fail(d.where, "the cube map's faces are not all of one size");
      }
      auto& cube = platform::Cubemap::Create(size, d.path);
      cube.SetPath(d.path);
      cube.SetFilter(d.pointFilter ? platform::FilterMode::kPoint : platform::FilterMode::kBilinear);
      for (int i = 0; i < platform::Cubemap::kFaceCount; ++i) {
        cube.SetPixels(faces[static_cast<std::size_t>(i)]->Pixels(), static_cast<platform::CubemapFace>(i));
      }
      return cube;
    }
    case Decl::Kind::kSprite: {
      // A late-bound sprite names its atlas by tag alone: the atlas comes from wherever the client finds it.
      if (!d.atlasTag.empty()) return platform::Sprite::CreateLateBound(d.atlasTag, d.spriteName, d.path);
      CheckReachable(content, built, d, d.texture, "texture");
      // Textures are built before sprites, so at() finds the one CheckReachable has just
      // confirmed. The cast refuses a path that names another kind of asset.
      auto* texture = dynamic_cast<platform::Texture*>(built.objects.at(d.texture));
      if (!texture) Fail(d.where, "\"" + d.texture + "\" is not a texture");
      const platform::Rect whole{0, 0, float(texture->Width()), float(texture->Height())};
      const platform::Rect area = d.area.value_or(whole);
      // The rect may touch the texture's edge: on a texture 64 wide, x = 32 with a width of 32
      // passes and a width of 33 fails.
      if (area.x < 0 || area.y < 0 || area.xMax() > whole.width || area.yMax() > whole.height) {
        Fail(d.where, "the sprite's rect lies outside its texture");
      }
      auto& sprite = platform::Sprite::Create(*texture, area, d.pivot);
      sprite.SetPath(d.path);
      return sprite;
    }
    case Decl::Kind::kAtlas: {
      CheckReachable(content, built, d, d.texture, "texture");
      auto* texture = dynamic_cast<platform::Texture*>(built.objects.at(d.texture));
      if (!texture) Fail(d.where, "\"" + d.texture + "\" is not a texture");
      std::vector<platform::Handle<platform::Sprite>> sprites;
      for (const std::string& member : d.members) {
        CheckReachable(content, built, d, member, "sprite");
        auto* sprite = dynamic_cast<platform::Sprite*>(built.objects.at(member));
        // Compares the texture objects themselves, so a sprite on another texture is refused even
        // if the pictures are alike.
        if (!sprite || sprite->GetTexture() != texture) {
          Fail(d.where, "\"" + member + "\" is not a sprite of " + d.texture);
        }
        sprites.emplace_back(sprite);
      }
      return platform::SpriteAtlas::FromSprites(d.path, *texture, std::move(sprites));
    }
    case Decl::Kind::kSpriteAsset: {
      CheckReachable(content, built, d, d.texture, "texture");
      auto* texture = dynamic_cast<platform::Texture*>(built.objects.at(d.texture));
      if (!texture) Fail(d.where, "\"" + d.texture + "\" is not a texture");
      auto& asset = platform::AssetStore::Make<HRX::UI::HRXSpriteAsset>(d.path);
      asset.SpriteId = d.spriteId;
      asset.IsStatic = d.isStatic;
      asset.TexSource = texture;
      for (const SpriteGroupDecl& g : d.groups) {
        HRX::UI::SpriteInforGroup group;
        group.Tag = g.tag;
        group.Width = g.width;
        group.Size = g.size;
        group.XOffset = g.xOffset;
        group.YOffset = g.yOffset;
        for (const SpriteEntryDecl& e : g.sprites) {
          // The sprite has to be reachable as well as the texture, because the entry refers to the
          // sprite itself besides its copied numbers.
          CheckReachable(content, built, d, e.sprite, "sprite");
          auto* sprite = dynamic_cast<platform::Sprite*>(built.objects.at(e.sprite));
          if (!sprite) Fail(d.where, "\"" + e.sprite + "\" is not a sprite");
          if (sprite->GetTexture() != texture) Fail(d.where, "sprite \"" + e.sprite + "\" is not on " + d.texture);
          HRX::UI::SpriteInfor info;
          info.Id = e.id;
          info.Name = e.name;
          // Pivot, area and texture coordinates are taken from the built sprite and not from its
          // declaration, so a sprite declared without a rect gives the whole texture here.
          info.Pivot = sprite->Pivot();
          info.Rect = sprite->Area();
          info.Sprite = sprite;
          info.Tag = e.tag;
          // Corners in the order a quad's are written: lower left, lower right, upper right, upper left.
          const platform::Rect uv = sprite->UvRect();
          info.Uv = {platform::Vector2{uv.x, uv.y}, platform::Vector2{uv.xMax(), uv.y},
                     platform::Vector2{uv.xMax(), uv.yMax()}, platform::Vector2{uv.x, uv.yMax()}};
          group.ListSpriteInfor.push_back(std::move(info));
        }
        asset.ListSpriteGroup.push_back(std::move(group));
      }
      return asset;
    }
    case Decl::Kind::kMesh: {
      // The two share one builder: "ground" without heights comes out flat.
      if (d.primitive == "ground" || d.primitive == "height_grid") {
        platform::Mesh& grid = GroundGrid(d.heights);
        grid.SetPath(d.path);
        return grid;
      }
      if (d.primitive == "vertices") return VertexMesh(d);
      // The sphere is the last branch and takes any name left over. kPrimitives keeps unknown
      // names away, so a name added there without a branch here would become a sphere.
      platform::Mesh& mesh = d.primitive == "cube"       ? platform::Mesh::Cube()
                             : d.primitive == "quad"     ? platform::Mesh::Quad()
                             : d.primitive == "cylinder" ? platform::Mesh::Cylinder(d.segments)
                             : d.primitive == "cone"     ? platform::Mesh::Cone(d.segments)
                                                         : platform::Mesh::Sphere(d.segments);
      mesh.SetPath(d.path);
      return mesh;
    }
    case Decl::Kind::kMaterial: {
      // The archive keeps the shader by name and the client draws with its own shader of that name; a stand-in of
      // the name is enough here, so packing needs no display.
      auto& shader = platform::MakeAsset<platform::Shader>(d.shader);
      shader.SetName(d.shader);
      auto& material = platform::Material::Create(shader);
      material.SetColor(platform::ToColor(d.from));
      // The main texture is optional; a material without one keeps its colour alone.
      if (!d.texture.empty()) {
        CheckReachable(content, built, d, d.texture, "texture");
        auto* texture = dynamic_cast<platform::Texture*>(built.objects.at(d.texture));
        if (!texture) Fail(d.where, "\"" + d.texture + "\" is not a texture");
        material.SetMainTexture(texture);
      }
      for (const auto& [property, path] : d.textures) {
        CheckReachable(content, built, d, path, "texture");
        auto* texture = dynamic_cast<platform::Texture*>(built.objects.at(path));
        if (!texture) Fail(d.where, "\"" + path + "\" is not a texture");
        material.SetTexture(property, texture);
      }
      // The four numbers exist because MaterialFn has brought each vector to that length.
      for (const auto& [property, v] : d.vectors) material.SetVector(property, {v[0], v[1], v[2], v[3]});
      material.SetPath(d.path);
      return material;
    }
    case Decl::Kind::kClip: {
      const std::vector<float> samples = hrx::packer::SynthesizeClip(d.clip);
      auto& clip = platform::AudioClip::Create(d.path, static_cast<int>(samples.size()), 1, d.clip.rate);
      // A very short clip can round to no samples at all: 0.00001 seconds at 22050 a second is
      // 0.22, which gives 0.
      if (!samples.empty()) clip.SetData(samples, 0);
      return clip;
    }
    case Decl::Kind::kObject: {
      // The type is looked up by name, needs a way to create an object, and must be a kind that
      // the archive format knows.
      const platform::TypeInfo* type = platform::TypeRegistry::Find(d.typeName);
      if (!type || !type->create || !platform::IsAssetKind(d.typeName)) {
        Fail(d.where, "\"" + d.typeName + "\" is not an asset type the archives can hold");
      }
      std::unique_ptr<platform::Object> made = type->create();
      // Ownership stays with `made` until the cast has succeeded, so a failure still frees the
      // object. After the release the new unique_ptr below takes it over.
      auto* asset = dynamic_cast<platform::Asset*>(made.get());
      if (!asset) Fail(d.where, "\"" + d.typeName + "\" is not an asset type the archives can hold");
      made.release();
      platform::Asset& adopted = platform::AssetStore::Adopt(std::unique_ptr<platform::Asset>(asset), d.path);
      for (const RawField& raw : d.values) {
        const platform::FieldInfo* field = type->FindField(raw.name);
        if (!field || !field->set) Fail(d.where, d.typeName + " has no field " + raw.name);
        // Tested ahead of the setter, so that a list given to a single field is reported as such.
        if (raw.value.kind == Raw::Kind::kList && field->kind != platform::FieldKind::kList) {
          Fail(d.where, d.typeName + " has no list field " + raw.name);
        }
        try {
          // A setter that refuses a value raises a platform::Error, which knows neither the field
          // nor the source line; both are added here.
          field->set(&adopted, ConfigValue(raw.value, d, content, built));
        } catch (const platform::Error& e) {
          Fail(d.where, "field " + raw.name + ": " + e.what());
        }
      }
      return adopted;
    }
    case Decl::Kind::kTemplate: {
      // Works on a copy, as the declaration is constant. The fields are added in the sorted order
      // in which ReadNode left them.
      auto nodes = d.nodes;
      for (std::size_t n = 0; n < nodes.size(); ++n) {
        for (std::size_t c = 0; c < nodes[n].components.size(); ++c) {
          for (const auto& field : d.fields[n][c]) {
            nodes[n].components[c].fields.push_back({field.name, Resolve(field.value, d, content, built)});
          }
        }
      }
      auto& made = platform::AssetStore::Make<platform::Template>(d.path);
      try {
        made.SetNodes(std::move(nodes));
      } catch (const platform::FormatError& e) {
        Fail(d.where, e.what());
      }
      return made;
    }
  }
  // Reached just by a kind without a case above; a function that returns a reference has nothing
  // else to return then.
  Fail(d.where, "unknown asset kind");
}

// What Pack gathers for one location while it writes the archives. The manifest need not lie in
// the folder: "main" puts its archives in the dynamic folder and its manifest below cdn/dlc.
struct Group {
  std::string folder;     // under the output folder
  std::string manifest;   // manifest file, relative to the output folder
  AB::BundleDatas datas;
};

// WriteFileAtomic reports a failure by its result alone; this turns it into an error that names
// the file.
void WriteBytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
  if (!platform::WriteFileAtomic(file, bytes)) throw PackError(file.string() + ": cannot be written");
}

// The module list and the metadata images, in the read-only data folder.
void WriteLogicFiles(const Options& options, const Content& content) {
  // Without a module list there is nothing to write, and an image would have no use, so a declared
  // one is reported.
  if (!content.list) {
    if (!content.images.empty()) Fail(content.images.begin()->second.where, "an image without a module list");
    return;
  }
  // These names could not be checked in AssembliesFn, because modules and images may be declared
  // after the list.
  for (const auto& path : content.list->assemblies) {
    if (!content.modulePaths.contains(path)) Fail(content.listWhere, "the module list names " + path + ", no module");
  }
  for (const auto& name : content.list->images) {
    if (!content.images.contains(name)) Fail(content.listWhere, "the module list names the unknown image " + name);
  }
  WriteBytes(options.out / "data" / Launch::kAssemblyListFile, content.list->Serialize());
  // Goes through the declared images and not the listed ones, so an image that the list leaves out
  // is written too.
  for (const auto& [name, image] : content.images) {
    if (options.libraries.empty()) Fail(image.where, "images need the packer's --libraries folder");
    auto library = platform::ReadFileBytes(options.libraries / image.library);
    if (!library) Fail(image.where, "the library " + (options.libraries / image.library).string() + " cannot be read");
    const auto offered = ReadElfSymbols(*library, image.library).defined;
    std::set<std::string> used;
    for (const auto& module : image.modules) {
      // Keeps the names that a module needs and the library defines. If the modules need Foo and
      // Bar and the library defines Foo and Baz, the image holds Foo. The set drops repeats and
      // puts the names in order.
      for (const auto& symbol : ReadElfSymbols(content.moduleFiles.at(module), module).undefined) {
        if (offered.contains(symbol)) used.insert(symbol);
      }
    }
    const platform::MetadataImage out{image.library, {used.begin(), used.end()}};
    WriteBytes(options.out / "data" / (name + std::string(Launch::kMetadataImageExtension)), out.Serialize());
  }
}

// Configuration assets, each after the configuration assets it names (a skill timeline after its act sets); a cycle
// stops the packer at the first asset of it.
void BuildConfigAssets(const Content& content, Built& built) {
  std::vector<const Decl*> waiting;
  for (const auto& d : content.assets) {
    if (d.kind == Decl::Kind::kObject) waiting.push_back(&d);
  }
  while (!waiting.empty()) {
    // Picks the first waiting asset, in the order of declaration, that names no unbuilt
    // configuration asset.
    const auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const Decl* d) {
      std::vector<std::string> named;
      for (const RawField& raw : d->values) CollectAssetPaths(raw.value, named);
      return std::all_of(named.begin(), named.end(), [&](const std::string& path) {
        const auto decl = built.decls.find(path);
        // An undeclared path does not hold the asset back, so that Build gets to report the
        // dangling reference. Other kinds do not count here.
        return decl == built.decls.end() || decl->second->kind != Decl::Kind::kObject || built.objects.contains(path);
      });
    });
    // If none is ready, the first one is tried anyway. It names an unbuilt configuration asset, so
    // its Build fails, and the loop cannot go on for ever.
    const Decl* next = ready == waiting.end() ? waiting.front() : *ready;
    // A template that a configuration asset names (an element factory's templates) is built first; it may name the
    // assets built so far.
    std::vector<std::string> named;
    for (const RawField& raw : next->values) CollectAssetPaths(raw.value, named);
    for (const std::string& path : named) {
      const auto decl = built.decls.find(path);
      // An earlier configuration asset may have named the same template, in which case it is built
      // already.
      if (decl != built.decls.end() && decl->second->kind == Decl::Kind::kTemplate && !built.objects.contains(path)) {
        built.objects[path] = &Build(*decl->second, content, built);
      }
    }
    built.objects[next->path] = &Build(*next, content, built);
    // Searched for again by its pointer, because `ready` may be the end of the list.
    waiting.erase(std::find(waiting.begin(), waiting.end(), next));
  }
}

}  // namespace

// Runs the whole job in a fixed order: sources, logic files, checks, building, archives and then
// the manifests, which need the hashes and sizes of the finished archives. An exception ends it at
// that point.
void Pack(const Options& options) {
  Content content;
  content.options = &options;
  // The private copies of the logic modules the packer maps.
  std::filesystem::create_directories(options.out / "packer");
  // Replaces the permissions even if the folder exists from an earlier run, leaving access to the
  // owner alone.
  std::filesystem::permissions(options.out / "packer", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  // Has to be set before RunSources, as module{} loads modules while the sources run.
  platform::Paths::SetPersistentData(options.out / "packer");
  RunSources(options, content);
  WriteLogicFiles(options, content);

  // Possible just now, when the sources have run and an archive may have been declared after the
  // one that depends on it.
  for (const auto& [name, archive] : content.archives) {
    for (const auto& d : archive.depends) {
      if (!content.archives.contains(d)) Fail(archive.where, "archive " + name + " depends on the unknown archive " + d);
    }
  }
  Built built;
  for (const auto& d : content.assets) {
    if (!content.archives.contains(d.archive)) Fail(d.where, "unknown archive " + d.archive);
    // A reference gives a path without an archive, so a path has to be unique over all archives
    // and not just within its own.
    if (built.decls.contains(d.path)) Fail(d.where, "the asset path " + d.path + " is used twice");
    built.decls[d.path] = &d;
  }
  // Textures before the sprites and cube maps over them; templates last, when every asset they may name exists.
  const Decl::Kind order[] = {Decl::Kind::kTexture,     Decl::Kind::kCubemap, Decl::Kind::kText,    Decl::Kind::kMesh,
                              Decl::Kind::kMaterial,    Decl::Kind::kObject,  Decl::Kind::kSprite,  Decl::Kind::kAtlas,
                              Decl::Kind::kSpriteAsset, Decl::Kind::kClip,    Decl::Kind::kTemplate};
  // The list must hold every kind that the sources can declare, because the archives below fetch
  // each asset with at(), which throws for one that was not built.
  for (auto kind : order) {
    // Configuration assets may name each other, so their order cannot come from the order of
    // declaration and they get a pass of their own.
    if (kind == Decl::Kind::kObject) {
      BuildConfigAssets(content, built);
      continue;
    }
    for (const auto& d : content.assets) {
      // Skips the templates that BuildConfigAssets has built ahead of their turn.
      if (d.kind == kind && !built.objects.contains(d.path)) built.objects[d.path] = &Build(d, content, built);
    }
  }

  const auto& v = content.versions;
  // Shared by "main" and "dynamic", which differ in their manifests. Archive names are unique
  // across locations, so their files do not overwrite each other.
  const std::string dynamicFolder = "cdn/dynamic/android/" + v.at("dynamic") + "/DynamicLoadAssetBundles";
  std::map<std::string, Group> groups = {
      {"pack", {"data/AssetBundles", "data/AssetBundles/AssetBundles_size", {}}},
      {"main", {dynamicFolder, "cdn/dlc/android/" + v.at("res") + "/AssetBundles/AssetBundles_size", {}}},
      {"dynamic", {dynamicFolder, dynamicFolder + "/DynamicLoadAssetBundles_size", {}}},
      {"configcode",
       {"cdn/ConfigCodeDynamic/android/" + v.at("configcode") + "/ConfigCodeDynamicLoadAssetBundles",
        "cdn/ConfigCodeDynamic/android/" + v.at("configcode") +
            "/ConfigCodeDynamicLoadAssetBundles/ConfigCodeDynamicLoadAssetBundles_size",
        {}}},
      {"randommap",
       {"cdn/dynamicMap/android/" + v.at("randommap") + "/DynamicRandomMapLoadAssetBundles",
        "cdn/dynamicMap/android/" + v.at("randommap") +
            "/DynamicRandomMapLoadAssetBundles/DynamicRandomMapLoadAssetBundles_size",
        {}}},
  };
  std::map<std::string, std::string> packageManifests;  // offline package name to its manifest text
  std::map<std::string, std::vector<std::string>> streaming;  // streaming archives and what they depend on
  // An archive goes one of three ways: streaming, offline or one of the groups. Its assets are
  // added in the order of declaration and the archives follow in name order, so the same sources
  // give the same sequence.
  for (const auto& [name, archive] : content.archives) {
    platform::ArchiveWriter writer(name);
    for (const auto& d : archive.depends) writer.AddDependency(d);
    if (archive.location == "streaming") {
      // Into the app's streaming-assets folder, listed by the manifest written beside them.
      for (const auto& d : content.assets) {
        if (d.archive == name) writer.Add(*built.objects.at(d.path), d.path);
      }
      WriteBytes(options.out / "data" / "StreamingAssets" / name, writer.Finish());
      // Collected here, as the streaming manifest can be worked out just when all streaming
      // archives are known.
      streaming[name] = archive.depends;
      continue;
    }
    if (archive.location == "offline") {
      // Offline packages ship in the read-only data folder beside their manifest; no bundle manifest names them.
      for (const auto& d : content.assets) {
        if (d.archive == name) writer.Add(*built.objects.at(d.path), d.path);
      }
      WriteBytes(options.out / "data" / "Packages" / archive.package / name, writer.Finish());
      // One archive name a line, in name order, since the archives are walked in that order.
      packageManifests[archive.package] += name + "\n";
      continue;
    }
    Group& group = groups.at(archive.location);
    for (const auto& d : content.assets) {
      if (d.archive != name) continue;
      writer.Add(*built.objects.at(d.path), d.path);
      auto entry = std::make_shared<AB::BundleName>();
      entry->bundleName = name;
      // Maps the asset's path to the archive that holds it. Streaming and offline archives have
      // left the loop before this point and are not entered.
      group.datas.Names.Set(d.path, entry);
    }
    const platform::Bytes bytes = writer.Finish();
    WriteBytes(options.out / group.folder / name, bytes);
    auto data = std::make_shared<AB::BundleData>();
    data->bundleName = name;
    // Hash and size are taken from the very bytes written above, so they match the file on disk.
    data->setBundleHash128(platform::Hash128::Of(bytes));
    // Direct dependencies alone, as declared; the streaming manifest in contrast lists the
    // indirect ones too.
    data->bundleDependencies = archive.depends;
    data->bundleSize = static_cast<std::int64_t>(bytes.size());
    group.datas.Datas.Set(name, data);
  }
  if (!streaming.empty()) {
    try {
      WriteStreamingManifest(options.out / "data" / "StreamingAssets", streaming);
    } catch (const PackError& e) {
      // Errors from the streaming manifest name the archives but no source line, so the place of
      // the first streaming archive by name is put in front.
      Fail(content.archives.at(streaming.begin()->first).where, e.what());
    }
  }
  for (const auto& [package, manifest] : packageManifests) {
    WriteBytes(options.out / "data" / "Packages" / package / "package.manifest",
               {reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size()});
  }
  // The five manifests are written in any case; a location without archives gets an empty one.
  for (const auto& [location, group] : groups) {
    WriteBytes(options.out / group.manifest, platform::Lz4Pack(AB::BundleDatas::Serialize(group.datas)));
  }
  const std::string& res = v.at("res");
  // The bare version text, without a line end.
  WriteBytes(options.out / "cdn" / "version.txt", {reinterpret_cast<const std::uint8_t*>(res.data()), res.size()});
  for (const auto& [name, text] : content.builtins) {
    WriteBytes(options.out / "data" / "Resources" / (name + ".txt"),
               {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  // The entrance keys of the versions: "flag_debug" carries the configuration-and-code version, "sdk_config" the
  // random-map version.
  const std::string answer = "{\"res_version\":\"" + res + "\",\"remote_dyn_res_version\":\"" + v.at("dynamic") +
                             "\",\"flag_debug\":\"" + v.at("configcode") + "\",\"sdk_config\":\"" +
                             v.at("randommap") + "\"}";
  // Comes last, when the archives and manifests of the versions it announces have been written.
  WriteBytes(options.out / "entrance_answer.json", {reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()});
}

}  // namespace hrx::packer

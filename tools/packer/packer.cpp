#include "packer.h"

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "boot/ab/bundle_data.h"
#include "boot/ab/helper.h"
#include "boot/hot_update/assembly_list.h"
#include "elf_symbols.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/assets/download_cache.h"
#include "platform/assets/hash128.h"
#include "platform/assets/lz4_block.h"
#include "platform/assets/template.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/modules/metadata_image.h"
#include "platform/render/make_asset.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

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
function asset(path) return {__asset = path} end
function component(type, fields) return {type = type, fields = fields or {}} end
)";

// A field value as the source wrote it, resolved once every source has run.
struct Raw {
  enum class Kind { kBool, kInt, kNumber, kString, kVector, kRef, kAsset, kList } kind = Kind::kNumber;
  bool b = false;
  std::int64_t i = 0;
  double d = 0;
  std::string s;          // text, vector kind, node path or asset path
  std::string component;  // for a node reference: the component's type, empty for the scene object
  std::vector<float> v;
  std::vector<Raw> list;
};

struct RawField {
  std::string name;
  Raw value;
};

struct Decl {
  enum class Kind { kText, kTemplate, kTexture, kSprite, kMesh } kind = Kind::kText;
  std::string where;
  std::string archive;
  std::string path;
  std::string text;                          // kText
  std::vector<platform::TemplateNode> nodes;  // kTemplate, fields still unset
  std::vector<std::vector<std::vector<RawField>>> fields;  // per node, per component
  std::vector<std::string> nodePaths;
  int width = 0, height = 0;                  // kTexture
  std::string pattern;
  platform::Color32 from{255, 255, 255, 255}, to{255, 255, 255, 255};
  std::string texture;                        // kSprite
  std::string primitive;                      // kMesh
};

struct ArchiveDecl {
  std::string where;
  std::string name;
  std::string location;
  std::vector<std::string> depends;
};

// A metadata image: the symbols of a package library that the named logic modules use.
struct ImageDecl {
  std::string where;
  std::string library;
  std::vector<std::string> modules;  // module file names
};

struct Content {
  std::map<std::string, ArchiveDecl> archives;
  std::vector<Decl> assets;
  std::map<std::string, std::string> versions{{"res", "1"}, {"dynamic", "1"}, {"configcode", "1"}, {"randommap", "1"}};
  const Options* options = nullptr;
  std::set<std::string> modulePaths;  // asset paths of the logic modules
  std::map<std::string, platform::Bytes> moduleFiles;  // module file name -> bytes
  std::string listWhere;
  std::optional<Launch::AssemblyList> list;
  std::map<std::string, ImageDecl> images;  // by image name
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw PackError(where + ": " + what); }

std::string Where(lua_State* L) {
  lua_Debug ar;
  if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar)) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  return "?";
}

Content& ContentOf(lua_State* L) { return *static_cast<Content*>(lua_touserdata(L, lua_upvalueindex(1))); }

std::string StringField(lua_State* L, int table, const char* key, const std::string& where, bool required = true) {
  lua_getfield(L, table, key);
  std::string out;
  if (lua_type(L, -1) == LUA_TSTRING) {
    out = lua_tostring(L, -1);
  } else if (required || !lua_isnil(L, -1)) {
    lua_pop(L, 1);
    Fail(where, std::string("\"") + key + "\" must be a text");
  }
  lua_pop(L, 1);
  return out;
}

double NumberField(lua_State* L, int table, const char* key, double fallback) {
  lua_getfield(L, table, key);
  const double out = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : fallback;
  lua_pop(L, 1);
  return out;
}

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

Raw ReadRaw(lua_State* L, int index, const std::string& where, int depth = 0) {
  index = lua_absindex(L, index);
  Raw raw;
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      raw.kind = Raw::Kind::kBool;
      raw.b = lua_toboolean(L, index);
      return raw;
    case LUA_TNUMBER:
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
  raw.kind = Raw::Kind::kList;
  const auto n = lua_rawlen(L, index);
  for (lua_Integer i = 1; i <= static_cast<lua_Integer>(n); ++i) {
    lua_rawgeti(L, index, i);
    raw.list.push_back(ReadRaw(L, -1, where, depth + 1));
    lua_pop(L, 1);
  }
  return raw;
}

void ReadNode(lua_State* L, int table, int parent, const std::string& parentPath, Decl& decl, const std::string& where) {
  table = lua_absindex(L, table);
  platform::TemplateNode node;
  node.name = StringField(L, table, "name", where);
  node.parent = parent;
  lua_getfield(L, table, "ui");
  node.ui = lua_toboolean(L, -1);
  lua_pop(L, 1);
  lua_getfield(L, table, "active");
  node.active = lua_isnil(L, -1) || lua_toboolean(L, -1);
  lua_pop(L, 1);
  node.layer = static_cast<std::int32_t>(NumberField(L, table, "layer", 0));
  if (auto tag = StringField(L, table, "tag", where, false); !tag.empty()) node.tag = tag;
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
      platform::TemplateComponent made;
      made.type = StringField(L, component, "type", where);
      std::vector<RawField> raw;
      lua_getfield(L, component, "fields");
      if (lua_istable(L, -1)) {
        // Field names in sorted order, so that the same source gives the same bytes.
        std::vector<std::string> names;
        lua_pushnil(L);
        while (lua_next(L, -2)) {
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
  const int index = static_cast<int>(decl.nodes.size());
  const std::string path = parent < 0 ? std::string() : (parentPath.empty() ? node.name : parentPath + "/" + node.name);
  if (std::find(decl.nodePaths.begin(), decl.nodePaths.end(), path) != decl.nodePaths.end() && parent >= 0) {
    Fail(where, "two nodes at the path \"" + path + "\"");
  }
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
  try {
    return F(L);
  } catch (const PackError& e) {
    lua_pushstring(L, e.what());
  }
  return lua_error(L);
}

int ArchiveFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  ArchiveDecl a;
  a.where = Where(L);
  a.name = StringField(L, 1, "name", a.where);
  a.location = StringField(L, 1, "location", a.where);
  static const std::set<std::string> kLocations = {"pack", "main", "dynamic", "configcode", "randommap"};
  if (!kLocations.contains(a.location)) Fail(a.where, "unknown location \"" + a.location + "\"");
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
  for (auto& [key, value] : ContentOf(L).versions) {
    if (auto v = StringField(L, 1, key.c_str(), where, false); !v.empty()) value = v;
  }
  return 0;
}

int TextFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kText);
  d.text = StringField(L, 1, "text", d.where);
  return 0;
}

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
  if (auto it = content.moduleFiles.find(file); it != content.moduleFiles.end()) return it->second;
  if (content.options->modules.empty()) Fail(where, "modules need the packer's --modules folder");
  if (!platform::IsPlainFileName(file)) Fail(where, "\"" + file + "\" is not a plain file name");
  auto bytes = platform::ReadFileBytes(content.options->modules / file);
  if (!bytes) Fail(where, "the module " + (content.options->modules / file).string() + " cannot be read");
  return content.moduleFiles[file] = std::move(*bytes);
}

// module{archive=, path=, file=}: a logic module, stored as a text asset of its bytes.
int ModuleFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kText);
  Content& content = ContentOf(L);
  const auto& bytes = ModuleFile(content, StringField(L, 1, "file", d.where), d.where);
  d.text.assign(bytes.begin(), bytes.end());
  content.modulePaths.insert(d.path);
  return 0;
}

// assemblies{modules={paths...}, images={names...}}: the module list of the package.
int AssembliesFn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  Content& content = ContentOf(L);
  const std::string where = Where(L);
  if (content.list) Fail(where, "the module list is declared twice");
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
  for (const auto& module : image.modules) ModuleFile(content, module, image.where);
  content.images[name] = std::move(image);
  return 0;
}

int TextureFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kTexture);
  d.width = static_cast<int>(NumberField(L, 1, "width", 16));
  d.height = static_cast<int>(NumberField(L, 1, "height", 16));
  if (d.width < 1 || d.height < 1 || d.width > 4096 || d.height > 4096) Fail(d.where, "texture size out of range");
  d.pattern = StringField(L, 1, "pattern", d.where, false);
  if (d.pattern.empty()) d.pattern = "solid";
  if (d.pattern != "solid" && d.pattern != "gradient" && d.pattern != "checker") Fail(d.where, "unknown pattern " + d.pattern);
  d.from = ColorField(L, 1, "color", d.from);
  d.to = ColorField(L, 1, "to", d.from);
  return 0;
}

int SpriteFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kSprite);
  d.texture = StringField(L, 1, "texture", d.where);
  return 0;
}

int MeshFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kMesh);
  d.primitive = StringField(L, 1, "primitive", d.where);
  if (d.primitive != "cube" && d.primitive != "quad") Fail(d.where, "unknown primitive " + d.primitive);
  return 0;
}

int TemplateFn(lua_State* L) {
  Decl& d = NewAsset(L, Decl::Kind::kTemplate);
  lua_getfield(L, 1, "root");
  if (!lua_istable(L, -1)) Fail(d.where, "a template needs a root node");
  ReadNode(L, -1, -1, "", d, d.where);
  lua_pop(L, 1);
  return 0;
}

void RunSources(const Options& options, Content& content) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(options.source)) {
    if (entry.path().extension() == ".lua") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  lua_State* L = state.get();
  luaL_openlibs(L);
  const std::pair<const char*, lua_CFunction> helpers[] = {
      {"archive", &Guarded<ArchiveFn>}, {"versions", &Guarded<VersionsFn>}, {"text", &Guarded<TextFn>},
      {"texture", &Guarded<TextureFn>}, {"sprite", &Guarded<SpriteFn>},     {"mesh", &Guarded<MeshFn>},
      {"template", &Guarded<TemplateFn>}, {"module", &Guarded<ModuleFn>},   {"assemblies", &Guarded<AssembliesFn>},
      {"image", &Guarded<ImageFn>}};
  for (const auto& [name, fn] : helpers) {
    lua_pushlightuserdata(L, &content);
    lua_pushcclosure(L, fn, 1);
    lua_setglobal(L, name);
  }
  if (luaL_dostring(L, kPrelude) != LUA_OK) throw PackError(std::string("prelude: ") + lua_tostring(L, -1));
  for (const auto& file : files) {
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
  std::map<std::string, platform::Object*> objects;  // by asset path
  std::map<std::string, const Decl*> decls;          // by asset path
};

bool Reaches(const Content& content, const std::string& from, const std::string& to, std::set<std::string>& seen) {
  if (from == to) return true;
  if (!seen.insert(from).second) return false;
  const auto it = content.archives.find(from);
  if (it == content.archives.end()) return false;
  for (const auto& d : it->second.depends) {
    if (Reaches(content, d, to, seen)) return true;
  }
  return false;
}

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

platform::TemplateValue Resolve(const Raw& raw, const Decl& decl, const Content& content, const Built& built) {
  platform::TemplateValue v;
  switch (raw.kind) {
    case Raw::Kind::kBool: v.plain = raw.b; break;
    case Raw::Kind::kInt: v.plain = raw.i; break;
    case Raw::Kind::kNumber: v.plain = raw.d; break;
    case Raw::Kind::kString: v.plain = raw.s; break;
    case Raw::Kind::kVector: {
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
      const std::string path = raw.s == "." ? std::string() : raw.s;
      const auto it = std::find(decl.nodePaths.begin(), decl.nodePaths.end(), path);
      if (it == decl.nodePaths.end()) Fail(decl.where, "dangling reference to node \"" + raw.s + "\"");
      v.node = static_cast<std::int32_t>(it - decl.nodePaths.begin());
      v.component = -1;
      if (!raw.component.empty()) {
        const auto& node = decl.nodes[static_cast<std::size_t>(v.node)];
        if (raw.component == "platform::Transform" || raw.component == "platform::UiRect") {
          v.component = 0;
        } else {
          for (std::size_t c = 0; c < node.components.size(); ++c) {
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
      CheckReachable(content, built, decl, raw.s, "asset");
      v.kind = platform::TemplateValue::Kind::kAsset;
      v.assetPath = raw.s;
      break;
    case Raw::Kind::kList:
      v.kind = platform::TemplateValue::Kind::kList;
      for (const auto& e : raw.list) v.list.push_back(Resolve(e, decl, content, built));
      break;
  }
  return v;
}

platform::Object& Build(const Decl& d, const Content& content, Built& built) {
  switch (d.kind) {
    case Decl::Kind::kText: {
      auto& text = platform::AssetStore::Make<platform::TextAsset>(d.path);
      text.bytes.assign(d.text.begin(), d.text.end());
      return text;
    }
    case Decl::Kind::kTexture: {
      auto& texture = platform::MakeAsset<platform::Texture>(d.path, d.width, d.height);
      for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
          platform::Color32 c = d.from;
          if (d.pattern == "checker" && ((x / 4 + y / 4) % 2 == 1)) c = d.to;
          if (d.pattern == "gradient") {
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
    case Decl::Kind::kSprite: {
      CheckReachable(content, built, d, d.texture, "texture");
      auto* texture = dynamic_cast<platform::Texture*>(built.objects.at(d.texture));
      if (!texture) Fail(d.where, "\"" + d.texture + "\" is not a texture");
      auto& sprite = platform::Sprite::Create(*texture);
      sprite.SetPath(d.path);
      return sprite;
    }
    case Decl::Kind::kMesh: {
      auto& mesh = d.primitive == "cube" ? platform::Mesh::Cube() : platform::Mesh::Quad();
      mesh.SetPath(d.path);
      return mesh;
    }
    case Decl::Kind::kTemplate: {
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
  Fail(d.where, "unknown asset kind");
}

struct Group {
  std::string folder;     // under the output folder
  std::string manifest;   // manifest file, relative to the output folder
  AB::BundleDatas datas;
};

void WriteBytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
  if (!platform::WriteFileAtomic(file, bytes)) throw PackError(file.string() + ": cannot be written");
}

// The module list and the metadata images, in the read-only data folder.
void WriteLogicFiles(const Options& options, const Content& content) {
  if (!content.list) {
    if (!content.images.empty()) Fail(content.images.begin()->second.where, "an image without a module list");
    return;
  }
  for (const auto& path : content.list->assemblies) {
    if (!content.modulePaths.contains(path)) Fail(content.listWhere, "the module list names " + path + ", no module");
  }
  for (const auto& name : content.list->images) {
    if (!content.images.contains(name)) Fail(content.listWhere, "the module list names the unknown image " + name);
  }
  WriteBytes(options.out / "data" / Launch::kAssemblyListFile, content.list->Serialize());
  for (const auto& [name, image] : content.images) {
    if (options.libraries.empty()) Fail(image.where, "images need the packer's --libraries folder");
    auto library = platform::ReadFileBytes(options.libraries / image.library);
    if (!library) Fail(image.where, "the library " + (options.libraries / image.library).string() + " cannot be read");
    const auto offered = ReadElfSymbols(*library, image.library).defined;
    std::set<std::string> used;
    for (const auto& module : image.modules) {
      for (const auto& symbol : ReadElfSymbols(content.moduleFiles.at(module), module).undefined) {
        if (offered.contains(symbol)) used.insert(symbol);
      }
    }
    const platform::MetadataImage out{image.library, {used.begin(), used.end()}};
    WriteBytes(options.out / "data" / (name + std::string(Launch::kMetadataImageExtension)), out.Serialize());
  }
}

}  // namespace

void Pack(const Options& options) {
  Content content;
  content.options = &options;
  RunSources(options, content);
  WriteLogicFiles(options, content);

  for (const auto& [name, archive] : content.archives) {
    for (const auto& d : archive.depends) {
      if (!content.archives.contains(d)) Fail(archive.where, "archive " + name + " depends on the unknown archive " + d);
    }
  }
  Built built;
  for (const auto& d : content.assets) {
    if (!content.archives.contains(d.archive)) Fail(d.where, "unknown archive " + d.archive);
    if (built.decls.contains(d.path)) Fail(d.where, "the asset path " + d.path + " is used twice");
    built.decls[d.path] = &d;
  }
  // Textures before the sprites over them; templates last, when every asset they may name exists.
  const Decl::Kind order[] = {Decl::Kind::kTexture, Decl::Kind::kText, Decl::Kind::kMesh, Decl::Kind::kSprite,
                              Decl::Kind::kTemplate};
  for (auto kind : order) {
    for (const auto& d : content.assets) {
      if (d.kind == kind) built.objects[d.path] = &Build(d, content, built);
    }
  }

  const auto& v = content.versions;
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
  for (const auto& [name, archive] : content.archives) {
    platform::ArchiveWriter writer(name);
    for (const auto& d : archive.depends) writer.AddDependency(d);
    Group& group = groups.at(archive.location);
    for (const auto& d : content.assets) {
      if (d.archive != name) continue;
      writer.Add(*built.objects.at(d.path), d.path);
      auto entry = std::make_shared<AB::BundleName>();
      entry->bundleName = name;
      group.datas.Names.Set(d.path, entry);
    }
    const platform::Bytes bytes = writer.Finish();
    WriteBytes(options.out / group.folder / name, bytes);
    auto data = std::make_shared<AB::BundleData>();
    data->bundleName = name;
    data->setBundleHash128(platform::Hash128::Of(bytes));
    data->bundleDependencies = archive.depends;
    data->bundleSize = static_cast<std::int64_t>(bytes.size());
    group.datas.Datas.Set(name, data);
  }
  for (const auto& [location, group] : groups) {
    WriteBytes(options.out / group.manifest, platform::Lz4Pack(AB::BundleDatas::Serialize(group.datas)));
  }
  const std::string& res = v.at("res");
  WriteBytes(options.out / "cdn" / "version.txt", {reinterpret_cast<const std::uint8_t*>(res.data()), res.size()});
}

}  // namespace hrx::packer

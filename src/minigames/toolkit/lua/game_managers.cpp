/*
 * Turns CSV text into typed Lua tables, hands the scene's cameras to the game root and on to the
 * canvases, gates haptics on the frame rate, and lends out pooled particle effects. Script calls
 * arrive as untyped argument lists in lambdas bound by name, which convert them and pass them to
 * the typed methods. The managers meet through ZelGame: the camera manager sets the cameras there
 * on creation, and the UI manager reads the main one back once its registered action runs.
 * Configuration is used in two steps, since a parsed table has to exist before a record can be
 * copied out of it.
 */
#include "minigames/toolkit/lua/game_managers.h"

#include <algorithm>

#include "minigames/base/switchers.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/core/text_utils.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"

namespace RaruzaDevi::lib_Tavrin {

namespace {

using platform::Value;
using Args = std::span<const Value>;

// Accepts both number forms a script value can have, floating and 64-bit integer. A missing
// argument or one of another kind gives the fallback instead of an error.
double NumberAt(Args args, std::size_t i, double fallback = 0) {
  if (i >= args.size()) return fallback;
  if (args[i].Is<double>()) return args[i].As<double>();
  if (args[i].Is<std::int64_t>()) return static_cast<double>(args[i].As<std::int64_t>());
  return fallback;
}
std::string TextAt(Args args, std::size_t i) {
  return i < args.size() && args[i].Is<std::string>() ? args[i].As<std::string>() : std::string();
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  for (std::string_view field : platform::Split(line, ',')) fields.emplace_back(field);
  return fields;
}

// Folds ASCII letters only, by adding 32 to a capital: 'T' is 84 and becomes 116, 't'. Other bytes
// must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

}  // namespace

// ---- ConfigMgr ----

ConfigTable ConfigMgr::ConvertCSVtoDataTable(std::string_view text) {
  // The first line is skipped, the second becomes the header, and the rest become rows. As
  // SetLuaValue reads it, row 0 holds the column types, so with the lines "note", "id,hp",
  // "int,int", "7,50" the record 7,50 has index 1.
  ConfigTable table;
  std::size_t lineNumber = 0;
  for (std::string_view raw : platform::Split(text, '\n')) {
    std::string line(raw);
    // Files with CRLF line ends would otherwise leave a '\r' in the last field, and a last
    // column's type such as "int\r" would match no supported type.
    std::erase(line, '\r');
    ++lineNumber;
    if (lineNumber == 1) continue;
    std::vector<std::string> fields = SplitFields(line);
    if (lineNumber == 2) {
      table.header = std::move(fields);
      continue;
    }
    // A line whose field count differs from the header's is dropped silently, and the records
    // after it move up one index. In return, SetLuaValue can index every row by header column
    // without a bounds check. A quoted comma still splits a field.
    if (fields.size() == table.header.size()) table.rows.push_back(std::move(fields));
  }
  return table;
}

// Nothing means the type is not supported; a supported type whose cell cannot be parsed throws
// instead. Numbers and bools are trimmed before parsing, while text keeps its surrounding spaces.
std::optional<Value> ConfigMgr::CellValue(std::string_view type, std::string_view cell) {
  if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) return std::nullopt;
  const std::string_view trimmed = platform::TrimWhiteSpace(cell);
  if (type == "int") {
    if (auto v = platform::ParseInt32(trimmed)) return Value(static_cast<std::int64_t>(*v));
    throw platform::FormatError("the cell \"" + std::string(cell) + "\" is not an int");
  }
  if (type == "float") {
    if (auto v = platform::ParseFloat(trimmed)) return Value(*v);
    throw platform::FormatError("the cell \"" + std::string(cell) + "\" is not a float");
  }
  if (type == "bool") {
    if (EqualsIgnoringCase(trimmed, "true")) return Value(true);
    if (EqualsIgnoringCase(trimmed, "false")) return Value(false);
    throw platform::FormatError("the cell \"" + std::string(cell) + "\" is not a bool");
  }
  return Value(std::string(cell));  // text, and arrays left for the script to split
}

void ConfigMgr::SetLuaValue(const ConfigTable& table, int index, const platform::LuaTable& t) {
  // Row 0 is the type row, not a record, so asking for it is logged and leaves the table
  // untouched.
  if (index == 0) {
    platform::Console::Info("index cannot be 0");
    return;
  }
  // Passing this check also proves that row 0 exists, because the index is at least 1 here.
  if (index < 0 || static_cast<std::size_t>(index) >= table.rows.size()) {
    throw platform::IndexError("the configuration table has no record " + platform::FormatInt(index));
  }
  const std::vector<std::string>& types = table.rows[0];
  const std::vector<std::string>& record = table.rows[static_cast<std::size_t>(index)];
  for (std::size_t column = 0; column < table.header.size(); ++column) {
    const std::string& type = types[column];
    // An unsupported column is reported and skipped, and the other columns are still filled. The
    // same test inside CellValue is why its result can be dereferenced below without a check.
    if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) {
      platform::Console::Error(platform::Format("not supported type : {0}", type));
      continue;
    }
    // Without a target table the loop still reports unsupported types, but no cell is parsed, so a
    // malformed cell does not throw.
    if (!t) continue;
    // The header text is the key. A cell that fails to parse throws from here, leaving the columns
    // before it already set in the script's table.
    t.Set(table.header[column], *CellValue(type, record[column]));
  }
}

void ConfigMgr::Describe(platform::Type<ConfigMgr>& type) {
  // ConvertCSVtoDataTable(text or text asset)
  type.Method("ConvertCSVtoDataTable", [](ConfigMgr&, Args args) {
    std::string text = TextAt(args, 0);
    // An object argument is resolved to a text asset; if it is something else, the text stays
    // empty and the result is a table without rows.
    if (!args.empty() && args[0].Is<platform::ObjectId>()) {
      if (auto* asset =
              dynamic_cast<platform::TextAsset*>(platform::Object::Resolve(args[0].As<platform::ObjectId>()))) {
        text = asset->Text();
      }
    }
    return Value(platform::ValueObjectRef(std::make_shared<ConfigTable>(ConvertCSVtoDataTable(text))));
  });
  // SetLuaValue(table, index, t)
  type.Method("SetLuaValue", [](ConfigMgr&, Args args) {
    const ConfigTable* table = nullptr;
    if (!args.empty() && args[0].Is<platform::ValueObjectRef>()) {
      table = dynamic_cast<const ConfigTable*>(args[0].As<platform::ValueObjectRef>().get());
    }
    if (!table) throw platform::FormatError("SetLuaValue(table, index, t) needs a table of ConvertCSVtoDataTable");
    const platform::LuaTable t = args.size() > 2 ? platform::LuaTable::From(args[2]) : platform::LuaTable();
    // The index is truncated to a whole number, and a missing one becomes 0, which SetLuaValue
    // only logs.
    SetLuaValue(*table, static_cast<int>(NumberAt(args, 1)), t);
    return Value();
  });
  type.Method("RecordCount", [](ConfigMgr&, Args args) {
    const ConfigTable* table = nullptr;
    if (!args.empty() && args[0].Is<platform::ValueObjectRef>()) {
      table = dynamic_cast<const ConfigTable*>(args[0].As<platform::ValueObjectRef>().get());
    }
    // Unlike SetLuaValue, an argument that is no configuration table counts as 0 records and
    // raises no error.
    return Value(static_cast<std::int64_t>(table ? table->RecordCount() : 0));
  });
}

// ---- CameraMgr ----

void CameraMgr::Describe(platform::Type<CameraMgr>& type) {
  type.Field("mainCam", &CameraMgr::mainCam)
      .Field("uiCam", &CameraMgr::uiCam)
      .Field("initPos", &CameraMgr::initPos)
      .Field("targetPos", &CameraMgr::targetPos);
}

void CameraMgr::OnCreate() {
  SingletonBase::OnCreate();
  if (auto* game = ZelG::ZelGame::Instance()) {
    game->SetMainCam(mainCam.Get());
    game->SetUiCam(uiCam.Get());
  }
  // Both positions start at the camera's place in the scene; without a main camera they keep the
  // values they had.
  if (auto* camera = mainCam.Get()) {
    initPos = camera->Transform().Position();
    targetPos = initPos;
  }
}

// ---- UIMgr ----

void UIMgr::Describe(platform::Type<UIMgr>& type) {
  type.Field("worldCanvas", &UIMgr::worldCanvas)
      .Field("worldCanvasOverlay", &UIMgr::worldCanvasOverlay)
      .Field("screenCanvas", &UIMgr::screenCanvas)
      .Field("overlayCanvas", &UIMgr::overlayCanvas)
      .Field("worldCanvasUI3DParent", &UIMgr::worldCanvasUI3DParent)
      .Field("screenCanvasParent", &UIMgr::screenCanvasParent);
}

platform::Task<void> UIMgr::OnGameRun() { co_await platform::NextFrame(); }
platform::Task<void> UIMgr::OnGameLoaded() { co_await platform::NextFrame(); }

void UIMgr::OnFirstFrame() {
  SingletonBase::OnFirstFrame();
  ZelG::ZelGame::RegisterOnAsyncInited(zel::Action(platform::Bind(this, &UIMgr::PointCanvasesAtMainCamera)));
}

void UIMgr::PointCanvasesAtMainCamera() {
  auto* game = ZelG::ZelGame::Instance();
  if (!game) return;
  // Done before mainCam is read, since a camera manager sets the root's camera when it is created.
  ZelG::ZelGame::GetMgr<CameraMgr>();  // registers a camera manager that sits under the root unregistered
  platform::Camera* camera = game->mainCam();
  for (auto* canvas : {&worldCanvas, &worldCanvasOverlay, &screenCanvas, &overlayCanvas}) {
    if (platform::Canvas* c = canvas->Get()) c->worldCamera = platform::Handle<platform::Camera>(camera);
  }
}

// ---- VibrationMgr ----

void VibrationMgr::Describe(platform::Type<VibrationMgr>& type) {
  type.Field("log", &VibrationMgr::log)
      .Field("minFps", &VibrationMgr::minFps)
      .Field("isOn", &VibrationMgr::isOn)
      .Field("_fpsMgr", &VibrationMgr::_fpsMgr);
  type.Method("PlayEmphasis", [](VibrationMgr& self, Args args) {
    self.PlayEmphasis(static_cast<float>(NumberAt(args, 0)), static_cast<float>(NumberAt(args, 1)));
    return Value();
  });
  type.Method("PlayConstant", [](VibrationMgr& self, Args args) {
    self.PlayConstant(static_cast<float>(NumberAt(args, 0)), static_cast<float>(NumberAt(args, 1)),
                      static_cast<float>(NumberAt(args, 2)));
    return Value();
  });
  type.Method("PlayPreset", [](VibrationMgr& self, Args args) {
    // The fallback of -1 keeps a missing argument from being taken for preset 0.
    self.PlayPreset(static_cast<HapticType>(static_cast<std::int32_t>(NumberAt(args, 0, -1))));
    return Value();
  });
}

// Decides whether a vibration may play. The meter is looked up when the handle is empty, or on
// each call if `lookUpAlways` is set, and only while a game root exists. With no meter the frame
// rate does not count; with `minFps` at 30, a reading of 30 passes and 29 does not.
bool VibrationMgr::Allowed(bool lookUpAlways) {
  if (!isOn) return false;
  if (ZelG::ZelGame::Instance() && (lookUpAlways || !_fpsMgr)) {
    _fpsMgr = platform::Handle<ZelG::FpsMgr>(ZelG::ZelGame::GetMgr<ZelG::FpsMgr>());
  }
  const ZelG::FpsMgr* meter = _fpsMgr.Get();
  return !meter || static_cast<float>(meter->fps) >= minFps;
}

void VibrationMgr::PlayEmphasis(float strength, float frequency) {
  if (Allowed(false)) mq::MiniGameBase::MiniVibration::PlayEmphasis(strength, frequency);
}

void VibrationMgr::PlayConstant(float strength, float frequency, float duration) {
  // The platform call takes the duration first, unlike this method; all three are floats, so a
  // mixed-up order would still compile.
  if (Allowed(false)) mq::MiniGameBase::MiniVibration::PlayConstant(duration, strength, frequency);
}

void VibrationMgr::PlayPreset(HapticType type) {
  if (Allowed(true)) {
    // The cast carries the number over unchanged, so both enumerations must give a preset the same
    // value.
    mq::MiniGameBase::MiniVibration::PlayPreset(static_cast<mq::MiniGameBase::MiniVibration::PresetType>(type));
  }
}

// ---- ZelVfxMgr ----

void ZelVfxMgr::Describe(platform::Type<ZelVfxMgr>& type) {
  // PlayVfxForAWhile(name, duration, position[, rotation[, scale]])
  type.Method("PlayVfxForAWhile", [](ZelVfxMgr& self, Args args) {
    const platform::Vector3 position =
        args.size() > 2 && args[2].Is<platform::Vector3>() ? args[2].As<platform::Vector3>() : platform::Vector3(0);
    // Rotation and scale stay optional so that an argument left out, or of another type, reaches
    // the player as "not given".
    std::optional<platform::Quaternion> rotation;
    if (args.size() > 3 && args[3].Is<platform::Quaternion>()) rotation = args[3].As<platform::Quaternion>();
    std::optional<platform::Vector3> scale;
    if (args.size() > 4 && args[4].Is<platform::Vector3>()) scale = args[4].As<platform::Vector3>();
    platform::ParticleSystem* effect =
        self.PlayVfxForAWhile(TextAt(args, 0), static_cast<float>(NumberAt(args, 1)), position, rotation, scale);
    return effect ? Value(effect->Id()) : Value();
  });
}

// The returned effect is only lent: the routine started here gives it back after `duration`, so a
// caller should not rely on it beyond that. Null means the pool gave no particle system.
platform::ParticleSystem* ZelVfxMgr::PlayVfxForAWhile(const std::string& vfxName, float duration,
                                                      platform::Vector3 position,
                                                      std::optional<platform::Quaternion> rotation,
                                                      std::optional<platform::Vector3> scale) {
  auto* effect = ZelG::ZelGame::PoolObject<platform::ParticleSystem>(
      vfxName, position, rotation.value_or(platform::Quaternion{1, 0, 0, 0}), &Transform());
  if (!effect) return nullptr;
  effect->Play();
  if (scale) effect->Transform().SetLocalScale(*scale);
  platform::Routines::Start(this, ReturnAfter(platform::Handle<platform::ParticleSystem>(effect), duration),
                            "PlayVfxForAWhile");
  return effect;
}

platform::Task<void> ZelVfxMgr::ReturnAfter(platform::Handle<platform::ParticleSystem> effect, float duration) {
  co_await platform::WaitSeconds(duration);
  // The effect may have been destroyed during the wait, so the handle is resolved only now, and an
  // empty one ends the routine with nothing to return.
  platform::ParticleSystem* system = effect.Get();
  if (!system) co_return;
  // The pool leaves a returned instance as it is: a looping effect would go on emitting where it was left.
  system->Stop();
  ZelG::ZelGame::ReturnObject(&system->Owner(), true);
}

HRX_REGISTER(ConfigMgr);
HRX_REGISTER(CameraMgr);
HRX_REGISTER(UIMgr);
HRX_REGISTER(VibrationMgr);
HRX_REGISTER(ZelVfxMgr);

}  // namespace RaruzaDevi::lib_Tavrin

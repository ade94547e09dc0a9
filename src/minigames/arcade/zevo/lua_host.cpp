#include "minigames/arcade/zevo/lua_host.h"

#include "minigames/arcade/zevo/camera_mgr.h"
#include "minigames/arcade/zevo/level.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "minigames/toolkit/zel_lua_args.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/render/shader.h"

namespace RaruzaDevi::Zevo {

namespace {

using platform::Value;
using zel::lua::ActionOf;
using zel::lua::Add;
using zel::lua::Args;
using zel::lua::IdOf;
using zel::lua::ObjectAt;
using zel::lua::SceneObjectOf;

// The component of type T on the object (or the component) at argument i; raises for anything else.
template <class T>
T* Component(Args args, std::size_t i, const char* call) {
  platform::SceneObject* object = SceneObjectOf(ObjectAt(args, i));
  T* found = object ? object->GetComponent<T>() : nullptr;
  if (!found) throw platform::FormatError(std::string(call) + " needs an object of the game's templates");
  return found;
}
ZevoLevelMgr& Levels() {
  auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>();
  if (!levels) throw platform::FormatError("the hole-shot game's level manager is not there");
  return *levels;
}

// An image effect's shader, registered from its fragment text unless the run has it already.
void RegisterEffectShader(const std::string& shaderName, Args args, std::size_t i, const char* call) {
  auto* text = dynamic_cast<platform::TextAsset*>(ObjectAt(args, i));
  if (!text) throw platform::FormatError(std::string(call) + " needs the effects' shader texts");
  if (platform::Shader::Find(shaderName)) return;
  platform::Shader::Register(shaderName, platform::Shader::CommonVertexSource(), text->Text(),
                             {platform::BlendMode::kOpaque, platform::CullMode::kOff, false, false});
}

}  // namespace

void ZevoLuaHost::Install(platform::LuaState& env) {
  platform::LuaTable entry = env.NewTable();
  Add(entry, "StartFromLua", [](Args args) {
    platform::SceneObject* object = SceneObjectOf(ObjectAt(args, 0));
    auto* generator = object ? object->GetComponent<ZelGameEntryGenFromPrefab>() : nullptr;
    if (!generator) throw platform::FormatError("StartFromLua(entry) needs the game's entry object");
    // Started here, the generator must not start itself again on its first frame.
    generator->SetEnabled(false);
    generator->StartFromLua();
    return Value();
  });
  env.Global().Set(kEntryName, entry.AsValue());

  platform::LuaTable table = env.NewTable();
  Add(table, "Root", [](Args) { return IdOf(ZelG::ZelGame::Instance()); });
  Add(table, "SetResults", [](Args args) {
    auto* root = dynamic_cast<ZelG::ZelGame*>(ObjectAt(args, 0));
    if (!root) throw platform::FormatError("SetResults(root, onWin, onFail) needs a live game root");
    root->onWin = args.size() > 1 ? ActionOf(args[1]) : zel::Action();
    root->onFail = args.size() > 2 ? ActionOf(args[2]) : zel::Action();
    return Value();
  });
  // The level, background and part templates the host placed (inactive) for the level manager to copy.
  Add(table, "SetLevelPrefab", [](Args args) {
    Levels().curLevelPrefab = Component<ZevoZelLevel>(args, 0, "SetLevelPrefab(level)");
    return Value();
  });
  Add(table, "SetBackground", [](Args args) {
    Levels().bgPartPrefab = Component<ZevoZelLevelPart>(args, 0, "SetBackground(part)");
    return Value();
  });
  Add(table, "SetPart", [](Args args) {
    if (args.empty() || !args[0].Is<std::int64_t>())
      throw platform::FormatError("SetPart(fragment, part) needs a number");
    Levels().levelParts.Set(static_cast<int>(args[0].As<std::int64_t>()),
                            Component<ZevoZelLevelPart>(args, 1, "SetPart(fragment, part)"));
    return Value();
  });
  // The camera effects' shaders from their fragment texts, registered once for the run; the entry's packed effect
  // materials name them, so this comes before the entry is read.
  Add(table, "RegisterShaders", [](Args args) {
    constexpr const char* kCall = "RegisterShaders(bloom, occlusion)";
    RegisterEffectShader(kBloomShader, args, 0, kCall);
    RegisterEffectShader(kOcclusionShader, args, 1, kCall);
    return Value();
  });
  Add(table, "Progress", [](Args) { return IdOf(ZelG::ZelGame::GetMgr<ProgressMgr>()); });
  Add(table, "Destroy", [](Args args) {
    ZelG::ZelGame::DestroyZel(ObjectAt(args, 0));
    return Value();
  });
  env.Global().Set(kGlobalName, table.AsValue());
}

}  // namespace RaruzaDevi::Zevo

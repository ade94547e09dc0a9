/*
 * Starts a bridge-variant game in two stages. The generator asks for every listed template, waits
 * for the answers in a routine and then calls the entry's StartInit. The entry's own routine makes
 * the scene root current, registers the bus and the managers with it, polls until all are ready
 * and marks the game as initialised. The loading helper is the state shared between the generator
 * and its waiting routine.
 */
#include "minigames/toolkit/bridge/zel.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

HRX_REGISTER(PolyGameEntry);
HRX_REGISTER(PolyGameEntryGenFromPrefab);

namespace {

// The first active game root of the loaded scenes, made current; null (reported) when there is none.
ZelGame* MakeSceneRootCurrent(const char* when) {
  // With several active roots the first one found becomes current, and the others are not touched.
  const auto found = zel::detail::FindAllInScene(platform::TypeOf<ZelGame>(), false);
  if (found.empty()) {
    platform::Console::Error(std::string("no active ZelGame in the scene ") + when);
    return nullptr;
  }
  auto* root = static_cast<ZelGame*>(found.front());
  root->SetAsInstance();
  return root;
}

}  // namespace

void PolyGameEntry::Describe(platform::Type<PolyGameEntry>& type) {
  type.Method("StartInit", [](PolyGameEntry& self, std::span<const platform::Value>) {
    self.StartInit();
    return platform::Value();
  });
}

void PolyGameEntry::OnCreate() { MakeSceneRootCurrent("when the entry is created"); }

void PolyGameEntry::StartInit() { platform::Routines::Start(this, Init(), "Init"); }

platform::Task<void> PolyGameEntry::Init() {
  ZelGame* root = MakeSceneRootCurrent("when the managers are registered");
  if (!root) co_return;
  root->_applicationIsQuitting = false;
  platform::Console::Info("Add mgr start!");
  // The bus is registered ahead of the loop, so it is already there when the scene's managers are
  // added.
  ZelGame::AddMgr<DelegateMgr>();
  for (auto* component : zel::detail::FindAllInScene(platform::TypeOf<ZelBehaviourSingletonBase>(), false)) {
    // Compares the identity of the type, so exactly ZelGame is skipped and a class derived from it
    // would go on to the cast below.
    if (&component->GetType() == &platform::TypeOf<ZelGame>()) continue;
    if (auto* manager = dynamic_cast<IZelSingleton*>(component)) ZelGame::AddMgr(component->GetType(), *manager);
  }
  platform::Console::Info("wait all mgr inited!");
  while (!ZelGame::IsAllAysncInited()) co_await platform::NextFrame();
  // When every manager is ready at the first poll the loop never waits, so this line guarantees a
  // frame between registration and opening.
  co_await platform::NextFrame();
  ZelGame::SetInited();
  platform::Console::Info("Add mgr done!");
}

void PolyGameEntryGenFromPrefab::Describe(platform::Type<PolyGameEntryGenFromPrefab>& type) {
  type.Field("fromLua", &PolyGameEntryGenFromPrefab::fromLua)
      .Field("gameEntry", &PolyGameEntryGenFromPrefab::gameEntry)
      .Field("list", &PolyGameEntryGenFromPrefab::list)
      .Method("StartFromLua", [](PolyGameEntryGenFromPrefab& self, std::span<const platform::Value>) {
        self.StartFromLua();
        return platform::Value();
      })
      .Method("StartFromScene", [](PolyGameEntryGenFromPrefab& self, std::span<const platform::Value>) {
        self.StartFromScene();
        return platform::Value();
      });
}

void PolyGameEntryGenFromPrefab::StartFromLua() {
  gameEntry = GetComponent<PolyGameEntry>();
  auto helper = std::make_shared<zel::ZelLoadingHelper>();
  _zelLoadingHelper = helper;
  // A load may answer after the entry is gone. The handle then yields null, and the new instance
  // is named but not placed under anything.
  const platform::Handle<PolyGameEntry> under = gameEntry;
  // A copy of the list: a handler that runs now may change the component.
  const auto references = list;
  for (const auto& reference : references) {
    if (!reference || reference->guild.empty()) continue;
    // The loading record is made before the load is requested, and the waiting routine starts
    // after the loop, so a load that answers at once is still counted.
    reference->InitReferAndGen(helper->NewLoadingRefer(), [under, name = reference->name](platform::SceneObject& instance) {
      if (auto* entry = under.Get()) instance.Transform().SetParent(&entry->Transform(), true);
      instance.SetName(name);
    });
  }
  platform::Routines::Start(this, AwaitTemplates(std::move(helper)), "WaitAllLoaded");
}

platform::Task<void> PolyGameEntryGenFromPrefab::AwaitTemplates(std::shared_ptr<zel::ZelLoadingHelper> helper) {
  co_await helper->WaitAllLoaded(std::string(zel::ShortTypeName(GetType().name)));
  // A later start may have put its own helper in the field, so a routine clears only the one it
  // waited for.
  if (_zelLoadingHelper == helper) _zelLoadingHelper.reset();
  if (auto* entry = gameEntry.Get()) entry->StartInit();
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

// The car-park game's services: the numbered easings, the named pools under their container, the audio volume that
// reaches every playing sound, and the skin store's random unlock and saved ownership.
#include <gtest/gtest.h>

#include <memory>

#include "minigames/arcade/uxzuvodar/services/audio_service.h"
#include "minigames/arcade/uxzuvodar/services/easing.h"
#include "minigames/arcade/uxzuvodar/services/named_pools.h"
#include "minigames/arcade/uxzuvodar/services/skin_store.h"
#include "platform/audio/audio_clip.h"
#include "support/client_test.h"

namespace UxZuvoDar::Services {
namespace {

// Adds nothing to ClientTest; it gives these tests a suite name of their own.
class UxZuvoDarServices : public hrx::test::ClientTest {};

TEST_F(UxZuvoDarServices, EveryEasingRunsFromZeroToOne) {
  // Curves are addressed by plain number here, 0 to 30, so a number without a proper curve shows
  // up as a wrong end value.
  for (int curve = 0; curve <= 30; ++curve) {
    EXPECT_NEAR(Ease(curve, 0), 0, 1e-5f) << curve;
    EXPECT_NEAR(Ease(curve, 1), 1, 1e-5f) << curve;
  }
  EXPECT_FLOAT_EQ(Ease(EaseFunction::Linear, 0.3f), 0.3f);
  // Quad-in is t squared, 0.5 * 0.5 = 0.25; quad-out is its mirror, 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(Ease(EaseFunction::QuadIn, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Ease(EaseFunction::QuadOut, 0.5f), 0.75f);
  EXPECT_GT(Ease(EaseFunction::BackOut, 0.7f), 1.0f) << "back-out overshoots";
  EXPECT_LT(Ease(EaseFunction::BackIn, 0.2f), 0.0f) << "back-in pulls back first";
  EXPECT_NEAR(Ease(EaseFunction::SineInOut, 0.5f), 0.5f, 1e-6f);
  // The first bounce touches the end value at t = 1 / 2.75, well before the curve is over.
  EXPECT_NEAR(Ease(EaseFunction::BounceOut, 1 / 2.75f), 1, 1e-5f);
}

TEST_F(UxZuvoDarServices, ATimedMoveFollowsItsCurve) {
  auto& object = platform::SceneObject::Create("mover");
  MoveTo(object.Transform(), {10, 0, 0}, 1, EaseFunction::QuadIn);
  // 25 steps of 0.02 are half of the one-second move, where quad-in has covered a quarter: 2.5 of
  // 10. The tolerance allows for one frame more or less, as 0.52 squared already gives 2.7.
  StepFrames(25, 0.02);
  EXPECT_NEAR(object.Transform().Position().x, 10 * 0.25f, 0.3f);
  // The total is now 1.1 seconds, past the end, and the object must rest exactly on its target.
  StepFrames(30, 0.02);
  EXPECT_FLOAT_EQ(object.Transform().Position().x, 10);
}

TEST_F(UxZuvoDarServices, PoolsHandOutInactiveCopiesAndTakeThemBack) {
  auto& prefab = platform::SceneObject::Create("Car");
  prefab.SetActive(false);
  // Two copies are made up front, so the third Get below has to grow the pool.
  NamedPool& pool = Pools::Create("Movable_1x2", &prefab, 2);
  EXPECT_EQ(pool.Count(), 2u);
  platform::Transform* container = &Pools::Container();
  EXPECT_EQ(container->Owner().Name(), kPoolContainerName);
  platform::SceneObject* a = pool.Get();
  platform::SceneObject* b = pool.Get();
  platform::SceneObject* c = pool.Get();
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(pool.Count(), 3u) << "grows on demand";
  EXPECT_TRUE(a->ActiveSelf() && c->ActiveSelf());
  EXPECT_TRUE(a->Transform().IsChildOf(*container));
  // The pool itself knows which copies are out; the caller does not hand them over.
  pool.ReturnAll();
  EXPECT_FALSE(a->ActiveSelf() || b->ActiveSelf() || c->ActiveSelf());
  EXPECT_EQ(pool.Get(), a) << "a returned copy is handed out again";
  // The handle turns false once its object is destroyed, which the raw pointer a could not show.
  const platform::Handle<platform::SceneObject> kept(a);
  Pools::Delete("Movable_1x2");
  EXPECT_FALSE(kept) << "deleting a pool destroys the copies it handed out";
  EXPECT_EQ(Pools::Find("Movable_1x2"), nullptr);
}

TEST_F(UxZuvoDarServices, ANewVolumeReachesEverySoundThatPlays) {
  auto& made = platform::AudioClip::Create("beep", 4410, 1, 44100);
  AudioService::AddClip("beep", &made);
  // This sound's own volume is 0.5. The service's volume multiplies it, so setting that to 0.5
  // while it plays gives 0.25. The second sound starts afterwards with an own volume of 1 and gets
  // 0.5.
  platform::AudioSource* first = AudioService::Play("beep", 1, 0.5f);
  AudioService::SetVolume(0.5f);
  platform::AudioSource* second = AudioService::Play("beep", 1.25f);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_FLOAT_EQ(first->volume, 0.25f);
  EXPECT_FLOAT_EQ(second->volume, 0.5f);
  EXPECT_FLOAT_EQ(second->pitch, 1.25f);
  AudioService::SetVolume(0);
  EXPECT_FLOAT_EQ(first->volume, 0);
  EXPECT_FLOAT_EQ(second->volume, 0);
  EXPECT_EQ(AudioService::Play("missing"), nullptr);
  AudioService::Reset();
  EXPECT_FALSE(AudioService::HasClip("beep"));
}

// Counts its Unlock calls, so the test can tell that a purchase unlocks a skin exactly once.
struct Skin : Product {
  int unlocks = 0;
  void Unlock() override { ++unlocks; }
  bool CanBeUnlocked() const override { return true; }
};

TEST_F(UxZuvoDarServices, TheStoreSellsARandomSkinOfThePageForItsPrice) {
  int coins = 150;
  // The store reaches the coins through two callbacks, one to read the balance and one to pay, so
  // the local variable shows every charge.
  SkinStore::SetWallet([&coins] { return coins; }, [&coins](int price) { coins -= price; });
  std::vector<std::shared_ptr<Skin>> skins;
  for (int id : {10, 11, 12}) {
    auto skin = std::make_shared<Skin>();
    skin->id = id;
    skins.push_back(skin);
    SkinStore::AddProduct(skin);
  }
  SkinStore::SetPrice(ProductType::CharacterSkin, 100);
  EXPECT_TRUE(skins[0]->IsUnlocked()) << "the first skin of a page is owned from the start";
  EXPECT_EQ(SkinStore::Selected(ProductType::CharacterSkin), skins[0].get());
  EXPECT_FALSE(skins[1]->IsUnlocked());

  // Skin 10 is owned already, which leaves 11 and 12 in the draw. A value just under 1 lands on
  // the last of them, 12.
  Product* bought = SkinStore::BuyRandom(ProductType::CharacterSkin, [] { return 0.99f; });
  ASSERT_EQ(bought, skins[2].get()) << "the draw picks among the skins not yet owned";
  EXPECT_EQ(coins, 50);
  EXPECT_TRUE(skins[2]->IsUnlocked());
  EXPECT_EQ(skins[2]->unlocks, 1);
  // Buying a skin also selects it.
  EXPECT_EQ(SkinStore::Selected(ProductType::CharacterSkin), skins[2].get());
  // A refused purchase returns null and charges nothing.
  EXPECT_EQ(SkinStore::BuyRandom(ProductType::CharacterSkin, [] { return 0.0f; }), nullptr) << "50 coins are short";
  EXPECT_EQ(coins, 50);

  // Ownership and the choice outlive the store's products.
  SkinStore::Clear();
  // New objects with the old ids show that ownership is kept by id, not by object. Skin 10 is
  // added first, so 12 cannot be owned merely for being first on its page.
  auto again = std::make_shared<Skin>();
  again->id = 12;
  auto first = std::make_shared<Skin>();
  first->id = 10;
  SkinStore::AddProduct(first);
  SkinStore::AddProduct(again);
  EXPECT_TRUE(again->IsUnlocked());
  EXPECT_EQ(SkinStore::Selected(ProductType::CharacterSkin), again.get());
  // A product that was not added to the store cannot be selected.
  EXPECT_FALSE(SkinStore::Select(*std::make_shared<Skin>()));
}

}  // namespace
}  // namespace UxZuvoDar::Services

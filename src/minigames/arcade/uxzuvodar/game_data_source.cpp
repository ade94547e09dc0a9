/*
 * Turns the records filled in through the type description into the tables the game plays from:
 * level database, tutorials, movement settings, skins and sounds. Install builds the car and
 * obstacle kinds first, because levels name them by position, then hands the finished set to
 * GameController and refills the skin store and the audio service. Numbers arrive as floats and
 * are rounded and limited on the way, and entries naming an unknown kind are left out.
 */
#include "minigames/arcade/uxzuvodar/game_data_source.h"

#include <cmath>

#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/services/audio_service.h"
#include "minigames/arcade/uxzuvodar/services/skin_store.h"
#include "platform/core/console.h"

namespace UxZuvoDar {

HRX_REGISTER(GameDataSource);

namespace {

// The largest side, in cells, of a level, car or obstacle, so that a mistyped size cannot produce
// an enormous grid.
constexpr int kMaxCells = 64;

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3. Limiting to a million either
// way keeps the conversion within int, and a NaN or infinity gives 0.
int Whole(float v) {
  return std::isfinite(v) ? static_cast<int>(std::lround(std::fmin(std::fmax(v, -1e6f), 1e6f))) : 0;
}

// Each side ends up between 1 and 64, so no size is empty: (0, 3.6) becomes {1, 4} and 200 becomes
// 64.
Int2 Cells(platform::Vector2 v) {
  return {std::min(std::max(Whole(v.x), 1), kMaxCells), std::min(std::max(Whole(v.y), 1), kMaxCells)};
}

}  // namespace

void KindRecord::Describe(platform::Type<KindRecord>& type) {
  type.Field("index", &KindRecord::index).Field("size", &KindRecord::size);
}

void LevelRecord::Describe(platform::Type<LevelRecord>& type) {
  type.Field("size", &LevelRecord::size)
      .Field("cars", &LevelRecord::cars)
      .Field("obstacles", &LevelRecord::obstacles)
      .Field("tutorial", &LevelRecord::tutorial);
}

void CollisionRecord::Describe(platform::Type<CollisionRecord>& type) {
  type.Field("easeFunction", &CollisionRecord::easeFunction)
      .Field("duration", &CollisionRecord::duration)
      .Field("offset", &CollisionRecord::offset);
}

void SkinRecord::Describe(platform::Type<SkinRecord>& type) {
  type.Field("id", &SkinRecord::id)
      .Field("preview", &SkinRecord::preview)
      .Field("cars", &SkinRecord::cars)
      .Field("environment", &SkinRecord::environment)
      .Field("obstacles", &SkinRecord::obstacles);
}

void ClipRecord::Describe(platform::Type<ClipRecord>& type) {
  type.Field("name", &ClipRecord::name).Field("clip", &ClipRecord::clip);
}

void GameDataSource::Describe(platform::Type<GameDataSource>& type) {
  type.Field("carKinds", &GameDataSource::carKinds)
      .Field("obstacleKinds", &GameDataSource::obstacleKinds)
      .Field("levels", &GameDataSource::levels)
      .Field("collisionData", &GameDataSource::collisionData)
      .Field("maxSpeed", &GameDataSource::maxSpeed)
      .Field("acceleration", &GameDataSource::acceleration)
      .Field("carSkins", &GameDataSource::carSkins)
      .Field("environmentSkins", &GameDataSource::environmentSkins)
      .Field("carSkinPrice", &GameDataSource::carSkinPrice)
      .Field("environmentSkinPrice", &GameDataSource::environmentSkinPrice)
      .Field("clips", &GameDataSource::clips)
      .Field("music", &GameDataSource::music)
      .Field("coin", &GameDataSource::coin);
}

// Can be called again: the assets are built afresh, and the store, product lists and audio are
// emptied before they are filled, so nothing is added twice.
void GameDataSource::Install() {
  auto assets = std::make_shared<GameAssets>();
  LevelDatabase& db = assets->levelDatabase;
  // The place in this list is the kind number that levels refer to; the record's own index is only
  // carried along. Reordering the list changes which cars the levels get.
  for (const KindRecord& kind : carKinds) {
    auto made = std::make_shared<MovableObject>();
    made->index = kind.index;
    made->size = Cells(kind.size);
    db.movableObjects.push_back(made);
  }
  for (const KindRecord& kind : obstacleKinds) {
    auto made = std::make_shared<Obstacle>();
    made->size = Cells(kind.size);
    db.obstacles.push_back(made);
  }
  for (const LevelRecord& record : levels) {
    auto level = std::make_shared<Level>();
    level->size = Cells(record.size);
    for (const platform::Vector4& car : record.cars) {
      // Kind in x, a pair in y and z, a last number in w: (2, 3, 4, 1) gives kind 2 with {3, 4}
      // and 1.
      const int kind = Whole(car.x);
      // One bad entry costs only that car, and the rest of the level still loads. The dropped car
      // is also missing from the count FinishLevel uses for the win coins.
      if (kind < 0 || kind >= db.MovableObjectsCount()) {
        platform::Console::Error("UxZuvoDar: a level names car kind " + std::to_string(kind) + ", which is not there");
        continue;
      }
      level->movableObjects.push_back(
          {db.movableObjects[static_cast<std::size_t>(kind)], {Whole(car.y), Whole(car.z)}, Whole(car.w)});
    }
    for (const platform::Vector4& obstacle : record.obstacles) {
      const int kind = Whole(obstacle.x);
      if (kind < 0 || kind >= db.ObstaclesCount()) {
        platform::Console::Error("UxZuvoDar: a level names obstacle kind " + std::to_string(kind) +
                                 ", which is not there");
        continue;
      }
      level->obstacles.push_back(
          {db.obstacles[static_cast<std::size_t>(kind)], {Whole(obstacle.y), Whole(obstacle.z)}, Whole(obstacle.w)});
    }
    // Levels without steps get no tutorial entry. The entry shares the level object with the
    // database instead of copying it.
    if (!record.tutorial.empty()) {
      TutorialInfo tutorial;
      tutorial.level = level;
      for (const platform::Vector2& step : record.tutorial) {
        const int direction = Whole(step.y);
        // Checked before the cast, so that only 0 to 3 ever become a swipe direction.
        if (direction < 0 || direction > 3) continue;
        tutorial.steps.push_back({Whole(step.x), static_cast<SwipeDirection>(direction)});
      }
      assets->tutorialDatabase.tutorials.push_back(std::move(tutorial));
    }
    db.levels.push_back(level);
  }
  assets->gameConfigurations.maxSpeed = maxSpeed;
  assets->gameConfigurations.acceleration = acceleration;
  for (const CollisionRecord& c : collisionData) {
    // The curve number is limited to 0 to 30 before the cast: -1 becomes 0 and 45 becomes 30.
    assets->gameConfigurations.collisionData.push_back(
        {static_cast<Services::EaseFunction>(std::min(std::max(c.easeFunction, 0), 30)), c.duration, c.offset});
  }
  assets->coinPrefab = coin;
  GameController::InstallAssets(assets);

  using Services::SkinStore;
  // Products of an earlier Install may end here while GameController still points at them. It
  // selects again in OnFirstFrame, so Install has to run before the game's first frame.
  SkinStore::Clear();
  carProducts_.clear();
  environmentProducts_.clear();
  for (const SkinRecord& skin : carSkins) {
    auto product = std::make_shared<CarSkinProduct>();
    product->id = skin.id;
    product->previewSprite = skin.preview;
    product->movableGameObjects = skin.cars;
    carProducts_.push_back(product);
    SkinStore::AddProduct(product);
  }
  for (const SkinRecord& skin : environmentSkins) {
    auto product = std::make_shared<EnvironmentSkinProduct>();
    product->id = skin.id;
    product->previewSprite = skin.preview;
    product->skinPrefab = skin.environment;
    for (const auto& model : skin.obstacles) product->obstacleModels.push_back({model});
    environmentProducts_.push_back(product);
    SkinStore::AddProduct(product);
  }
  // Prices are set per product type, so all car skins cost the same, and so do all environment
  // skins.
  SkinStore::SetPrice(Services::ProductType::CharacterSkin, carSkinPrice);
  SkinStore::SetPrice(Services::ProductType::EnvironmentSkin, environmentSkinPrice);

  // The reset stands before the additions, since one after them could undo them.
  Services::AudioService::Reset();
  for (const ClipRecord& clip : clips) Services::AudioService::AddClip(clip.name, clip.clip);
  for (const auto& clip : music) Services::AudioService::AddMusic(clip);
}

}  // namespace UxZuvoDar

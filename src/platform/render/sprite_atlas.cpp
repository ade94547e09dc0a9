/*
 * Packs pictures into one texture and binds late-bound sprites to atlases by tag. Wait binds a new
 * sprite at once if it can, or else lists it and hooks RequestPending into the frame loop.
 * RequestPending raises a request per unasked tag, and the handler's callback runs through Answer
 * and Register to Bind, which copies the atlas sprite's data into the waiting one. The lists of
 * bound, waiting and asked tags are shared through g_late, and handlers may change them in the
 * middle of a request.
 */
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/sprite.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(SpriteAtlas);

namespace {

constexpr int kMaxAtlasSide = 4096;

struct LateBinding {
  Event<const std::string&, const SpriteAtlasManager::AtlasCallback&> requested;
  std::map<std::string, Handle<SpriteAtlas>> bound;
  std::vector<Handle<Sprite>> waiting;
  std::set<std::string> asked;  // requested, answered or not
  // Set once RequestPending is in the frame loop, so that it is added a single time however many
  // sprites wait.
  bool hooked = false;
};
RunLocal<LateBinding> g_late;

struct Placement {
  int x = 0;
  int y = 0;
};

// Shelf packing into a square of `side`; false when the pictures do not fit.
bool Place(const std::vector<SpriteAtlas::Entry>& entries, const std::vector<std::size_t>& order, int side, int padding,
           std::vector<Placement>& out) {
  int x = padding;
  int y = padding;
  int shelf = 0;
  for (std::size_t i : order) {
    const int w = entries[i].picture->Width();
    const int h = entries[i].picture->Height();
    // Starts a new shelf when the row is full. With side 64 and padding 2, a first 30 by 30
    // picture sits at x = 2 and the next would need 34 + 30 + 2 = 66, so it moves up to y = 34,
    // where the height also comes to 66 and the try fails. At side 128 both fit in one row.
    if (x + w + padding > side) {
      x = padding;
      y += shelf + padding;
      shelf = 0;
    }
    // The width is tested again because a picture wider than the square fits on no shelf, not even
    // a fresh one.
    if (x + w + padding > side || y + h + padding > side) return false;
    // Written at the picture's own index, not its rank in the sorted order, so that Pack can walk
    // entries and placements together.
    out[i] = {x, y};
    x += w + padding;
    shelf = std::max(shelf, h);
  }
  return true;
}

}  // namespace

SpriteAtlas& SpriteAtlas::Pack(std::string name, const std::vector<Entry>& entries, int padding) {
  for (const auto& e : entries) {
    if (!e.picture) throw Error("atlas entry " + e.name + " has no picture");
  }
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps pictures of equal height in the caller's order, so the same entries give
  // the same layout.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].picture->Height() > entries[b].picture->Height();
  });
  std::vector<Placement> placed(entries.size());
  int side = 64;
  // A failed try may leave some placements behind; the try that succeeds overwrites them all.
  // Errors are thrown before any asset is made.
  while (!Place(entries, order, side, padding, placed)) {
    side *= 2;
    if (side > kMaxAtlasSide) throw Error("pictures do not fit into atlas " + name);
  }
  SpriteAtlas& atlas = MakeAsset<SpriteAtlas>(name);
  Texture& texture = Texture::Create(side, side, TextureFormat::kRGBA32, name);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Texture& picture = *entries[i].picture;
    texture.SetPixelBlock(placed[i].x, placed[i].y, picture.Width(), picture.Height(), picture.Pixels());
  }
  texture.Apply();
  atlas.texture_ = &texture;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Texture& picture = *entries[i].picture;
    Rect area{float(placed[i].x), float(placed[i].y), float(picture.Width()), float(picture.Height())};
    // The sprite takes the entry's name, by which GetSprite finds it; an entry with an empty name
    // gets the texture's name instead.
    atlas.sprites_.push_back(&Sprite::Create(texture, area, {0.5f, 0.5f}, 100, entries[i].border, entries[i].name));
  }
  return atlas;
}

SpriteAtlas& SpriteAtlas::FromSprites(std::string path, Texture& texture, std::vector<Handle<Sprite>> sprites) {
  SpriteAtlas& atlas = MakeAsset<SpriteAtlas>(std::move(path));
  atlas.texture_ = &texture;
  atlas.sprites_ = std::move(sprites);
  return atlas;
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_) {
    // Sprites that are gone are skipped, and among equal names the first in the list wins.
    if (Sprite* sprite = s.Get(); sprite && sprite->Name() == name) return sprite;
  }
  return nullptr;
}

Event<const std::string&, const SpriteAtlasManager::AtlasCallback&>& SpriteAtlasManager::AtlasRequested() {
  return g_late->requested;
}

// Sprites already bound have left the waiting list, so replacing an atlas does not change them.
void SpriteAtlasManager::Register(const std::string& tag, SpriteAtlas& atlas) {
  LateBinding& late = *g_late;
  late.bound[tag] = &atlas;
  // Keeps RequestPending from asking for a tag that was registered without a request.
  late.asked.insert(tag);
  // Bound sprites leave the list; the rest, waiting for other tags or for an entry the atlas lacks, stay.
  std::erase_if(late.waiting, [&](const Handle<Sprite>& handle) {
    Sprite* sprite = handle.Get();
    if (!sprite) return true;
    return sprite->AtlasTag() == tag && Bind(*sprite, atlas);
  });
}

SpriteAtlas* SpriteAtlasManager::Find(const std::string& tag) {
  const auto& bound = g_late->bound;
  auto it = bound.find(tag);
  return it == bound.end() ? nullptr : it->second.Get();
}

void SpriteAtlasManager::Wait(Sprite& sprite) {
  if (sprite.AtlasTag().empty()) return;
  // When the atlas is there but lacks the entry, the sprite joins the list, and a later Register
  // under its tag tries it again.
  if (SpriteAtlas* atlas = Find(sprite.AtlasTag()); atlas && Bind(sprite, *atlas)) return;
  LateBinding& late = *g_late;
  late.waiting.emplace_back(&sprite);
  if (late.hooked) return;
  late.hooked = true;
  FrameLoop::Hook(FramePhase::kBeforeFrame).Add([] { RequestPending(); });
}

void SpriteAtlasManager::RequestPending() {
  LateBinding& late = *g_late;
  // Leaves before any tag is marked as asked, so the requests stay due until a handler exists.
  if (late.requested.Empty()) return;
  // The tags are copied out first, because a handler may register an atlas or make sprites and so
  // change the waiting list during the walk.
  std::vector<std::string> due;
  for (const auto& handle : late.waiting) {
    const Sprite* sprite = handle.Get();
    if (!sprite || late.asked.contains(sprite->AtlasTag())) continue;
    if (std::find(due.begin(), due.end(), sprite->AtlasTag()) == due.end()) due.push_back(sprite->AtlasTag());
  }
  for (const std::string& tag : due) {
    // The state is read afresh for each: a handler may bind atlases, make sprites or end the run's scene.
    if (!g_late->asked.insert(tag).second) continue;
    // The tag is captured by value because the handler may keep the callback and use it long after
    // this loop.
    const AtlasCallback answer = [tag](SpriteAtlas* atlas) { Answer(tag, atlas); };
    try {
      g_late->requested.Invoke(tag, answer);
    } catch (const std::exception&) {
      FrameLoop::ReportCallbackError("sprite atlas request");
    }
  }
}

// The first atlas to answer wins and later ones are ignored, unlike with Register. A null answer
// warns only while nothing is bound under the tag.
void SpriteAtlasManager::Answer(const std::string& tag, SpriteAtlas* atlas) {
  if (atlas && !atlas->IsDestroyed()) {
    if (!Find(tag)) Register(tag, *atlas);
    return;
  }
  if (!Find(tag)) Console::Warning("Sprite atlas " + tag + " was asked for and not found; its sprites stay blank");
}

bool SpriteAtlasManager::Bind(Sprite& sprite, const SpriteAtlas& atlas) {
  const Sprite* entry = atlas.GetSprite(sprite.AtlasSpriteName());
  if (!entry) {
    Console::Warning("Sprite atlas " + sprite.AtlasTag() + " has no sprite " + sprite.AtlasSpriteName());
    return false;
  }
  // These are copies, so later changes to the atlas's entry, such as SetBorder, do not reach this
  // sprite.
  sprite.texture_ = entry->texture_;
  sprite.area_ = entry->area_;
  sprite.pivot_ = entry->pivot_;
  sprite.pixelsPerUnit_ = entry->pixelsPerUnit_;
  sprite.border_ = entry->border_;
  sprite.bound_ = true;
  return true;
}

}  // namespace platform

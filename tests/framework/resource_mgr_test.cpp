/*
 * Runs the ResourceMgr entry points against a fake asset layer that serves registered assets by
 * path and counts the references taken on each path. Synchronous loads are checked by the address
 * they return. Asynchronous ones are checked through a recorded callback, which is delivered only
 * as frames are stepped. Reference counts and the pool manager's counts tell a fresh load from a
 * reused instance. Assets must be added to the layer before the load that wants them, and the
 * framework root has to exist before anything is pooled.
 */
#include "framework/resources/resource_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_asset_layer.h"
#include "framework/root/entrance_mgr.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset_codec.h"
#include "platform/assets/resources.h"
#include "platform/assets/template.h"
#include "platform/io/files.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace HRX {
namespace {

class ResourceMgrTest : public test::ContentTest {
 protected:
  // The root owns the pool manager and the pool container, so it is made here, before a test can
  // hand anything to UnloadToPool.
  void SetUp() override {
    ContentTest::SetUp();
    EntranceMgr::CreateRoot();
    StepFrame();
  }

  // Registers a template with a single root node. The node's name becomes the name of each
  // instance, and the returned reference lets a test tell the template itself from a clone of it.
  platform::Template& AddTemplate(const std::string& path, const std::string& rootName = "Panel") {
    auto& prefab = platform::AssetStore::Make<platform::Template>(path);
    platform::TemplateNode root;
    root.name = rootName;
    prefab.SetNodes({root});
    layer->Add(path, prefab);
    return prefab;
  }

  // Records the calls of a load callback.
  struct Calls {
    // Both lists grow by one in each call, so the same index in objects and paths belongs to the
    // same load.
    std::vector<platform::Object*> objects;
    std::vector<std::string> paths;
    // The lambda keeps a pointer to this Calls, which therefore has to outlive the loads it was
    // given to. The tests step frames until the callbacks have run before the object goes out of
    // scope.
    LoadCallback Callback() {
      return [this](const std::string& path, platform::Object* obj, platform::Component*, const std::any&) {
        paths.push_back(path);
        objects.push_back(obj);
      };
    }
  };

  static platform::Transform* PoolContainer() { return EntranceMgr::container()->poolContainer.Get(); }
};

TEST_F(ResourceMgrTest, SceneObjectsAreClonedFromTheirTemplate) {
  platform::Template& prefab = AddTemplate("UI/Panel.prefab");
  platform::SceneObject* first = ResourceMgr::LoadGameObject("UI/Panel.prefab");
  platform::SceneObject* second = ResourceMgr::LoadResource<platform::SceneObject>("UI/Panel.prefab");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Name(), "Panel");
  // The caller asked for a SceneObject, but the layer was asked for a Template: the type is
  // swapped before the request reaches the layer, and cloning comes after it.
  EXPECT_EQ(layer->loadedTypes.front(), "platform::Template");
  const platform::TypeInfo& sceneObject = platform::TypeOf<platform::SceneObject>();
  // With both flags false this overload hands out the template itself instead of a clone, so
  // repeated calls return the same address. They still take a reference each: two cloning loads
  // and two of these make the 4 below.
  EXPECT_EQ(ResourceMgr::LoadResource(sceneObject, "UI/Panel.prefab", false, false), &prefab);
  EXPECT_EQ(ResourceMgr::LoadResource(sceneObject, "UI/Panel.prefab", false, false), &prefab);
  EXPECT_EQ(layer->ReferencesOf("UI/Panel.prefab"), 4);  // one per load

  EXPECT_EQ(ResourceMgr::LoadGameObject("UI/Missing.prefab"), nullptr);
  EXPECT_EQ(layer->ReferencesOf("UI/Missing.prefab"), 1);  // a failed load takes its reference too
  // An empty path is turned away before the layer sees it, so unlike a missing asset it leaves no
  // record and no reference.
  EXPECT_EQ(ResourceMgr::LoadGameObject(""), nullptr);
  EXPECT_EQ(layer->records.count(""), 0u);
}

TEST_F(ResourceMgrTest, PooledInstancesComeBackWithoutALoad) {
  AddTemplate("UI/Panel.prefab");
  platform::SceneObject* instance = ResourceMgr::LoadGameObject("UI/Panel.prefab");
  // Pooling moves the instance under the pool container and gives back no reference, so the count
  // stays at the 1 that the load took.
  ResourceMgr::UnloadToPool("UI/Panel.prefab", instance);
  EXPECT_EQ(instance->Transform().Parent(), PoolContainer());

  // Unloading by path while a free instance waits releases nothing and leaves it pooled.
  ResourceMgr::Unload("UI/Panel.prefab");
  EXPECT_EQ(layer->ReferencesOf("UI/Panel.prefab"), 1);

  EXPECT_EQ(ResourceMgr::LoadGameObject("UI/Panel.prefab"), instance);
  EXPECT_EQ(instance->Transform().Parent(), PoolContainer());  // the caller re-parents it
  // Taking an instance out of the pool does not go through the layer: a second real load would
  // have made this 2.
  EXPECT_EQ(layer->ReferencesOf("UI/Panel.prefab"), 1);

  ResourceMgr::UnloadToPool("UI/Panel.prefab", instance);
  Calls calls;
  // No record comes back because there is no asset load to follow. The callback still waits for a
  // later frame, so callers see the same order of events whether or not the pool had an instance.
  EXPECT_EQ(ResourceMgr::LoadGameObjectAsync("UI/Panel.prefab", calls.Callback()), nullptr);
  EXPECT_TRUE(calls.objects.empty());
  StepFrames(2);
  ASSERT_EQ(calls.objects.size(), 1u);
  EXPECT_EQ(calls.objects[0], instance);

  // A pooled object of another type than the one asked for is an error.
  ResourceMgr::UnloadToPool("UI/Panel.prefab", instance);
  EXPECT_THROW(ResourceMgr::LoadTexture("UI/Panel.prefab"), platform::Error);
  EXPECT_EQ(EntranceMgr::poolManager()->Count("UI/Panel.prefab"), 1u);  // still pooled
}

TEST_F(ResourceMgrTest, UnloadToPoolWithoutAPathDestroysTheObject) {
  auto& object = platform::SceneObject::Create("Loose");
  // A handle turns false once its object is destroyed, whereas the plain pointer would dangle. It
  // is tested without stepping a frame, so the destruction has to take effect within the call.
  platform::Handle<platform::SceneObject> handle(object);
  ResourceMgr::UnloadToPool("", &object);
  EXPECT_FALSE(handle);

  auto& other = platform::SceneObject::Create("Other");
  platform::Handle<platform::SceneObject> otherHandle(other);
  ResourceMgr::DestroyGameObj(&other);
  EXPECT_FALSE(otherHandle);
  auto& texture = platform::Texture::Create(2, 2);
  ResourceMgr::DestroyGameObj(&texture);  // other kinds are left alone
  EXPECT_FALSE(texture.IsDestroyed());
}

TEST_F(ResourceMgrTest, AsynchronousLoadsCallBackAfterTheCall) {
  auto& texture = platform::Texture::Create(4, 4);
  layer->Add("Tex/a.png", texture);
  // Loading once beforehand makes the asset ready, which is the case where a callback could most
  // easily run too early.
  ASSERT_EQ(ResourceMgr::LoadTexture("Tex/a.png"), &texture);  // loaded already

  Calls calls;
  std::shared_ptr<IAssetRecord> record = ResourceMgr::LoadTextureAsync("Tex/a.png", calls.Callback());
  ASSERT_NE(record, nullptr);
  // The record already carries the asset when the call returns, although the callback has yet to
  // run.
  EXPECT_EQ(record->LoadedAsset(), &texture);
  EXPECT_TRUE(calls.objects.empty());
  StepFrames(2);
  ASSERT_EQ(calls.objects.size(), 1u);
  EXPECT_EQ(calls.objects[0], &texture);
  EXPECT_EQ(calls.paths[0], "Tex/a.png");

  // A template arrives as a fresh instance; a failed load calls back with nothing.
  AddTemplate("UI/Panel.prefab");
  ResourceMgr::LoadGameObjectAsync("UI/Panel.prefab", calls.Callback());
  ResourceMgr::LoadResourceAsync<platform::Texture>("Tex/missing.png", calls.Callback());
  // An empty path gives no record and no callback: the total of 3 below is the one call from above
  // plus the instance and the failed load.
  EXPECT_EQ(ResourceMgr::LoadResourceAsync<platform::Texture>("", calls.Callback()), nullptr);
  StepFrames(2);
  ASSERT_EQ(calls.objects.size(), 3u);
  // Type descriptions are compared by address, as each type has a single one. Callbacks arrive in
  // the order of the requests, so index 1 is the instance and index 2 the missing texture.
  EXPECT_EQ(&calls.objects[1]->GetType(), &platform::TypeOf<platform::SceneObject>());
  EXPECT_EQ(calls.objects[2], nullptr);
  EXPECT_EQ(calls.paths[2], "Tex/missing.png");
}

TEST_F(ResourceMgrTest, DynamicLoadsSkipTheFixUpAndMayCompleteAtOnce) {
  auto& texture = platform::Texture::Create(4, 4);
  // Registered without a .txt ending on purpose. LoadText turns a .tsv path into .tsv.txt, and
  // with such a fix-up this asset would not be found.
  layer->Add("assets/dyn.tsv", texture);
  EXPECT_EQ(ResourceMgr::LoadDynamicResource<platform::Texture>("assets/dyn.tsv", true), &texture);

  // A pooled object of another type stays pooled, and the asset is loaded instead.
  auto& instance = platform::SceneObject::Create("Instance");
  ResourceMgr::UnloadToPool("assets/dyn.tsv", &instance);
  // LoadTexture throws in this situation, while the dynamic variant passes over the unsuitable
  // object and asks the layer.
  EXPECT_EQ(ResourceMgr::LoadDynamicResource<platform::Texture>("assets/dyn.tsv"), &texture);
  EXPECT_EQ(EntranceMgr::poolManager()->Count("assets/dyn.tsv"), 1u);
  // Once the type asked for matches, the pooled object is what comes back.
  EXPECT_EQ(ResourceMgr::LoadDynamicResource<platform::SceneObject>("assets/dyn.tsv"), &instance);

  Calls calls;
  // The last argument decides when the callback for a ready asset runs: true allows it inside the
  // call, false puts it off to a later frame.
  ResourceMgr::LoadDynamicResourceAsync(platform::TypeOf<platform::Texture>(), "assets/dyn.tsv", nullptr,
                                        calls.Callback(), false, true);
  EXPECT_EQ(calls.objects.size(), 1u);  // cached: inside the call
  ResourceMgr::LoadDynamicResourceAsync(platform::TypeOf<platform::Texture>(), "assets/dyn.tsv", nullptr,
                                        calls.Callback(), false, false);
  EXPECT_EQ(calls.objects.size(), 1u);
  StepFrames(2);
  EXPECT_EQ(calls.objects.size(), 2u);
}

TEST_F(ResourceMgrTest, TextAsStringBytesAndStream) {
  layer->AddText("Config/table.tsv.txt", "a\tb");
  layer->AddText("Config/raw.bytes", "\xC3\xA9t\xC3\xA9");
  // The layer treats this asset as having no text, yet LoadText must still deliver its bytes
  // unchanged as a string.
  layer->textless.insert("Config/raw.bytes");

  // The asset is registered as Config/table.tsv.txt, so finding it under the shorter path relies
  // on the added ending.
  EXPECT_EQ(ResourceMgr::LoadText("Config/table.tsv", false), "a\tb");
  EXPECT_EQ(ResourceMgr::LoadText("Config/raw.bytes", false), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(ResourceMgr::LoadText("Config/missing.tsv", true), std::nullopt);
  // Other failed loads keep the reference they took, so a count of 0 here means that LoadText gave
  // its own back.
  EXPECT_EQ(layer->ReferencesOf("Config/missing.tsv.txt"), 0);  // released although nothing was found

  std::unique_ptr<std::istream> stream = ResourceMgr::LoadTextStream("Config/table.tsv");
  ASSERT_NE(stream, nullptr);
  // Reading through stream buffer iterators keeps white space. Extraction with >> would stop at
  // the tab.
  std::string read{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
  EXPECT_EQ(read, "a\tb");
  EXPECT_EQ(ResourceMgr::LoadTextStream("Config/none.tsv"), nullptr);

  EXPECT_EQ(ResourceMgr::LoadTextBytes("Config/table.tsv"), std::nullopt);  // no fix-up for bytes
  auto bytes = ResourceMgr::LoadTextBytes("Config/table.tsv.txt");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "a\tb");

  // One reference each from LoadText, LoadTextStream and the successful LoadTextBytes. The failed
  // byte load asked for the path without .txt and does not count here.
  EXPECT_EQ(layer->ReferencesOf("Config/table.tsv.txt"), 3);
  // UnloadText changes the path as LoadText does, so callers use the same short path for both, and
  // it gives back one reference per call.
  ResourceMgr::UnloadText("Config/table.tsv");
  EXPECT_EQ(layer->ReferencesOf("Config/table.tsv.txt"), 2);
  EXPECT_TRUE(ResourceMgr::Exists("Config/table.tsv"));
  EXPECT_FALSE(ResourceMgr::ExistsPrefab("Config/table.tsv"));
}

TEST_F(ResourceMgrTest, SpritesFromAtlasesAssetsOrTheDefault) {
  auto& red = platform::Texture::Create(8, 8);
  auto& picture = platform::Texture::Create(4, 2);
  auto& atlas = platform::SpriteAtlas::Pack("Icons", {{"red", &red}});
  layer->Add("UI/Atlas/Icons.spriteatlas", atlas);
  // Maps a sprite's own path to an atlas and a name inside it. No sprite is registered under that
  // path itself.
  layer->AddAtlasSprite("UI/Icons/red.png", "UI/Atlas/Icons.spriteatlas", "red");
  auto& sprite = platform::Sprite::Create(picture);
  layer->Add("UI/plain.png", sprite);

  EXPECT_EQ(&ResourceMgr::LoadSprite("UI/Icons/red.png"), atlas.GetSprite("red"));
  EXPECT_EQ(&ResourceMgr::LoadSprite("UI/plain.png"), &sprite);
  // LoadSprite returns a reference and so cannot report a miss with null. Each miss yields the
  // same shared default sprite, a white one with its pivot in the middle.
  platform::Sprite& fallback = ResourceMgr::LoadSprite("UI/none.png");
  EXPECT_EQ(&ResourceMgr::LoadSprite("UI/none.png"), &fallback);
  EXPECT_EQ(fallback.GetTexture(), &platform::DefaultMaterials::White());
  EXPECT_EQ(fallback.Pivot(), platform::Vector2(0.5f, 0.5f));
  // The mapping exists but its atlas does not, which must end in the default sprite as well.
  layer->AddAtlasSprite("UI/Icons/gone.png", "UI/Atlas/Missing.spriteatlas", "gone");
  EXPECT_EQ(&ResourceMgr::LoadSprite("UI/Icons/gone.png"), &fallback);
}

TEST_F(ResourceMgrTest, BuiltInAtlasesByTag) {
  auto& dot = platform::Texture::Create(4, 4);
  auto& packed = platform::SpriteAtlas::Pack("Loading", {{"dot", &dot}});
  platform::ArchiveWriter writer("builtin");
  // The texture and the sprites go in under the paths AssetRefPath gives them, next to the atlas
  // that uses them.
  writer.Add(*packed.GetTexture(), platform::AssetRefPath(packed.GetTexture()));
  for (const auto& sprite : packed.Sprites()) writer.Add(*sprite, platform::AssetRefPath(sprite.Get()));
  writer.Add(packed, "UI/Atlas/LoadingAtlas");
  // In the package under a path of the same shape, but not a known tag: the loop at the end
  // expects it to be refused.
  writer.Add(packed, "UI/Atlas/Other");
  ASSERT_TRUE(platform::WriteFileAtomic(
      platform::Paths::ReadOnlyData() / "Resources" / std::string(platform::Resources::kBuiltInArchive),
      writer.Finish()));
  platform::SpriteAtlas* atlas = ResourceMgr::LoadBuiltRes("LoadingAtlas");
  ASSERT_NE(atlas, nullptr);
  // A different address from the packed atlas shows that this one was read back from the package.
  // The repeated call then returns the same object instead of reading it again.
  EXPECT_NE(atlas, &packed);
  EXPECT_NE(atlas->GetSprite("dot"), nullptr);
  EXPECT_EQ(ResourceMgr::LoadBuiltRes("LoadingAtlas"), atlas);
  EXPECT_EQ(ResourceMgr::LoadBuiltRes("SplashAtlas"), nullptr);  // in the table, not in the package
  // Tags must match exactly: a tag in lower case and the full asset path are refused just like an
  // empty or unlisted one.
  for (const char* tag : {"", "Other", "loadingatlas", "UI/Atlas/LoadingAtlas"}) {
    EXPECT_EQ(ResourceMgr::LoadBuiltRes(tag), nullptr) << tag;
  }
}

TEST_F(ResourceMgrTest, WebAssetsHandTheirContentsToTheCallback) {
  auto record = std::make_shared<test::FakeAssetLayer::WebRecord>();
  record->url = "https://cdn/notice.txt";
  record->text = "notice";
  record->data = {1, 2, 3};
  layer->web[record->url] = record;
  std::string text;
  platform::Bytes bytes;
  // The lambdas write to locals by reference, so the frames that deliver the contents have to be
  // stepped inside this test.
  EXPECT_EQ(ResourceMgr::LoadWebText(record->url, "3", [&](const std::string& t) { text = t; }), record);
  ResourceMgr::LoadWebAssetBytes(record->url, "3", [&](const platform::Bytes& b) { bytes = b; });
  ResourceMgr::LoadWebTexture(record->url);  // no callback: nothing to call
  StepFrames(2);
  EXPECT_EQ(text, "notice");
  EXPECT_EQ(bytes, (platform::Bytes{1, 2, 3}));
}

TEST_F(ResourceMgrTest, WithoutALayerEverythingIsMissing) {
  // Removes the layer that the fixture's SetUp put in place.
  test::FakeAssetLayer::Uninstall();
  Calls calls;
  EXPECT_EQ(ResourceMgr::LoadTexture("Tex/a.png"), nullptr);
  EXPECT_EQ(ResourceMgr::LoadBuiltRes("LoadingAtlas"), nullptr);  // nor does the package carry built-in atlases
  EXPECT_FALSE(ResourceMgr::Exists("Tex/a.png"));
  // Even with nothing to load from, the callback is called, later and with null, so a caller that
  // waits for it is not left hanging.
  ResourceMgr::LoadTextureAsync("Tex/a.png", calls.Callback());
  EXPECT_TRUE(calls.objects.empty());
  StepFrames(2);
  ASSERT_EQ(calls.objects.size(), 1u);
  EXPECT_EQ(calls.objects[0], nullptr);
}

}  // namespace
}  // namespace HRX

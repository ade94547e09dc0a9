// The speed promises of the JSON reader and the text catalogue, each as a ratio of two measurements in one run:
//   json: JsonText::Deserialize of 1 MB of JSON against nlohmann::json::parse of the same texts (at most 2). The
//         reader refuses documents of more than 100000 characters, so the megabyte is eleven documents of about
//         95 KB each: records of strings with escapes, integers, doubles, booleans, nulls and nested lists;
//   localization: LocalizationMgr::Get of keys of a 20,000-key table against finding the same stored keys in a hash
//         map and copying the text out, which is what a look-up that returns the text costs (at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/json/json_text.h"
#include "framework/localization/localization_mgr.h"
#include "framework/localization/localization_table.h"
#include "framework/resources/asset_bundle_layer.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "support/ratios.h"

namespace {

constexpr std::size_t kDocumentChars = 95000;
constexpr std::size_t kTotalBytes = 1 << 20;
constexpr int kKeys = 20000;

std::string MakeDocument(int seed) {
  std::string doc = "[";
  for (int i = 0; doc.size() < kDocumentChars - 200; ++i) {
    if (i > 0) doc += ",";
    const int n = seed * 100000 + i;
    doc += R"({"id":)" + std::to_string(n) + R"(,"name":"unit_)" + std::to_string(n) + R"( \"elite\"\n","power":)" +
           std::to_string(n % 977) + "." + std::to_string(n % 89) + R"(,"alive":)" + (n % 2 ? "true" : "false") +
           R"(,"owner":null,"pos":[)" + std::to_string(n % 640) + "," + std::to_string(n % 480) +
           R"(],"tags":["a","b"]})";
  }
  return doc + "]";
}

const std::vector<std::string>& Documents() {
  static const std::vector<std::string> documents = [] {
    std::vector<std::string> out;
    std::size_t total = 0;
    for (int seed = 0; total < kTotalBytes; ++seed) {
      out.push_back(MakeDocument(seed));
      total += out.back().size();
    }
    return out;
  }();
  return documents;
}

void BM_JsonTextDeserialize(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& doc : Documents()) {
      HRX::JsonValue value = HRX::JsonText::Deserialize(doc);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_JsonTextDeserialize)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& doc : Documents()) {
      nlohmann::json value = nlohmann::json::parse(doc);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

std::string KeyOf(int i) { return "Hero_Skill_" + std::to_string(i * 7919 % 100003) + "_Desc"; }
std::string TextOf(int i) { return "The hero strikes for " + std::to_string(i) + " damage over three turns."; }

// Serves one table file through the asset-bundle layer, as the packaged tables are.
class TableLayer final : public HRX::IAssetBundleLayer {
 public:
  TableLayer() {
    std::string file = "key\ttext\n";
    for (int i = 0; i < kKeys; ++i) file += KeyOf(i) + "\t" + TextOf(i) + "\n";
    table_ = &platform::AssetStore::Make<platform::TextAsset>("table");
    table_->bytes.assign(file.begin(), file.end());
  }
  std::shared_ptr<HRX::IAssetRecord> LoadAssetT(const std::string&, const platform::TypeInfo&,
                                                HRX::LoadAssetReq* request, bool, bool, bool) override {
    if (request) request->asset = table_;
    return nullptr;
  }
  std::shared_ptr<HRX::IAssetRecord> LoadDynamicAssetT(const std::string&, const platform::TypeInfo&,
                                                       HRX::LoadAssetReq*, bool, bool, bool) override {
    return nullptr;
  }
  void Unload(const std::string&, bool) override {}
  bool Exists(const std::string&, bool) override { return true; }
  std::optional<HRX::BundleName> GetBundleName(const std::string&, bool) override { return std::nullopt; }
  std::string GetText(const platform::Object&) override { return table_->Text(); }
  platform::Bytes GetBytes(const platform::Object&) override { return table_->bytes; }
  std::shared_ptr<HRX::IWebAssetRecord> LoadWebAsset(HRX::WebAssetKind, const std::string&, const std::string&,
                                                     std::function<void(HRX::IWebAssetRecord&)>) override {
    return nullptr;
  }

 private:
  platform::TextAsset* table_;
};

std::vector<std::string> LookedUpKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; i += 7) keys.push_back(KeyOf(i));
  return keys;
}

void BM_LocalizationMgrGet(benchmark::State& state) {
  HRX::AssetBundleLayer::Install(std::make_shared<TableLayer>());
  HRX::Localization::LocalizationMgr::Load("en", true);
  const std::vector<std::string> keys = LookedUpKeys();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = HRX::Localization::LocalizationMgr::Get(keys[i]);
    benchmark::DoNotOptimize(text);
    if (++i == keys.size()) i = 0;
  }
  HRX::AssetBundleLayer::Install(nullptr);
}
BENCHMARK(BM_LocalizationMgrGet);

void BM_HashMapLookUp(benchmark::State& state) {
  std::unordered_map<std::string, std::string> table;
  for (int i = 0; i < kKeys; ++i) table.emplace("LC_" + KeyOf(i), TextOf(i));
  std::vector<std::string> keys;
  for (const std::string& key : LookedUpKeys()) keys.push_back("LC_" + key);
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = table.find(keys[i]);
    std::string text = it == table.end() ? keys[i] : it->second;
    benchmark::DoNotOptimize(text);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_HashMapLookUp);

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  hrx::bench::TimeRatio("json", "BM_JsonTextDeserialize", "BM_NlohmannParse", hrx::bench::AtMost(2));
  hrx::bench::TimeRatio("localization", "BM_LocalizationMgrGet", "BM_HashMapLookUp", hrx::bench::AtMost(2));
  hrx::bench::AfterRuns([] { platform::EndRun(); });
  return true;
}();

}  // namespace

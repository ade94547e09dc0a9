/*
 * Keeps products, prices and wallet hooks in run-local memory, and ownership and selection in the
 * preference store. Ownership is one list of ids, parsed afresh on each query and rewritten when
 * an id is added, so both pages share one id space. A purchase runs from the coin check through
 * the draw to Own and then Select, which refuses a locked product.
 */
#include "minigames/arcade/uxzuvodar/services/skin_store.h"

#include <algorithm>
#include <map>
#include <set>

#include "minigames/arcade/uxzuvodar/services/typed_preferences.h"
#include "platform/core/run_local.h"

namespace UxZuvoDar::Services {
namespace {

constexpr TypedPreference<std::string> kOwned("UxZuvoDarStoreOwned");
constexpr TypedPreference<std::int32_t> kSelectedCars("UxZuvoDarStoreSelected0", -1);
constexpr TypedPreference<std::int32_t> kSelectedEnvironments("UxZuvoDarStoreSelected1", -1);

const TypedPreference<std::int32_t>& SelectedKey(ProductType page) {
  return page == ProductType::CharacterSkin ? kSelectedCars : kSelectedEnvironments;
}

struct StoreState {
  std::map<ProductType, std::vector<std::shared_ptr<Product>>> pages;
  std::map<ProductType, int> prices;
  std::function<int()> coins;
  std::function<void(int)> spend;
};
platform::RunLocal<StoreState> g_store;

// Skips empty items and those with anything but digits after an optional minus: "3,,x,-7" gives -7
// and 3.
std::set<int> OwnedIds() {
  std::set<int> ids;
  const std::string text = kOwned.Get();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    int value = 0;
    bool digits = !item.empty();
    bool negative = false;
    for (std::size_t i = 0; i < item.size() && digits; ++i) {
      if (i == 0 && item[i] == '-') {
        negative = true;
        digits = item.size() > 1;
        continue;
      }
      // Checked before the multiplication, so the result is at most 1000000009 and can't overflow
      // an int.
      if (item[i] < '0' || item[i] > '9' || value > 100000000)
        digits = false;
      else
        value = value * 10 + (item[i] - '0');
    }
    if (digits) ids.insert(negative ? -value : value);
    start = end + 1;
  }
  return ids;
}

void SaveOwned(const std::set<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  kOwned.Set(text);
}

void Own(int id) {
  std::set<int> ids = OwnedIds();
  // Writes only when the id is new.
  if (ids.insert(id).second) SaveOwned(ids);
}

// Page returns a reference, so the empty result needs an object that outlives the call.
const std::vector<std::shared_ptr<Product>> kEmpty;

}  // namespace

bool Product::IsUnlocked() const { return SkinStore::IsOwned(id); }

void SkinStore::SetWallet(std::function<int()> coins, std::function<void(int)> spend) {
  g_store->coins = std::move(coins);
  g_store->spend = std::move(spend);
}

void SkinStore::AddProduct(std::shared_ptr<Product> product) {
  auto& page = g_store->pages[product->type];
  // Only a Default product that opens an empty page is granted. This happens before Init, so Init
  // can already see it as owned.
  if (page.empty() && product->behaviourType == ProductBehaviourType::Default) Own(product->id);
  product->Init();
  page.push_back(std::move(product));
}

void SkinStore::SetPrice(ProductType page, int price) { g_store->prices[page] = price; }

int SkinStore::Price(ProductType page) {
  auto it = g_store->prices.find(page);
  return it == g_store->prices.end() ? 0 : it->second;
}

const std::vector<std::shared_ptr<Product>>& SkinStore::Page(ProductType page) {
  auto it = g_store->pages.find(page);
  return it == g_store->pages.end() ? kEmpty : it->second;
}

bool SkinStore::IsOwned(int id) { return OwnedIds().contains(id); }

Product* SkinStore::Selected(ProductType page) {
  const auto& products = Page(page);
  if (products.empty()) return nullptr;
  const int saved = SelectedKey(page).Get();
  for (const auto& product : products) {
    // The saved id counts only while it is on this page and owned; otherwise the first product is
    // returned, owned or not.
    if (product->id == saved && IsOwned(saved)) return product.get();
  }
  return products.front().get();
}

bool SkinStore::Select(Product& product) {
  if (!product.IsUnlocked()) return false;
  SelectedKey(product.type).Set(product.id);
  product.Unlock();
  return true;
}

Product* SkinStore::BuyRandom(ProductType page, const std::function<float()>& random01) {
  const int price = Price(page);
  // A page without a price costs 0, but a missing coins hook still blocks the purchase.
  if (!g_store->coins || g_store->coins() < price) return nullptr;
  std::vector<Product*> open;
  for (const auto& product : Page(page)) {
    if (product->behaviourType == ProductBehaviourType::Default && !product->IsUnlocked() && product->CanBeUnlocked()) {
      open.push_back(product.get());
    }
  }
  if (open.empty()) return nullptr;
  // Paid only once a candidate exists, so an exhausted page costs nothing.
  if (g_store->spend) g_store->spend(price);
  // The clamp keeps the index in range: with 4 candidates, 0.6 gives index 2 and a draw of 1 gives
  // 3 rather than 4.
  const float draw = std::clamp(random01(), 0.0f, 0.999999f);
  Product* chosen = open[static_cast<std::size_t>(draw * static_cast<float>(open.size()))];
  // Must come before Select, whose default unlock test reads the owned ids.
  Own(chosen->id);
  Select(*chosen);
  return chosen;
}

void SkinStore::Clear() { g_store->pages.clear(); }

}  // namespace UxZuvoDar::Services

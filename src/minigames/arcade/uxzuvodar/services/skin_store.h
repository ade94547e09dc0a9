// The skin store: products on pages (car skins and environment skins), a price per page, the ids the player owns
// and the selected product of each page, kept in the preference store. Buying is a random unlock: with enough coins
// the store takes the page's price through the spend hook and unlocks a random product of the page that is not yet
// owned and can be unlocked. Products are the game's own kinds; the store calls their Unlock when one is unlocked or
// chosen. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace UxZuvoDar::Services {

enum class ProductType : int { CharacterSkin = 0, EnvironmentSkin = 1 };
enum class ProductBehaviourType : int { Default = 0, Dummy = 1 };

class Product {
 public:
  virtual ~Product() = default;
  int id = 0;
  std::string previewSprite;
  ProductType type = ProductType::CharacterSkin;
  ProductBehaviourType behaviourType = ProductBehaviourType::Default;

  virtual void Init() {}
  virtual void Unlock() = 0;
  virtual bool IsUnlocked() const;
  virtual bool CanBeUnlocked() const = 0;
};

class SkinStore {
 public:
  // The coins the player has and the way to spend them; the game installs both.
  static void SetWallet(std::function<int()> coins, std::function<void(int)> spend);
  // Adds a product to its page; the first product of a page is owned and selected from the start.
  static void AddProduct(std::shared_ptr<Product> product);
  static void SetPrice(ProductType page, int price);
  static int Price(ProductType page);
  static const std::vector<std::shared_ptr<Product>>& Page(ProductType page);
  static bool IsOwned(int id);
  // The selected product of a page (the saved choice, else the page's first); null for an empty page.
  static Product* Selected(ProductType page);
  // Selects an owned product and calls its Unlock; false for one not owned.
  static bool Select(Product& product);
  // The random unlock of a page: nothing (nullopt) without the coins or anything left to unlock; else the product
  // unlocked, owned, selected and its Unlock called. `random01` gives the draw in [0, 1).
  static Product* BuyRandom(ProductType page, const std::function<float()>& random01);
  // Forgets the products (the saved record stays).
  static void Clear();
};

}  // namespace UxZuvoDar::Services

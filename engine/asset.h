// Assets: shared data that content defines once and components refer to by name (clips,
// sounds, state machines, the game settings).
#pragma once

#include <memory>
#include <string>

#include "engine/ref.h"

namespace engine {

class Asset : public Object {
 public:
  const std::string& assetName() const { return assetName_; }
  void SetAssetName(std::string n) { assetName_ = std::move(n); }

 private:
  std::string assetName_;
};

template <class T>
using AssetRef = std::shared_ptr<T>;

// The loaded asset of that name and type, or none (with a warning) when there is none.
std::shared_ptr<Asset> LoadAsset(const std::string& name);
template <class T>
std::shared_ptr<T> LoadAsset(const std::string& name) {
  return std::dynamic_pointer_cast<T>(LoadAsset(name));
}

}  // namespace engine

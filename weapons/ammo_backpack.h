// The player's ammunition store: one record per ammunition kind; weapons keep the index.
#pragma once

#include <memory>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"

namespace engine {
class Sprite;
}

namespace weapons {

struct Ammunition {
  int currentAmmo = 0;
  int maxAmmo = 0;
  std::shared_ptr<engine::Sprite> hudIcon;
  static void Describe(engine::TypeBuilder<Ammunition>& t);
};

class AmmoBackpack : public engine::Component {
 public:
  std::vector<Ammunition> ammunition;

  // The scene's store, cached; none when the scene has none.
  static AmmoBackpack* Instance();

  // Every read checks the index first; out of range (or with no store) it logs one error line and
  // answers false, 0 or none.
  static bool IsEmpty(int index);
  static int GetCurrentAmmo(int index);
  static void SetCurrentAmmo(int index, int count);  // clamped to 0 .. maxAmmo
  static int GetMaxAmmo(int index);
  static std::shared_ptr<engine::Sprite> GetHudIcon(int index);
  // Tops up kind `index` from `amount`, which keeps what did not fit. False (and `amount` as it
  // was) when the kind is full or `amount` holds nothing.
  static bool AddAmmo(int index, int& amount);

  static void Describe(engine::TypeBuilder<AmmoBackpack>& t);

 private:
  static Ammunition* Kind(int index, const char* operation);
};

}  // namespace weapons

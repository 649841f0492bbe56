// Item: one shop entry's description, filled in by the scene for every entry of a list. The
// moto list uses the name and the three pictures; the equipment list also the title,
// description, price in wheels and the factor the level sets.
#pragma once

#include <string>

namespace engine {
class Image;
}

namespace game {

/// A picture as the interface draws it: a resource path, drawn black for a silhouette.
struct ItemPicture {
  std::string sprite;       // "Motos/variants/Moto7", "Icons/speed"
  bool silhouette = false;  // the "...Black" pictures of motos not yet discovered
  friend bool operator==(const ItemPicture&, const ItemPicture&) = default;
};

/// Shows `picture` on `image` (nothing when the image is missing).
void SetPicture(engine::Image* image, const ItemPicture& picture);

struct Item {
  std::string itemName;         // "Moto1".."Moto42", "Speed1".."Discount9"
  std::string itemTitle;        // equipment: begins with "velocidad", "ingresos" or "descuento"
  std::string itemDescription;  // equipment: begins with "incrementa_velocidad", ...
  std::string itemPrice;        // equipment: the price in wheels, decimal digits
  std::string itemReward;       // equipment: the factor the level sets, '.' as separator
  ItemPicture itemImage;        // the moto's picture, the upgrade's icon
  ItemPicture itemImageBlack;   // the moto's silhouette, while it is not discovered
  ItemPicture itemBlockImage;   // the cover over a locked entry
};

}  // namespace game

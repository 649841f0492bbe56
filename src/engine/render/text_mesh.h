// TextMesh: a text placed in the world (the "+12.5 K" popup that follows a money particle).
// Its anchor point sits on the object's position; a line is fontSize × characterSize / 10
// world units tall before the object's scale.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/transient.h"

namespace engine {

class TextMesh final : public Component {
  TW_COMPONENT(TextMesh)
 public:
  std::string text;
  float fontSize = 32;
  float characterSize = 0.1f;     ///< world units per ten font-size steps
  Color color = Color::White();
  TextAlign anchor = TextAlign::Center;  ///< which point of the text sits on the position
  int sortingOrder = 0;
  bool bold = false;
  Color outline = Color::Clear();
  /// The text's renderer: a popup keeps it off until it has been placed the first time.
  bool rendererEnabled = true;

  /// World height of one line before the object's scale.
  float LineHeight() const { return fontSize * characterSize / 10.f; }
  std::uint64_t creationOrder() const { return order_.value(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  CreationOrder order_;
};

}  // namespace engine

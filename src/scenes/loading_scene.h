// The loading scene's hand-over to the game scene.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace game {

/// On the loading scene: when the scene starts it loads "GameScene" asynchronously; the new
/// scene replaces the loading scene once it is in place.
class LoadingHandOver final : public engine::Component {
  TW_COMPONENT(LoadingHandOver)
 public:
  void Start() override;
  /// The bar and its percentage follow the load.
  void Update() override;

  /// The running load (empty before Start).
  std::shared_ptr<engine::AsyncOperation> loadingAsyncOperation;
};

/// Builds the objects of the loading scene.
void BuildLoadingScene();

}  // namespace game

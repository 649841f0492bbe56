#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

/// Horizontal and vertical share of an alignment: 0 left/top, 0.5 centre, 1 right/bottom.
void AlignmentShares(TextAlign a, float& x, float& y) {
  int i = static_cast<int>(a);
  x = static_cast<float>(i % 3) * 0.5f;
  y = static_cast<float>(i / 3) * 0.5f;
}

/// The children a group arranges: active, with a rectangle, not opted out.
std::vector<RectTransform*> LaidOutChildren(const GameObject* g) {
  std::vector<RectTransform*> out;
  for (std::size_t i = 0; i < g->childCount(); ++i) {
    GameObject* c = g->GetChild(i);
    if (!c->activeSelf()) continue;
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = c->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

}  // namespace

// ---- VerticalLayoutGroup -----------------------------------------------------------------------

namespace {
float ChildHeight(const VerticalLayoutGroup& group, RectTransform* child) {
  if (group.childControlHeight)
    if (auto* e = child->gameObject()->GetComponent<LayoutElement>(); e && e->enabled() && e->preferredHeight >= 0)
      return e->preferredHeight;
  return child->rectSize().y;
}
}  // namespace

float VerticalLayoutGroup::PreferredHeight() const {
  auto children = LaidOutChildren(gameObject());
  float h = padding.top + padding.bottom;
  for (RectTransform* c : children) h += ChildHeight(*this, c);
  if (children.size() > 1) h += spacing * static_cast<float>(children.size() - 1);
  return h;
}

float VerticalLayoutGroup::PreferredWidth() const {
  float w = 0;
  for (RectTransform* c : LaidOutChildren(gameObject())) w = std::max(w, c->rectSize().x);
  return padding.left + padding.right + w;
}

void VerticalLayoutGroup::SetLayout() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 size = rt->rectSize();
  float align_x, align_y;
  AlignmentShares(childAlignment, align_x, align_y);
  auto children = LaidOutChildren(gameObject());
  float spare = size.y - PreferredHeight();
  float y = padding.top + (spare > 0 ? spare * align_y : 0);  // down from the top edge
  float available = size.x - padding.left - padding.right;
  for (RectTransform* c : children) {
    float h = ChildHeight(*this, c);
    float w = childControlWidth ? available : c->rectSize().x;
    float x = padding.left + (available - w) * align_x;
    // Anchored at the group's top-left corner, so the position reads from that corner.
    c->anchorMin = {0, 1};
    c->anchorMax = {0, 1};
    c->sizeDelta = {w, h};
    c->SetAnchoredPosition({x + w * c->pivot.x, -(y + h * (1 - c->pivot.y))});
    y += h + spacing;
  }
}

// ---- ContentSizeFitter -------------------------------------------------------------------------

void ContentSizeFitter::SetLayout() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  auto* group = gameObject()->GetComponent<VerticalLayoutGroup>();
  if (!rt || !group || !group->enabled()) return;
  if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, group->PreferredHeight());
  if (horizontalFit == FitMode::PreferredSize)
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, group->PreferredWidth());
}

// ---- the layout pass ---------------------------------------------------------------------------

void UiLayout::FitSizes(GameObject* g) {
  if (!g->activeInHierarchy()) return;
  for (std::size_t i = 0; i < g->childCount(); ++i) FitSizes(g->GetChild(i));
  for (auto* fitter : g->GetComponents<ContentSizeFitter>())
    if (fitter->enabled()) fitter->SetLayout();
}

void UiLayout::Place(GameObject* g, Vec2 parent_size, Vec2 parent_pivot, bool is_root) {
  if (!g->activeInHierarchy()) return;
  auto* rt = g->GetComponent<RectTransform>();
  Vec2 size{0, 0}, pivot{0.5f, 0.5f};
  if (rt) {
    auto* canvas = g->GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) {
      canvas->FitToScreen();
    } else if (is_root) {
      rt->SyncChain();
    } else {
      rt->SyncWithParent(parent_size, parent_pivot);
    }
    size = rt->rectSize();
    pivot = rt->pivot;
    for (auto* group : g->GetComponents<VerticalLayoutGroup>())
      if (group->enabled()) group->SetLayout();
  }
  for (std::size_t i = 0; i < g->childCount(); ++i) Place(g->GetChild(i), size, pivot, false);
}

void UiLayout::Sync(RectTransform* rt, Vec2 parent_size, Vec2 parent_pivot) {
  rt->SyncWithParent(parent_size, parent_pivot);
}

void UiLayout::Rebuild(GameObject* root) {
  if (!root) return;
  FitSizes(root);
  Place(root, {}, {0.5f, 0.5f}, true);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (root) UiLayout::Rebuild(root->gameObject());
}

}  // namespace engine

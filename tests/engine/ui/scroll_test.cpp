/*
 * Builds a shop-like scrolling list on a fresh canvas and checks where its rows land, how far it
 * scrolls, and which presses reach the row buttons. The fixture nests view, viewport, content and
 * rows, then runs one frame so that the layout has positions to read. Tests move the content by
 * code, drag or wheel, advance frames, and compare screen rectangles with arithmetic on the
 * constants below. Screen y grows upwards and a rectangle's y is its bottom edge, so scrolling
 * down the list raises the content and its anchored y.
 */
#include "ui_test_support.h"

namespace engine::test {
namespace {

constexpr int kEntries = 42;
constexpr float kRow = 325;  // the shop's row height
// The scroll view: 1000 × 1500 in the middle of a 1080 × 1920 screen.
constexpr float kViewTop = 1710, kViewBottom = 210, kViewHeight = 1500;
constexpr float kContentHeight = kEntries * kRow;
// 42 × 325 = 13650 of content less the 1500 in view leaves 12150 to scroll.
constexpr float kMaxScroll = kContentHeight - kViewHeight;

/// A shop-like list: a scroll view with a viewport, a content stacking 42 rows of fixed height
/// that fits its height to them, and a buy button on each row.
class Scrolling : public UiTest {
 protected:
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  // One more than the rows, so that a row's number from 1 to 42 is its index. The buttons hold
  // pointers into this vector, so it must not be resized after SetUp.
  std::vector<int> clicks = std::vector<int>(kEntries + 1, 0);

  // The base SetUp comes first because it creates the canvas that the view is attached to.
  void SetUp() override {
    UiTest::SetUp();
    GameObject* view = Box("Scroll_Shop_Moto", canvas_object, {1000, kViewHeight});
    scroll = view->AddComponent<ScrollRect>();
    // The viewport's pivot is on its top edge, the same edge the content is anchored to. The
    // content's local y and its anchored y are therefore the same number, which the tests that set
    // a local position rely on.
    GameObject* viewport = Element("Viewport", view, {0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    GameObject* list = Element("Content_Shop_Moto", viewport, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, false);
    list->AddComponent<VerticalLayoutGroup>();
    // The content is created with height 0; the fitter gives it the height of the stacked rows.
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    content = list->GetComponent<RectTransform>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = content;
    for (int i = 1; i <= kEntries; ++i) {
      GameObject* entry = Box("buy_Moto" + std::to_string(i), list, {500, kRow});
      int* counter = &clicks[static_cast<std::size_t>(i)];
      // The button sits 300 right of its row's centre, so at x 840 on the screen once the row is
      // 1000 wide.
      MakeButton("Button_Buy", entry, {300, 150}, {300, 0}, counter);
    }
    // One frame lays out the rows; the tests start from these positions.
    Frames(1);
  }
  RectTransform* Entry(int i) {
    return content->gameObject()->FindChild("buy_Moto" + std::to_string(i))->GetComponent<RectTransform>();
  }
  // Looked up at each call, because the button's place on the screen changes as the list scrolls.
  Vec2 BuyButtonOf(int i) {
    return content->gameObject()->FindChild("buy_Moto" + std::to_string(i) + "/Button_Buy")
        ->GetComponent<RectTransform>()
        ->ScreenCenter();
  }
  // The anchor and the pivot are both at the top, so this is 0 at the start of the list and 12150
  // at its end.
  float ScrolledBy() { return content->anchoredPosition().y; }
};

TEST_F(Scrolling, FortyTwoFixedHeightEntriesStackFromTheTop) {
  EXPECT_FLOAT_EQ(content->rectSize().y, kContentHeight);
  for (int i : {1, 2, 17, 42}) {
    SCOPED_TRACE(i);
    // Row i has its bottom at 1710 - 325 × i, so row 1 spans 1385 to 1710. Rows are created 500
    // wide, but the group stretches them to the content's 1000.
    EXPECT_TRUE(RectNear(Entry(i)->ScreenRect(), {40, kViewTop - kRow * static_cast<float>(i), 1000, kRow}));
  }
  // The normalized position runs backwards from the offset: 1 is the top of the list, 0 its end.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

  // Entries added later join the stack at the next layout, or at once on request.
  GameObject* extra = Box("buy_Extra", content->gameObject(), {500, 100});
  // The checks right after this run without a frame in between, so the rebuild has to finish
  // inside the call.
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  EXPECT_FLOAT_EQ(content->rectSize().y, kContentHeight + 100);
  EXPECT_NEAR(extra->GetComponent<RectTransform>()->ScreenRect().y, kViewTop - kContentHeight - 100, 0.01f);
  // An inactive entry takes no room.
  Entry(1)->gameObject()->SetActive(false);
  // Row 2 moves up into row 1's place, with its bottom at 1385.
  Frames(1);
  EXPECT_NEAR(Entry(2)->ScreenRect().y, kViewTop - kRow, 0.01f);
}

TEST_F(Scrolling, EntriesMadeFromATemplateAreStackedAndKeepTheirOwnReferences) {
  // As the shop rebuilds its list: destroy the rows, then one copy of the entry template per item.
  runtime.resources().RegisterTemplate("UI/ShopEntry", [](GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetSizeDelta({500, 200});
    root.AddComponent<Image>()->sprite = "Shop/Entry";
    GameObject* buy = CreateUiObject("Button_Buy", &root);
    buy->GetComponent<RectTransform>()->SetAnchoredPosition({300, 0});
    buy->AddComponent<Image>()->sprite = "Shop/Buy";
    // This reference points inside the template. A copy must refer to its own image instead, which
    // is checked below for each row.
    buy->AddComponent<Button>()->targetGraphic = buy->GetComponent<Image>();
    GameObject* price = CreateUiObject("Text_Price", buy);
    price->AddComponent<Text>()->text = "300 ";
  });
  // The index loop relies on Destroy leaving the child list alone until the next frame. If
  // children left at once, every second row would be skipped and the height of 600 below would not
  // come out.
  for (std::size_t i = 0; i < content->gameObject()->childCount(); ++i) Destroy(content->gameObject()->GetChild(i));
  Frames(1);
  std::vector<GameObject*> rows;
  for (int i = 1; i <= 3; ++i) {
    GameObject* row = Instantiate("UI/ShopEntry", content->gameObject());
    row->set_name("buy_Moto" + std::to_string(i));
    rows.push_back(row);
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  EXPECT_FLOAT_EQ(content->rectSize().y, 600);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // With rows 200 high the bottoms are at 1510, 1310 and 1110.
    EXPECT_TRUE(RectNear(rows[static_cast<std::size_t>(i)]->GetComponent<RectTransform>()->ScreenRect(),
                         {40, kViewTop - 200.f * static_cast<float>(i + 1), 1000, 200}));
    GameObject* buy = rows[static_cast<std::size_t>(i)]->FindChild("Button_Buy");
    EXPECT_EQ(buy->GetComponent<Button>()->targetGraphic.get(), buy->GetComponent<Image>()) << "points into the copy";
    EXPECT_NEAR(buy->GetComponent<RectTransform>()->ScreenCenter().x, 540 + 300, 0.01f);
  }
  int clicks2 = 0;
  rows[1]->FindChild("Button_Buy")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks2; });
  Tap(rows[1]->FindChild("Button_Buy")->GetComponent<RectTransform>()->ScreenCenter());
  EXPECT_EQ(clicks2, 1);
  // The label is a grandchild of the row, and its trailing space is kept.
  EXPECT_EQ(ShownUiText(rows[2]), "300 ");
}

TEST_F(Scrolling, PaddingSpacingAndChildWidthFollowTheGroup) {
  auto* group = content->gameObject()->GetComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: rows start at 40 + 10 = 50 and are 1000 - 10 - 30 = 960
  // wide.
  group->padding = {10, 30, 20, 40};
  group->spacing = 5;
  Frames(1);
  // Spacing goes between rows only, so 42 rows have 41 gaps: 20 + 13650 + 205 + 40 = 13915.
  EXPECT_FLOAT_EQ(content->rectSize().y, 20 + kContentHeight + 5 * (kEntries - 1) + 40);
  EXPECT_TRUE(RectNear(Entry(2)->ScreenRect(), {50, kViewTop - 20 - kRow - 5 - kRow, 960, kRow}));
  group->childControlWidth = false;
  group->childAlignment = TextAlign::Top;
  Frames(1);
  EXPECT_TRUE(RectNear(Entry(1)->ScreenRect(), {50, kViewTop - 20 - kRow, 960, kRow})) << "keeps the width it was given";
  // With width control off, a row's own width counts. At 500 wide it is centred in the 960
  // available, so it starts at 50 + 230 = 280.
  Entry(1)->SetSizeDelta({500, Entry(1)->sizeDelta().y});
  Frames(1);
  EXPECT_NEAR(Entry(1)->ScreenRect().x, 50 + (960 - 500) / 2.f, 0.01f) << "centred across";
}

TEST_F(Scrolling, ContentStaysInsideItsBoundsAndKeepsAPositionSetByCode) {
  // Takes effect in the call itself; the offset is read before another frame runs.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(ScrolledBy(), kMaxScroll, 0.01f);
  EXPECT_NEAR(Entry(42)->ScreenRect().y, kViewBottom, 0.01f) << "the last entry at the viewport's bottom";
  scroll->SetVerticalNormalizedPosition(0.5f);
  Frames(30);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f) << "kept: no glide, no clamp moves it";
  EXPECT_NEAR(ScrolledBy(), kMaxScroll / 2, 0.01f);

  // The shop opens its list by setting the content's local position to row k - 1 at the top.
  content->gameObject()->SetLocalPosition({0, kRow * 4, 0});
  // An offset of 4 × 325 = 1300 puts the top of row 5 on the viewport's top edge.
  Frames(1);
  EXPECT_NEAR(Entry(5)->ScreenRect().y + kRow, kViewTop, 0.01f);
  EXPECT_NEAR(ScrolledBy(), kRow * 4, 0.01f);

  content->gameObject()->SetLocalPosition({0, 50000, 0});
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), kMaxScroll, 0.01f) << "past the end: stops at the last entry";
  content->gameObject()->SetLocalPosition({0, -700, 0});
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), 0, 0.01f) << "before the start: back to the top";
  // 7 is clamped to 1, which is offset 0.
  scroll->SetVerticalNormalizedPosition(7);
  EXPECT_NEAR(ScrolledBy(), 0, 0.01f) << "values outside 0..1 are clamped";
}

TEST_F(Scrolling, AShortContentSitsAtTheTop) {
  // Three rows are left, 975 high in a viewport of 1500, so the range to scroll is zero and the
  // normalized position reads 1.
  for (int i = 4; i <= kEntries; ++i) Entry(i)->gameObject()->SetActive(false);
  Frames(1);
  content->gameObject()->SetLocalPosition({0, 300, 0});
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), 0, 0.01f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  DragPointer({540, 900}, {540, 1300}, 10);
  Frames(30);
  EXPECT_NEAR(ScrolledBy(), 0, 0.01f) << "nothing to scroll";
}

TEST_F(Scrolling, PressDragScrollsAndDoesNotClickTheButtonUnderTheFinger) {
  Vec2 on_button = BuyButtonOf(3);
  Press(on_button);
  Frames(1);
  // The press selects the button at first, since a press that has not moved may still become a
  // tap.
  EXPECT_EQ(EventSystem::current().pressedSelectable(),
            Entry(3)->gameObject()->FindChild("Button_Buy")->GetComponent<Button>());
  for (int i = 1; i <= 12; ++i) {
    // Twelve steps of 50 px, one per frame, add up to the 600 checked below. The distance moved
    // before the drag was recognised is included.
    Move(on_button + Vec2{0, 50.f * static_cast<float>(i)});
    Frames(1);
  }
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_EQ(EventSystem::current().pressedSelectable(), nullptr) << "the button let go when the drag began";
  EXPECT_NEAR(ScrolledBy(), 600, 0.01f) << "the content follows the finger from the press";
  Release(on_button + Vec2{0, 600});
  Frames(1);
  EXPECT_EQ(clicks[3], 0);
  EXPECT_GT(scroll->velocity(), 0);

  // It glides on, slows down and stops.
  Frames(60);
  float after_glide = ScrolledBy();
  EXPECT_GT(after_glide, 700);
  Frames(600);
  // The speed must reach exactly 0, not just a small value, or the list would keep creeping and
  // the last offset check would fail.
  EXPECT_EQ(scroll->velocity(), 0);
  EXPECT_GT(ScrolledBy(), after_glide);
  EXPECT_LT(ScrolledBy(), after_glide + 400);
  float stopped = ScrolledBy();
  Frames(10);
  EXPECT_EQ(ScrolledBy(), stopped);

  // A tap that stays within the threshold still clicks.
  int row = 1;
  while (row < kEntries && (BuyButtonOf(row).y < kViewBottom + 100 || BuyButtonOf(row).y > kViewTop - 100)) ++row;
  // The loop stopped at the first row whose button centre is at least 100 px inside the view. The
  // button is 150 high, so it is entirely visible there.
  Vec2 target = BuyButtonOf(row);
  Press(target);
  Frames(1);
  Move(target + Vec2{4, 5});
  Frames(1);
  Release(target + Vec2{4, 5});
  Frames(1);
  EXPECT_EQ(clicks[static_cast<std::size_t>(row)], 1);
}

TEST_F(Scrolling, ListsGlideInRealTimeWhileTheGameTimeIsFrozen) {
  runtime.time().timeScale = 0;  // the guide freezes the game
  DragPointer({540, 800}, {540, 1400}, 6);
  // DragPointer runs a frame after the release, so this offset is read when the glide may already
  // have begun.
  float at_release = ScrolledBy();
  Frames(10);
  EXPECT_GT(ScrolledBy(), at_release);
}

TEST_F(Scrolling, TheWheelScrollsTheListUnderThePointer) {
  // The sign is reversed on the way: a negative turn increases the offset.
  EventSystem::current().QueueScrollWheel({540, 960}, -2);  // towards the player: down the list
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), 2 * scroll->scrollSensitivity, 0.01f);
  EventSystem::current().QueueScrollWheel({540, 960}, 5);
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), 0, 0.01f) << "clamped at the top";
  EventSystem::current().QueueScrollWheel({540, 100}, -2);  // below the view
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), 0, 0.01f);
}

TEST_F(Scrolling, AMouseWheelTurnsTheListUnderTheMouseWithoutAPressFirst) {
  // The last press was far below the list; the mouse then moved over it with no button down.
  Press({540, 100});
  Frames(1);
  Release({540, 100});
  Frames(1);
  runtime.input().QueueWheel(-2, {540, 960});
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), 2 * scroll->scrollSensitivity, 0.01f) << "the wheel turns where the mouse is";
  // And a wheel below the list does nothing, wherever the last press was.
  Press({540, 960});
  Frames(1);
  Release({540, 960});
  Frames(1);
  // The earlier wheel turn has left the list scrolled, so the comparison is with this offset and
  // not with 0.
  const float before = ScrolledBy();
  runtime.input().QueueWheel(-2, {540, 100});
  Frames(1);
  EXPECT_NEAR(ScrolledBy(), before, 0.01f);
}

TEST_F(Scrolling, TheViewportClipsPaintingAndHits) {
  DrawList list = Paint();
  // No mask component was added to the viewport; being the scroll view's viewport is enough to
  // clip its children.
  PixelRect viewport{40, kViewBottom, 1000, kViewHeight};
  const DrawSprite* view_image = FindSprite(list, "Icons/Scroll_Shop_Moto");
  ASSERT_NE(view_image, nullptr);
  EXPECT_TRUE(view_image->clip.Empty()) << "the scroll view itself is not clipped";
  EXPECT_TRUE(FindSprite(list, "Icons/Viewport")->clip.Empty()) << "nor the viewport's own picture";
  for (int i = 1; i <= 5; ++i) {
    const DrawSprite* entry = FindSprite(list, "Icons/buy_Moto" + std::to_string(i));
    ASSERT_NE(entry, nullptr) << i;
    // Row 5 spans 85 to 410 and crosses the bottom edge at 210. It is painted with its full
    // rectangle and the clip cuts it.
    EXPECT_EQ(entry->clip, viewport);
  }
  EXPECT_EQ(FindSprite(list, "Icons/buy_Moto6"), nullptr) << "entirely below the viewport: not painted";

  // Row 5's button sticks out below the viewport: its hidden part takes no taps.
  Vec2 button = BuyButtonOf(5);
  // The button spans 172.5 to 322.5, so y 190 and y 230 are both inside its rectangle, on either
  // side of the viewport's edge at 210.
  Vec2 hidden{button.x, kViewBottom - 20}, shown{button.x, kViewBottom + 20};
  ASSERT_TRUE(Entry(5)->gameObject()->FindChild("Button_Buy")->GetComponent<RectTransform>()->ContainsScreenPoint(hidden));
  EXPECT_FALSE(runtime.input().IsScreenPointOverUI(hidden));
  Tap(hidden);
  EXPECT_EQ(clicks[5], 0);
  Tap(shown);
  EXPECT_EQ(clicks[5], 1);

  // A rectangular mask clips as well, nested masks intersect.
  auto* mask_holder = Entry(2)->gameObject();
  // The next Paint replaces the list, so sprite pointers taken from the earlier one must not be
  // used after it.
  mask_holder->AddComponent<RectMask2D>();
  list = Paint();
  PixelRect row2{40, kViewTop - 2 * kRow, 1000, kRow};
  const DrawSprite* button_on_row2 = nullptr;
  int seen = 0;
  for (auto& c : list.commands)
    if (auto* s = std::get_if<DrawSprite>(&c); s && s->sprite == "Icons/Button_Buy" && ++seen == 2) button_on_row2 = s;
  ASSERT_NE(button_on_row2, nullptr);
  // The buy buttons share one sprite name, so the second in paint order stands for row 2. Row 2
  // lies wholly inside the viewport, and the intersection is the row's own rectangle.
  EXPECT_EQ(button_on_row2->clip, row2.Intersect(viewport));
}

}  // namespace
}  // namespace engine::test

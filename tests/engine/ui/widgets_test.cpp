/*
 * Drives buttons, toggles and input fields through queued pointer, key and text input, then checks
 * their state, their callbacks and what they paint. Queued input takes effect when a frame runs,
 * while calls on a widget act at once, so the order of Frames calls matters throughout. Most
 * widgets are centred on the canvas, which puts them under the point (540, 960) that the tests
 * tap. Callbacks append to counters or lists, so each expectation covers what has happened since
 * the test began. The last group covers finding elements by name and reading their shown text.
 */
#include "engine/physics/physics2d.h"
#include "ui_test_support.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// ---- buttons ---------------------------------------------------------------------------------

using Buttons = UiTest;

TEST_F(Buttons, AClickIsAPressAndAReleaseOverTheButton) {
  int clicks = 0;
  // The button covers x 440 to 640 and y 910 to 1010, so (900, 300) and (100, 100) are both
  // outside it.
  MakeButton("Button_Ok", canvas_object, {200, 100}, {0, 0}, &clicks);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);

  // The press starts on the button and the pointer leaves before the release; pressing alone does
  // not count as a click.
  Press({540, 960});
  Frames(1);
  Move({900, 300});
  Frames(1);
  Release({900, 300});
  Frames(1);
  EXPECT_EQ(clicks, 1) << "released away from the button: no click";

  Tap({100, 100});
  EXPECT_EQ(clicks, 1) << "a tap elsewhere";
}

TEST_F(Buttons, ListenersCanBeRemovedAndCleared) {
  int a = 0, b = 0;
  Button* button = MakeButton("Button_Ok", canvas_object, {200, 100}, {0, 0}, nullptr);
  // AddListener returns an id, the handle for removing this one listener later.
  int id = button->onClick.AddListener([&] { ++a; });
  button->onClick.AddListener([&] { ++b; });
  // The exception must not escape the click, or it would end the test at the first Tap.
  button->onClick.AddListener([] { throw std::runtime_error("broken handler"); });
  Tap({540, 960});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(runtime.log().Contains("broken handler")) << "a failing listener is logged, the others still ran";
  // Removal by id leaves the other listeners in place: b goes on to 2 while a stays at 1.
  button->onClick.RemoveListener(id);
  Tap({540, 960});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  button->onClick.RemoveAllListeners();
  Tap({540, 960});
  EXPECT_EQ(b, 2);
}

/// Notes the world press and whether the interface was under the pointer at that moment.
class WorldTapProbe : public Component {
  TW_COMPONENT(WorldTapProbe)
 public:
  // Set this before the first press; the handlers use it without a null check.
  std::vector<std::string>* journal = nullptr;
  // The question is asked inside the callback, so the answer belongs to the event being handled.
  void OnPointerDown() override { journal->push_back(GameInput().IsPointerOverUI() ? "down over ui" : "down"); }
  void OnPointerUp() override { journal->push_back(GameInput().IsPointerOverUI() ? "up over ui" : "up"); }
};

TEST_F(Buttons, ADisabledButtonIgnoresClicksButIsStillInterfaceUnderThePointer) {
  std::vector<std::string> journal;
  GameObject* moto = GameObject::Create("moto");
  // The object stands at the world's origin, which is the middle of the screen, so its collider
  // lies directly under the button.
  moto->AddComponent<BoxCollider2D>()->size = {1, 1};
  moto->AddComponent<WorldTapProbe>()->journal = &journal;

  GameObject* panel = Box("Panel_Shop", canvas_object, {1080, 1920}, {}, true);
  int clicks = 0;
  Button* buy = MakeButton("Button_Buy", panel, {300, 150}, {0, 0}, &clicks);
  buy->interactable = false;

  EXPECT_TRUE(runtime.input().IsScreenPointOverUI({540, 960}));
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(buy->IsPressed());
  // The list is matched in full and in order: one press and one release, each seen with the
  // interface under the pointer.
  EXPECT_THAT(journal, ElementsAre("down over ui", "up over ui"))
      << "the world collider below still gets the press; the game decides what to do with it";

  // No frame is needed between the change and the tap.
  buy->interactable = true;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, CanvasGroupsLockAndLetThroughWholeSubtrees) {
  GameObject* panel = Box("Panel", canvas_object, {600, 600});
  auto* group = panel->AddComponent<CanvasGroup>();
  int clicks = 0;
  Button* button = MakeButton("Button_Inside", panel, {200, 100}, {0, 0}, &clicks);

  group->interactable = false;
  // The button's own flag is still true; IsInteractable also takes the group above it into
  // account.
  EXPECT_FALSE(button->IsInteractable());
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);

  // The two flags are tested apart. Here the button may be used again, but the pointer passes
  // through the group, so the click still does not arrive.
  group->interactable = true;
  group->blocksRaycasts = false;
  // The panel has an image of its own, and that is let through together with the button.
  EXPECT_FALSE(runtime.input().IsScreenPointOverUI({540, 960})) << "nothing below the group stops the pointer";
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);

  group->blocksRaycasts = true;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TheTopmostGraphicTakesThePressAndLabelsPassItToTheirButton) {
  int under = 0, over = 0;
  MakeButton("Button_Under", canvas_object, {400, 400}, {0, 0}, &under);
  Button* top = MakeButton("Button_Over", canvas_object, {200, 200}, {0, 0}, &over);
  // The label has text but no image, so the Text itself is what lies on top at the tapped point.
  // The click goes up to the button that contains it.
  GameObject* label = Box("Text_Label", top->gameObject(), {150, 50}, {}, false);
  label->AddComponent<Text>()->text = "Buy";

  Tap({540, 960});  // on the label, inside both buttons
  EXPECT_EQ(over, 1) << "the later sibling is on top";
  EXPECT_EQ(under, 0);
  // x 690 is beyond the upper button, which ends at 640, and inside the lower one, which ends at
  // 740.
  Tap({540 + 150, 960});
  EXPECT_EQ(under, 1);

  // A higher canvas is above whatever the lower one holds.
  GameObject* overlay_root = CreateUiObject("Canvas_Overlay", nullptr);
  overlay_root->AddComponent<Canvas>()->sortingOrder = 10;
  // The blocker covers x 390 to 690 and has no button, so a press that lands on it clicks nothing.
  Box("Blocker", overlay_root, {300, 300});
  canvas->sortingOrder = 20;
  Tap({540, 960});
  EXPECT_EQ(over, 2) << "sort order 20 is above 10";
  // The order is changed on the live canvas and counts for the next press.
  canvas->sortingOrder = 0;
  Tap({540, 960});
  EXPECT_EQ(over, 2) << "now the overlay's blocker is on top";
  // The press stopped at the blocker and did not fall through to the lower button either.
  EXPECT_EQ(under, 1);
}

TEST_F(Buttons, PressedAndDisabledTintsMultiplyTheTargetColour) {
  Button* button = MakeButton("Button_Tint", canvas_object, {200, 100}, {0, 0}, nullptr);
  auto* image = button->gameObject()->GetComponent<Image>();
  image->color = {1, 0.5f, 0, 1};
  // A tint multiplies the image's colour channel by channel: 1 × 0.5, 0.5 × 0.5 and 0 × 0.5 give
  // the pressed colour 0.5, 0.25, 0.
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.disabledColor = {1, 1, 1, 0.5f};

  // The returned pointer refers into the temporary list that Paint made, so the colour has to be
  // read within the same expression.
  EXPECT_EQ(FindSprite(Paint(), "Icons/Button_Tint")->color, (Color{1, 0.5f, 0, 1}));
  Press({540, 960});
  Frames(1);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(FindSprite(Paint(), "Icons/Button_Tint")->color, (Color{0.5f, 0.25f, 0, 1}));
  Release({540, 960});
  Frames(1);
  button->interactable = false;
  EXPECT_EQ(button->currentState(), SelectionState::Disabled);
  // The disabled tint changes alpha alone, 1 × 0.5, and leaves the other channels as they were.
  EXPECT_EQ(FindSprite(Paint(), "Icons/Button_Tint")->color, (Color{1, 0.5f, 0, 0.5f}));
}

// ---- toggles ---------------------------------------------------------------------------------

using Toggles = UiTest;

TEST_F(Toggles, NotifyOncePerChangeAndShowTheCheckmarkWhileOn) {
  GameObject* g = Box("Toggle_Sounds", canvas_object, {120, 120});
  auto* toggle = g->AddComponent<Toggle>();
  GameObject* mark = Box("Checkmark", g, {80, 80});
  toggle->graphic = mark->GetComponent<Image>();
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  // A new toggle starts on, so the first tap turns it off.
  EXPECT_TRUE(toggle->isOn());
  toggle->SetIsOn(true);  // no change, no call
  Tap({540, 960});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(FindSprite(Paint(), "Icons/Checkmark"), nullptr) << "the checkmark is hidden while off";
  // Already off after the tap, so this adds nothing. The next call turns it on and is reported;
  // the one after turns it off silently.
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  toggle->SetIsOnWithoutNotify(false);
  // The first entry comes from the tap and the second from SetIsOn(true).
  EXPECT_THAT(changes, ElementsAre(false, true));
  EXPECT_FALSE(toggle->isOn());

  toggle->interactable = false;
  Tap({540, 960});
  EXPECT_FALSE(toggle->isOn()) << "a disabled toggle does not flip";
  toggle->interactable = true;
  Tap({540, 960});
  // The tap on the disabled toggle left no entry; the last true is from the tap after it was
  // enabled.
  EXPECT_THAT(changes, ElementsAre(false, true, true));
  EXPECT_NE(FindSprite(Paint(), "Icons/Checkmark"), nullptr);
}

// ---- input fields ----------------------------------------------------------------------------

class InputFields : public UiTest {
 protected:
  InputField* field = nullptr;
  Text* label = nullptr;
  GameObject* hint = nullptr;
  // What the two callbacks received, in order: the text after each change, and the text at each
  // end of editing.
  std::vector<std::string> changes, ends;

  void SetUp() override {
    UiTest::SetUp();
    GameObject* g = Box("InputField_Wheels", canvas_object, {400, 100});
    field = g->AddComponent<InputField>();
    hint = Box("Placeholder", g, {380, 90}, {}, false);
    hint->AddComponent<Text>()->text = "0";
    GameObject* shown = Box("Text", g, {380, 90}, {}, false);
    label = shown->AddComponent<Text>();
    label->alignment = TextAlign::Center;
    // The field writes its content into this label and shows the placeholder while the content is
    // empty. Both are separate child objects that have to be connected by hand.
    field->textComponent = label;
    field->placeholder = hint->GetComponent<Text>();
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  }
};

TEST_F(InputFields, IntegerFieldsTakeDigitsAndOneLeadingMinusOnly) {
  field->contentType = InputContentType::IntegerNumber;
  ASSERT_TRUE(field->ActivateInputField());
  // InsertText returns how many characters were accepted. The minus is refused here because it
  // would come after the 2 digits already typed.
  EXPECT_EQ(field->InsertText("1a2-b3"), 3);
  EXPECT_EQ(field->text(), "123");
  EXPECT_THAT(changes, ElementsAre("1", "12", "123")) << "one change per accepted character";
  field->SetCaretPosition(0);
  // The first minus goes in at 0 and moves the caret to 1, where the second is refused.
  EXPECT_EQ(field->InsertText("--"), 1);
  EXPECT_EQ(field->text(), "-123");
  field->SetCaretPosition(0);
  EXPECT_EQ(field->InsertText("7"), 0) << "nothing goes in front of the sign";
  field->SelectAll();
  // The selection is removed only when a character is accepted to replace it.
  EXPECT_EQ(field->InsertText("x"), 0);
  EXPECT_EQ(field->text(), "-123") << "a refused character keeps the selected text";
  EXPECT_EQ(field->InsertText("-5"), 2) << "typing over the whole selection may start with a minus";
  EXPECT_EQ(field->text(), "-5");
  field->SetText("12ab34");
  EXPECT_EQ(field->text(), "1234") << "text from code is filtered the same way";
  // The label is brought up to date within the call; no frame has run in this test.
  EXPECT_EQ(label->text, "1234");
}

TEST_F(InputFields, TheValidationHookAndTheCharacterLimitRefuseCharacters) {
  field->characterLimit = 4;
  std::vector<int> indexes;
  field->onValidateInput = [&](const std::string&, int index, char32_t c) -> char32_t {
    indexes.push_back(index);
    // Returning 0 refuses the character; any other value is what gets inserted.
    return c == U'7' ? 0 : c;
  };
  field->ActivateInputField();
  EXPECT_EQ(field->InsertText("17273"), 3);
  EXPECT_EQ(field->text(), "123");
  // A refused character does not advance the caret, so the one after it is offered the same index:
  // 7 and 2 both see 1, then 7 and 3 both see 2.
  EXPECT_THAT(indexes, ElementsAre(0, 1, 1, 2, 2));
  // The text has three characters, so 4 fills the limit and 5 and 6 are refused.
  EXPECT_EQ(field->InsertText("456"), 1);
  EXPECT_EQ(field->text(), "1234") << "four characters at most";
  EXPECT_THAT(changes, ElementsAre("1", "12", "123", "1234"));
}

TEST_F(InputFields, TypingOverTheSelectionWithAListenerThatPutsBackTheLastAcceptedText) {
  // The wheels exchange refuses amounts above its limit by putting back the last accepted text.
  field->contentType = InputContentType::IntegerNumber;
  // Set silently, so that the list of changes starts with the first typed character.
  field->SetTextWithoutNotify("0");
  std::string last_accepted = "0";
  field->onValueChanged.AddListener([&](const std::string& t) {
    // An empty text or a lone minus can occur while typing, and std::stoll throws on both, so they
    // count as 0.
    long long v = t.empty() || t == "-" ? 0 : std::stoll(t);
    // Typing the ninth digit makes 123456789, which is above the limit, so the listener sets
    // 12345678 again. That call happens inside the notification and notifies in turn, which is why
    // the last recorded change is the restored text.
    if (v > 99999999)
      field->SetText(last_accepted);
    else
      last_accepted = t;
  });
  // What the scenario runner's `type` does.
  field->ActivateInputField();
  field->SelectAll();
  field->InsertText("123456789");
  field->DeactivateInputField();
  EXPECT_EQ(field->text(), "12345678");
  EXPECT_EQ(changes.front(), "1") << "the selected 0 was replaced";
  EXPECT_EQ(changes.back(), "12345678");
  // Editing ended once, with the restored text and not the refused one.
  EXPECT_THAT(ends, ElementsAre("12345678"));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->InsertText("5"), 0) << "no typing once editing has ended";
}

TEST_F(InputFields, TapFocusesKeysEditAndAPressElsewhereEndsEditing) {
  // The frame after this lets the field hide its placeholder, since a silent change does not go
  // through the callback.
  field->SetTextWithoutNotify("42");
  Frames(1);
  EXPECT_FALSE(hint->GetComponent<Text>()->enabled()) << "the placeholder shows only while empty";
  Tap({540, 960});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(field->selectionAnchor(), 0) << "focusing selects everything";
  EXPECT_EQ(field->caretPosition(), 2);

  // The two characters are still selected from the tap, so 7 replaces them.
  runtime.input().QueueText("7");
  Frames(1);
  EXPECT_EQ(field->text(), "7");
  runtime.input().QueueText("89");
  runtime.input().QueueKey(Key::Left);
  runtime.input().QueueKey(Key::Backspace);
  Frames(1);
  // Editing keys come before the text typed in the same frame: left moves the caret to 0,
  // backspace there deletes nothing, then "89" goes in at 0.
  EXPECT_EQ(field->text(), "897");
  // The caret stands at 2, after the inserted 89. End moves it to 3, and backspace then removes
  // the 7.
  runtime.input().QueueKey(Key::End);
  runtime.input().QueueKey(Key::Backspace);
  Frames(1);
  EXPECT_EQ(field->text(), "89");
  EXPECT_TRUE(ends.empty());

  Tap({100, 100});  // empty screen
  EXPECT_FALSE(field->isFocused());
  EXPECT_THAT(ends, ElementsAre("89"));

  // Focusing again selects 89, so one backspace empties the field. Enter in the same frame then
  // ends editing with the empty text.
  Tap({540, 960});
  runtime.input().QueueKey(Key::Backspace);  // deletes the whole selection
  runtime.input().QueueKey(Key::Enter);
  Frames(1);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(hint->GetComponent<Text>()->enabled());
  EXPECT_THAT(ends, ElementsAre("89", ""));
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFields, ADisabledFieldCannotBeFocusedAndDeactivationEndsEditing) {
  field->interactable = false;
  EXPECT_FALSE(field->ActivateInputField());
  Tap({540, 960});
  EXPECT_FALSE(field->isFocused());
  field->interactable = true;
  ASSERT_TRUE(field->ActivateInputField());
  EXPECT_EQ(EventSystem::current().focusedInputField(), field);
  // Deactivating the object ends editing during the call, without a frame, and also clears the
  // event system's focused field.
  field->gameObject()->SetActive(false);
  EXPECT_FALSE(field->isFocused());
  // The refused attempts to focus the disabled field reported no end of editing.
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(EventSystem::current().focusedInputField(), nullptr);
}

TEST_F(InputFields, TheFocusedFieldPaintsACaretThatBlinksOrItsSelection) {
  field->SetTextWithoutNotify("12");
  field->ActivateInputField();
  // Paints afresh at each call, so successive calls show how the state has changed. Selection and
  // caret are the rectangles found here; images and text are other kinds of command.
  auto rects = [&] {
    std::vector<DrawRect> out;
    for (auto& c : Paint().commands)
      if (auto* r = std::get_if<DrawRect>(&c)) out.push_back(*r);
    return out;
  };
  ASSERT_EQ(rects().size(), 1u) << "the selection after focusing";
  EXPECT_NEAR(rects()[0].rect.w, EstimateTextSize("12", 36, false, 0).x, 0.01f);
  // Placing the caret drops the selection, so the one rectangle is now the caret.
  field->SetCaretPosition(2);
  ASSERT_EQ(rects().size(), 1u) << "the caret";
  // The middle of the caret is compared, which makes the check independent of its thickness.
  float caret_x = rects()[0].rect.x + rects()[0].rect.w / 2;
  EXPECT_NEAR(caret_x, 540 + EstimateTextSize("12", 36, false, 0).x / 2, 0.01f) << "after the centred text";
  Frames(40);  // 0.67 s later the caret is in the hidden half of its blink
  EXPECT_TRUE(rects().empty());
  Frames(40);
  ASSERT_EQ(rects().size(), 1u) << "and back";
  field->DeactivateInputField();
  EXPECT_TRUE(rects().empty());
}

// ---- lookups ---------------------------------------------------------------------------------

using Lookups = UiTest;

TEST_F(Lookups, ShownTextOfLabelsFieldsAndTheirParents) {
  GameObject* box = Box("Box_money", canvas_object, {300, 100});
  GameObject* money = Box("display_money", box, {300, 50}, {}, false);
  money->AddComponent<Text>()->text = "20.000 K";
  GameObject* field_object = Box("InputField_Wheels", canvas_object, {300, 100});
  auto* field = field_object->AddComponent<InputField>();
  GameObject* placeholder = Box("Placeholder", field_object, {300, 100}, {}, false);
  placeholder->AddComponent<Text>()->text = "Enter wheels";
  // This field has no text component, so the lookup below has to take the content from the field
  // itself.
  field->SetTextWithoutNotify("150");

  EXPECT_EQ(FindTextInChildren(box), money->GetComponent<Text>());
  EXPECT_EQ(ShownUiText(box), "20.000 K");
  EXPECT_EQ(ShownUiText(field_object), "150") << "a field shows its content, not its placeholder";
  EXPECT_EQ(FindUi<InputField>("InputField_Wheels"), field);
  // A path names the parent and then the child; a bare name works too, as for the field above.
  EXPECT_EQ(FindUi<Text>("Box_money/display_money"), money->GetComponent<Text>());
  money->SetActive(false);
  EXPECT_EQ(FindTextInChildren(box), nullptr);
  // No active text gives an empty optional, which is different from a text that is empty.
  EXPECT_EQ(ShownUiText(box), std::nullopt);
  EXPECT_EQ(FindUi<Text>("display_money"), nullptr) << "inactive objects are not found";
  EXPECT_TRUE(IsUiElement(box));
  // A plain object made without CreateUiObject does not count as part of the interface.
  EXPECT_FALSE(IsUiElement(GameObject::Create("world")));
}

}  // namespace
}  // namespace engine::test

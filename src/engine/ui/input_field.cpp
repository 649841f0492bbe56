/*
 * Edits one line of text held as code points in chars_ with a UTF-8 copy in text_; the two change
 * together, and the label follows them. Update applies the frame's keys, then its typed text, then
 * Enter. Typed characters and text set by code pass through Validate, and a change settles content
 * and caret before the listeners run, because they may set the text again or end the editing.
 * Focus is held both here and in EventSystem, so activating or deactivating the field updates
 * both.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace {
constexpr int kMaxNestedNotifications = 8;
}

InputField::InputField(const InputField& other)
    : Selectable(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      contentType(other.contentType),
      characterLimit(other.characterLimit),
      onFocusSelectAll(other.onFocusSelectAll),
      caretColor(other.caretColor),
      selectionColor(other.selectionColor),
      caretBlinkRate(other.caretBlinkRate),
      onValidateInput(other.onValidateInput),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      chars_(other.chars_),
      text_(other.text_) {}

// ---- content ---------------------------------------------------------------------------------

char32_t InputField::Validate(const std::u32string& current, int index, char32_t c) const {
  if (c == 0 || c == U'\n' || c == U'\r') return 0;  // one line
  if (contentType == InputContentType::IntegerNumber) {
    bool starts_with_minus = !current.empty() && current[0] == U'-';
    if (c >= U'0' && c <= U'9') {
      if (index == 0 && starts_with_minus) return 0;  // nothing goes in front of the sign
    } else if (c == U'-') {
      if (index != 0 || starts_with_minus) return 0;
    } else {
      return 0;
    }
  }
  if (onValidateInput) {
    c = onValidateInput(EncodeUtf8(current), index, c);
    if (c == 0) return 0;
  }
  // InsertOne passes the content without the selection, so typing over a selection works in a full
  // field: with limit 5, "abcde" with two characters selected is tested as 3.
  if (characterLimit > 0 && static_cast<int>(current.size()) >= characterLimit) return 0;
  return c;
}

void InputField::ApplyText(std::u32string value, bool notify) {
  // Code's text is filtered as if it had been typed.
  std::u32string kept;
  // Each character is checked against what was kept so far, so IntegerNumber turns "1-2" into "12"
  // and a limit of 3 keeps "abc" of "abcdef".
  for (char32_t c : value) {
    char32_t ok = Validate(kept, static_cast<int>(kept.size()), c);
    if (ok) kept.push_back(ok);
  }
  bool changed = kept != chars_;
  chars_ = std::move(kept);
  text_ = EncodeUtf8(chars_);
  int n = static_cast<int>(chars_.size());
  // Caret and anchor must stay within 0..size: InsertOne passes them to substr, which throws
  // beyond the end.
  caret_ = std::min(caret_, n);
  anchor_ = std::min(anchor_, n);
  RefreshLabel();
  if (changed && notify) Notify();
}

void InputField::SetText(const std::string& value) { ApplyText(DecodeUtf8(value), true); }
void InputField::SetTextWithoutNotify(const std::string& value) { ApplyText(DecodeUtf8(value), false); }

void InputField::Notify() {
  // A listener that changes the text comes back here. Eight calls may nest; the ninth logs and
  // returns, leaving the new text in place without telling the listeners.
  if (notify_depth_ >= kMaxNestedNotifications) {
    Log("InputField on " + objectName() + ": change listeners keep changing the text; stopped");
    return;
  }
  ++notify_depth_;
  // Listeners get a copy because a SetText inside one rewrites text_ during the call.
  std::string copy = text_;
  onValueChanged.Invoke(copy);
  --notify_depth_;
}

void InputField::RefreshLabel() {
  if (Text* label = textComponent.get()) label->text = text_;
  if (Graphic* p = placeholder.get()) p->set_enabled(chars_.empty());
}

bool InputField::InsertOne(char32_t c) {
  // The caret may lie on either side of the anchor. In "hello" with caret 1 and anchor 3, typing X
  // tests "hlo" and makes "hXlo" with the caret at 2.
  int lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
  std::u32string without = chars_.substr(0, static_cast<std::size_t>(lo)) + chars_.substr(static_cast<std::size_t>(hi));
  char32_t ok = Validate(without, lo, c);
  if (!ok) return false;  // a refused character leaves the selection as it was
  without.insert(without.begin() + lo, ok);
  chars_ = std::move(without);
  text_ = EncodeUtf8(chars_);
  caret_ = anchor_ = lo + 1;
  RefreshLabel();
  Notify();
  return true;
}

void InputField::DeleteSelectionOrChar(bool forward) {
  int lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
  // With nothing selected the range grows by one character; Backspace at the start and Delete at
  // the end return without a change event.
  if (lo == hi) {
    if (forward) {
      if (hi >= static_cast<int>(chars_.size())) return;
      ++hi;
    } else {
      if (lo == 0) return;
      --lo;
    }
  }
  chars_.erase(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo));
  text_ = EncodeUtf8(chars_);
  caret_ = anchor_ = lo;
  RefreshLabel();
  Notify();
}

// ---- editing ---------------------------------------------------------------------------------

bool InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  if (focused_) return true;
  focused_ = true;
  focus_time_ = Runtime::Current().time().unscaledTime;
  if (onFocusSelectAll) {
    SelectAll();
  } else {
    caret_ = anchor_ = static_cast<int>(chars_.size());
  }
  EventSystem::current().SetFocused(this);
  return true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before anything else is called, so a call back into this method returns at once and
  // onEndEdit runs once for each editing.
  focused_ = false;
  anchor_ = caret_;
  EventSystem& events = EventSystem::current();
  if (events.focusedInputField() == this) events.SetFocused(nullptr);
  std::string copy = text_;
  onEndEdit.Invoke(copy);
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(chars_.size());
}

int InputField::InsertText(const std::string& utf8) {
  if (!focused_) return 0;
  int accepted = 0;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (!focused_) break;  // a listener may end the editing
    if (InsertOne(c)) ++accepted;
  }
  return accepted;
}

void InputField::SetCaretPosition(int index) {
  caret_ = anchor_ = std::clamp(index, 0, static_cast<int>(chars_.size()));
}

void InputField::Awake() {
  Selectable::Awake();
  chars_ = DecodeUtf8(text_);
  RefreshLabel();
}

void InputField::OnEnable() { RefreshLabel(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const Input& input = Runtime::Current().input();
  bool submit = false;
  // Counted before the keys are applied; after a Backspace in the same frame it can be too large,
  // and SetCaretPosition clamps it.
  const int n = static_cast<int>(chars_.size());
  for (Key key : input.keysThisFrame()) {
    switch (key) {
      case Key::Backspace: DeleteSelectionOrChar(false); break;
      case Key::Delete: DeleteSelectionOrChar(true); break;
      case Key::Left: SetCaretPosition(caret_ - 1); break;
      case Key::Right: SetCaretPosition(caret_ + 1); break;
      case Key::Home: SetCaretPosition(0); break;
      case Key::End: SetCaretPosition(n); break;
      case Key::SelectAll: SelectAll(); break;
      case Key::Enter: submit = true; break;
      case Key::Back: break;  // the game's back key, not the field's
    }
  }
  if (!input.textThisFrame().empty()) InsertText(input.textThisFrame());
  // Enter waits until here so that text typed in the same frame still goes in before onEndEdit.
  if (submit) DeactivateInputField();
}

void InputField::OnUiPress(Vec2 screen) {
  if (focused_) {
    SetCaretPosition(IndexAtScreen(screen));
    return;
  }
  ActivateInputField();
}

int InputField::IndexAtScreen(Vec2 screen) {
  Text* label = textComponent.get();
  RectTransform* rt = label ? label->rectTransform() : nullptr;
  if (!rt) return static_cast<int>(chars_.size());
  const EventSystem& events = EventSystem::current();
  float size = static_cast<float>(label->ShownFontSize());
  RectTransform::Rect r = rt->rect();
  float width = events.MeasureText(text_, size, label->bold, 0).x;
  // Relies on TextAlign running left, centre, right within each row of three; reordering its
  // values would misplace the start of the text.
  int column = static_cast<int>(label->alignment) % 3;
  float start = column == 0 ? r.min.x : column == 1 ? r.center().x - width / 2 : r.max.x - width;
  float x = rt->ScreenToLocal(screen).x;
  // The caret goes to the nearer edge of the character under the pointer.
  float before = start;
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    float after = start + events.MeasureText(EncodeUtf8(chars_.substr(0, i + 1)), size, label->bold, 0).x;
    // With characters 10 wide from 0, the midpoints are 5, 15 and 25: x = 14 gives index 1 and x =
    // 16 index 2. Past the last midpoint the caret goes to the end.
    if (x < (before + after) / 2) return static_cast<int>(i);
    before = after;
  }
  return static_cast<int>(chars_.size());
}

}  // namespace engine

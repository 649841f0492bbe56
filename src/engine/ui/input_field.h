// A one-line text entry. A tap focuses it (selecting everything, so typing replaces the old
// content); while focused it takes the typed text and the editing keys of Input, shows a caret,
// and ends editing on Enter, on a press anywhere else, or when it is deactivated.
//
// Every character goes through the content type, then the game's onValidateInput hook (which
// may refuse it by returning 0), then the character limit; each accepted character is one
// onValueChanged call. Text set by code goes through the same checks.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;

enum class InputContentType {
  Standard,
  IntegerNumber,  // digits, and one minus sign at the start
};

class InputField final : public Selectable {
  TW_COMPONENT(InputField)
 public:
  /// Shows the content (kept equal to text()).
  Ref<Text> textComponent;
  /// Shown only while the content is empty.
  Ref<Graphic> placeholder;
  InputContentType contentType = InputContentType::Standard;
  int characterLimit = 0;  // characters (code points); 0: no limit
  bool onFocusSelectAll = true;
  Color caretColor = Color::Hex(0x323232);
  Color selectionColor{0.659f, 0.808f, 1.f, 0.75f};
  float caretBlinkRate = 0.85f;  // blinks per second of real time

  /// The game's say over each character: (content so far, insertion index in code points,
  /// character) → the character to insert, or 0 to refuse it.
  std::function<char32_t(const std::string& text, int index, char32_t added)> onValidateInput;
  /// After every change of the content, with the new content.
  UiEvent<const std::string&> onValueChanged;
  /// When editing ends, with the content.
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the content (filtered as typed text is) and calls onValueChanged when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  bool isFocused() const { return focused_; }
  /// Takes the keyboard (nothing happens while the field is inactive or not interactable);
  /// returns whether it is focused now.
  bool ActivateInputField();
  /// Ends editing: onEndEdit with the content. Nothing when not focused.
  void DeactivateInputField();
  void SelectAll();
  /// Types `utf8` at the caret, character by character, each accepted one a change event;
  /// only while focused. Returns how many characters were accepted.
  int InsertText(const std::string& utf8);

  /// Caret and selection anchor, in code points.
  int caretPosition() const { return caret_; }
  int selectionAnchor() const { return anchor_; }
  void SetCaretPosition(int index);

  InputField() = default;
  InputField(const InputField& other);  // a copy is not focused

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void OnUiPress(Vec2 screen) override;

 private:
  friend class UiFieldPainter;
  /// The character the field accepts in place of `c` at `index` of `current` (0: refused).
  char32_t Validate(const std::u32string& current, int index, char32_t c) const;
  bool InsertOne(char32_t c);
  void DeleteSelectionOrChar(bool forward);
  void ApplyText(std::u32string value, bool notify);
  void Notify();
  void RefreshLabel();
  int IndexAtScreen(Vec2 screen);

  std::u32string chars_;
  std::string text_;
  int caret_ = 0;
  int anchor_ = 0;
  bool focused_ = false;
  double focus_time_ = 0;
  int notify_depth_ = 0;
};

}  // namespace engine

#pragma once
// LTextBox: the framework's editable single-line text field ("Framework.TextBox"). It stands on
// its own in descriptors and serves as the editing field of the combo box, the numeric up-down
// and editable list rows.
//
// The content is the control's own text. The box keeps a caret (an index 0 .. length, before
// the character of that index), a selection [start, start + length) and an anchor, the fixed end
// that Shift keys and drags extend from while the caret moves. Keys and the mouse edit it;
// every change of the text goes through ReplaceText, which empties the selection and posts
// "NID_TEXTBOX_TEXT_CHANGE". Validation ("NID_TEXTBOX_VALIDATING", then on acceptance
// "NID_TEXTBOX_VALIDATED") runs on Return, when the focus is to leave and on a click into the
// focused box; a receiver may rewrite the text or refuse it, which keeps the focus in the box.
//
// Text geometry comes from look 0: its text placement is the text area, its first laid-out line
// the line offset; widths are measured with the application's renderer in the control's font.
// Content coordinates are control coordinates plus the scroll offset.
//
// Looks: 0 normal, 1 hot, 2 under the cue text, 3 focused, 4 focused and hot, 6 disabled, 9 the
// cue-text overlay, 10 and 11 the selection overlay (focused, focused and hot). The caret is a
// one-pixel line drawn in the first draw hook, white over dark looks and black over light ones,
// blinking while the box has the focus.
//
// The edit requests of the clipboard service (0 delete, 1 cut, 2 copy, 3 paste) and the edit
// context menu act on the box. A read-only box takes no typed characters, deletions, cuts or
// pastes from any of them; copying stays possible.
#include "ControlBase/IListItemEditor.h"
#include "Controls/LScrollView.h"
#include "ObjectBase/RCPtr.h"
#include "Renderer/LRenderer.h"

#include <cstdint>
#include <vector>

namespace NV
{
// The payload of "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED": the text to validate
// (receivers of the first may rewrite it), the text the previous validation accepted, and the
// accept flag a receiver clears to refuse the text.
class LTextValidationParams : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    String text;
    String lastValidatedText;
    bool accept = true;
};

class LTextBox : public LScrollView, public IListItemEditor
{
public:
    using String = LScrollView::String;

    static constexpr const wchar_t* kClassName = L"Framework.TextBox";

    // Look indices.
    static constexpr std::int32_t kLookNormal = 0;
    static constexpr std::int32_t kLookHot = 1;
    static constexpr std::int32_t kLookCueBase = 2;
    static constexpr std::int32_t kLookFocused = 3;
    static constexpr std::int32_t kLookFocusedHot = 4;
    static constexpr std::int32_t kLookDisabled = 6;
    static constexpr std::int32_t kLookCue = 9;
    static constexpr std::int32_t kLookSelection = 10;
    static constexpr std::int32_t kLookSelectionHot = 11;

    // Caret blink phases, in seconds of the application clock.
    static constexpr double kCaretShownTime = 0.5;
    static constexpr double kCaretHiddenTime = 0.3;

    LTextBox(const ControlRCPtr& parent, const String& name);

    // --- Overrides of the control's operations ------------------------------------------------
    // The text becomes the last validated text too; the caret goes to 0. ReplaceText's answer.
    NVRESULT SetText(const String& text) override;
    // Re-entered calls only answer the offset. While the left button drags, the selection
    // follows the pointer; otherwise the looks follow the new offset.
    const PointT<double>& SetScrollOffset(const PointT<double>& offset) override;
    // The box is its own edit target.
    bool IsEditTarget() override;
    // Delete, cut and copy need a selection; paste needs text on the clipboard that the maximum
    // length admits. A read-only box offers copy only.
    bool GetEditCapabilities(std::int32_t operation) override;
    // 0 done, E_FAIL when the operation cannot be served (nothing changes then).
    NVRESULT PerformEdit(std::int32_t operation) override;
    // A box that has the focus validates first (a click into it), whatever the answer.
    NVRESULT SetFocus(bool forward) override;
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The control's own handling, then the edit context menu, built anew.
    void ProcessRootWindowAquired() override;
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t index, const String& command,
                                MenuItemState& state) override;
    NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    void OnLButtonDown(const RCPtr<LMouseButtonParam>& button) override;
    void MoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    // A double click or a Ctrl click selects the word at the caret.
    void LeftClicked(const RCPtr<LMouseButtonParam>& button) override;
    // 0 consumed, 1 not handled (passed on).
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    // The caret blink.
    void OnIdle() override;
    // Draws the caret while the box has the focus and the caret is in its shown phase.
    NVRESULT DrawHookA(const RCPtr<LRenderer>& renderer) override;
    NVRESULT Initialize() override;
    // The whole text while the look cuts it off (unless the box keeps the Up and Down keys),
    // else the tool-tip string.
    String GetToolTipText() override;
    // Validates: the focus may leave only when the text is accepted.
    bool CanLoseFocus() override;

    // --- The box's own operation ----------------------------------------------------------------
    // Sets the content: 1 when it was the text already (nothing is posted), else 0 after the
    // client extent follows the laid-out text, the selection is emptied, the caret goes to 0
    // when asked, the cue look gets its text back and "NID_TEXTBOX_TEXT_CHANGE" is posted.
    virtual NVRESULT ReplaceText(const String& text, bool caretToStart);

    // --- List-row editor ----------------------------------------------------------------------
    EditorKind GetEditorKind() const override { return kTextBox; }
    const wchar_t* GetValueNotificationName() const override;

    // --- Settings -----------------------------------------------------------------------------
    // n > 0 cuts a longer text to n characters (caret at the new end); 0 removes the limit.
    NVRESULT SetMaxLength(std::int32_t maximum);
    NVRESULT SetReadOnly(bool readOnly);
    // The Up and Down chords are consumed instead of passed on, and the tool tip is always the
    // tool-tip string.
    NVRESULT SetKeepsUpDownKeys(bool keeps);
    // Typed characters are accepted only when their presence in the set equals acceptListed
    // (true: the set lists the allowed characters; false: the refused ones). An empty set
    // accepts everything.
    void SetCharacterFilter(const String& characters, bool acceptListed);

    // --- Validation ---------------------------------------------------------------------------
    // "NID_TEXTBOX_VALIDATING" with a new parameter object; an accepted (possibly rewritten)
    // text is taken over and becomes the last validated text, and "NID_TEXTBOX_VALIDATED"
    // follows with the same object, which is returned.
    RCPtr<LTextValidationParams> Validate();

    // --- Caret and selection ------------------------------------------------------------------
    std::int32_t GetTextLength() const;
    // E_INVALIDARG outside 0 .. length. 1 when the caret stays (not forced); else the caret
    // moves (the anchor with it while nothing is selected), shows and restarts its blink: 0
    // when it moved, 1 when forced at the same place.
    NVRESULT SetCaret(std::int32_t position, bool force);
    // Inclusive character indices. (-1, any) empties the selection, (0, -1) selects everything;
    // other out-of-range indices change nothing.
    void SetSelection(std::int32_t first, std::int32_t last);
    // Selects from the anchor to the position and moves the caret there; the anchor stays.
    void ExtendSelectionTo(std::int32_t position);
    void ClearSelection();
    // Removes count characters at the index through ReplaceText, caret to the index: 0; 1 when
    // read-only or nothing changed.
    NVRESULT DeleteRange(std::int32_t index, std::int32_t count);
    void DeleteSelection();

    // --- Geometry -----------------------------------------------------------------------------
    // The rectangle of character i (content coordinates); the zero rectangle outside 0 .. length.
    RectT<float> GetCharacterRect(std::int32_t index);
    // The caret index nearest to a point of control coordinates.
    std::int32_t CharacterIndexFromPoint(const PointT<std::int32_t>& point);
    void UpdateCaretRect();
    // Scrolls the text sideways by the least amount that shows the caret in the text area.
    void ScrollCaretIntoView();
    std::int32_t NextWordIndex() const;
    std::int32_t PreviousWordIndex() const;

    // --- Queries ------------------------------------------------------------------------------
    std::int32_t GetCaret() const { return mCaret; }
    std::int32_t GetSelectionStart() const { return mSelectionStart; }
    std::int32_t GetSelectionLength() const { return mSelectionLength; }
    std::int32_t GetAnchor() const { return mAnchor; }
    std::int32_t GetMaxLength() const { return mMaxLength; }
    bool IsReadOnly() const { return mReadOnly; }
    bool KeepsUpDownKeys() const { return mKeepsUpDownKeys; }
    const String& GetCueText() const { return mCueText; }
    const String& GetLastValidatedText() const { return mLastValidatedText; }
    bool IsCaretShown() const { return mCaretShown; }
    double GetNextBlinkTime() const { return mNextBlinkTime; }
    const RectT<float>& GetCaretRect() const { return mCaretRect; }

protected:
    // Picks the looks and shapes their regions for the focus, hover, cue and selection.
    void UpdateLooks();
    // Gives look 9 the cue text: 0 when it did, else 1.
    NVRESULT ApplyCueText();
    double GetMaxScroll(std::int32_t axis);

    // The text area of look 0 (control coordinates) and the first line's offset in it.
    RectT<float> GetTextArea() const;
    PointT<float> GetLineOffset() const;
    // Where each character of the content starts, then where the last one ends (length + 1
    // values, relative to the line's start), as the renderer draws them in the control's font:
    // the caret, the selection and the hit test stand on these so that they meet the glyphs.
    // Kept until the text, the font or the renderer changes; after an edit of the text only the
    // edited part and what follows it on its line are measured again. All 0 without a renderer.
    const std::vector<float>& CharacterEdges() const;
    // Sets the selection fields directly, updating the looks when they changed.
    void SetSelectionFields(std::int32_t start, std::int32_t length);
    // Select all (Ctrl+A), and the Shift+arrow, Shift+Home and Shift+End chords.
    void SelectAll();
    void ShiftLeft();
    void ShiftRight();
    void ShiftHome();
    void ShiftEnd();
    // A typed character: 0 consumed, 1 not handled.
    NVRESULT TypeCharacter(std::uint32_t word);
    // ReplaceText with the content's count characters at index replaced by inserted (the
    // content itself when that changes nothing or the range lies outside it), caret left where
    // it is. The new text is built in the block of the text that the last such edit replaced
    // when nothing else holds that any more: typing into a long text then touches no new memory.
    NVRESULT ReplaceRange(std::int32_t index, std::int32_t count, const String& inserted);
    // Whether a text's block is worth keeping for the next edit of the content: the content is
    // long and the text not much longer.
    bool KeepsBlockOf(const String& text) const;
    // The clipboard's text; false when it holds none.
    static bool GetClipboardString(String& text);

    String mAcceptedCharacters;
    bool mAcceptListed = true;
    String mCueText;
    std::int32_t mCaret = 0;
    std::int32_t mSelectionStart = 0;
    std::int32_t mSelectionLength = 0;
    std::int32_t mAnchor = 0;
    std::int32_t mMaxLength = 0;
    bool mReadOnly = false;
    bool mKeepsUpDownKeys = false;
    RectT<float> mCaretRect;
    bool mScrollOffsetGuard = false;
    // What a re-entered SetScrollOffset answers.
    PointT<double> mGuardedOffset;
    bool mCaretShown = true;
    double mNextBlinkTime = 0.0;
    String mLastValidatedText;
    // CharacterEdges' answer and what it was measured for (the text held, so that an edit is
    // found by comparing it with the new one).
    mutable LCharacterEdges mEdges;
    mutable bool mEdgesValid = false;
    mutable String mEdgesText;
    mutable const void* mEdgesFont = nullptr;
    mutable const void* mEdgesRenderer = nullptr;
    // The long text that ReplaceRange replaced last, kept for its block (see ReplaceRange).
    String mReusableText;
};
} // namespace NV

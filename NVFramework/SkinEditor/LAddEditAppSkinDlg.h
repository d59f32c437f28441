#pragma once
// LAddEditAppSkinDlg: the skin editor's sub-dialog that asks for an application skin's name: the
// name text, and its suffixes typed as one text with "." between them ("Large.Dark"). The skins
// panel prepares it with the names of every skin and, for an edit, the row of the skin edited;
// runs it modally and, after OK, reads the name back. It changes nothing itself.
//
// OK keeps the dialog open, the offending box given the focus, while the name could not stand for
// a skin of its own: an empty name; a name another skin has already (compared as skin names
// compare, letter case ignored; the skin being edited does not count), since both skins' controls
// would be keyed alike and an edit of one would reach the other; or a text that the name's text
// form ("Name--Suffix1_Suffix2") would not give back: "--" in the name, or a name ending in "-"
// before its suffixes, "_" in a suffix, and a path separator or a control character in either,
// since the text form names files and control paths too.
//
// User-interface thread only, as all of the editor.
#include "Controls/LDialog.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LAppSkin.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>

namespace NV
{
class LAddEditAppSkinDlg : public LEditorControl<LDialog, LAddEditAppSkinDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogAddEditSkin";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogAddEditSkin";

    static constexpr const wchar_t* kNameBoxName = L"textBoxSkinName";
    static constexpr const wchar_t* kSuffixBoxName = L"textBoxSkinSuffixes";
    // The entry of the dialog's string table that titles an edit.
    static constexpr const wchar_t* kEditTitleId = L"LABEL_EDIT_SKIN_DIALOG";

    using Names = Array<AppSkinName>;
    using Suffixes = StringArrayT<wchar_t, char>;

    LAddEditAppSkinDlg(const ControlRCPtr& parent, const String& name);

    // Keeps a copy of the names. For an index of them (an edit) the dialog is titled from
    // "LABEL_EDIT_SKIN_DIALOG" and the boxes show that name: 0. For -1 (an add), or an index past
    // the names, the boxes keep what they show: E_FAIL (the title is an edit's for the latter).
    NVRESULT Prepare(const Names& names, std::int32_t index);
    // Fills the name from the boxes: 0; E_FAIL, the name untouched, when a box is missing or the
    // name text is empty.
    NVRESULT GetAppSkinName(AppSkinName& name);

    // The suffix text read from first to last: every "." ends a suffix, which is kept even when
    // empty; at the end the last suffix is kept only when it is not empty. Nothing is trimmed.
    // The list is cleared first. 0.
    static NVRESULT ParseSuffixList(const String& text, Suffixes& suffixes);
    // The suffixes joined by ".".
    static String FormatSuffixList(const Suffixes& suffixes);

    // Whether the name, with the other skins' names (the one at `self` left out), can name a
    // skin (see above); when not, `inName` tells whether the name text is at fault, rather than
    // the suffixes.
    static bool IsAcceptableName(const AppSkinName& name, const Names& others, std::int32_t self,
                                 bool& inName);

    // "NID_DIALOG_CLOSING" of the dialog itself: an OK whose name is not acceptable is refused. 1.
    NVRESULT OnDialogClosing(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    const RCPtr<LTextBox>& GetNameBox() const { return mNameBox; }
    const RCPtr<LTextBox>& GetSuffixBox() const { return mSuffixBox; }

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    RCPtr<LTextBox> mNameBox;
    RCPtr<LTextBox> mSuffixBox;
    Names mNames;
    // The row of the skin edited; -1 for an add.
    std::int32_t mEditedIndex = -1;
};
} // namespace NV

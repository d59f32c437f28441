#pragma once
// LEditorControl<Base, T>: what every panel and dialog of the skin editor shares, put between
// the framework class it extends (Base: LPanel or LDialog) and the editor class T itself:
//
//   class LFontSelectionPanel : public LEditorControl<LPanel, LFontSelectionPanel> { ... };
//
// - Its own handler table of T's members, made by Initialize and consulted first once the
//   control is created: a member that answers non-zero ends the dispatch, anything else goes on
//   to Base. A distributor that goes away is erased from it before Base hears of it.
// - Initialize runs Base's first and stops on its failure, makes the table and then runs T's
//   InitializeEditor, which binds the children and subscribes. A panel turns a "Runtime Error"
//   raised there (a missing child among them) into E_FAIL, so that its owner opens with less;
//   other kinds ("Failed Result", "Logic Error", "Out of Range") pass out to whoever creates
//   the control. A dialog catches nothing: a child it misses leaves its member empty.
// - Children bound from the class's one list of them (EditorChildTable.h): each found by a path
//   through named containers ("panelSkinAndFont/panelFont"), each step the named child of the
//   one before, and kept in its member as the class the member holds.
// - A loading flag, clear from construction, set by CLoadingScope while the control fills its
//   own children; PostValueChange tells the owner of a change the user made, never while
//   loading.
// - The two readings of value controls that every editor shares: a button is checked from 0.5
//   on; a whole number is the value rounded half away from zero, saturated at the 32-bit range.
// - The rename of a registry element through the rename dialog, the same four steps for every
//   kind: ask, refuse a name that cannot be given, rename, refill under the loading flag.
// - For the editor dialogs with a menu bar: the bar found and given the dialog's menu-item
//   updater, the menu commands of the dialog's root window routed to members, and the question
//   asked before a dialog with unsaved edits closes.
//
// User-interface thread only, as all of the editor.
#include "ControlBase/LControl.h"
#include "Controls/LComboBox.h"
#include "Controls/LDialog.h"
#include "Notification/LNotificationHandler.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Platform/TypeName.h"
#include "SkinEditor/EditorChildTable.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace NV
{
class LMainMenu;
class LMenuItemDescriptor;

class LMultiColumnListBox;

namespace EditorControl
{
inline constexpr const char* kSource = "NVFramework/SkinEditor/EditorControl";

// The control at the path below the control: names separated by "/", each looked up among the
// children of the one before (LControl::FindChild, so that a deferred child is made). None when
// a step is missing or the path is empty.
ControlRCPtr FindOnPath(LControl& control, const StringT<wchar_t, char>& path);

// Raises "Runtime Error : Null Pointer : Child Control Not Found", naming the editor class.
[[noreturn]] void ThrowChildNotFound(const std::type_info& editorClass);

// Asks for a new name of an element of that kind through the rename dialog, a sub-dialog of the
// editor skin that shows currentName and takes no name of existingNames. True, with the new name,
// only after OK with a name that may be given (RegistryNames::IsGivenName): an empty name or a
// content name ("*" and more) is refused as a cancel is, and so is a dialog that does not open.
bool AskNewName(const StringT<wchar_t, char>& kind, const StringT<wchar_t, char>& currentName,
                const StringArrayT<wchar_t, char>& existingNames, StringT<wchar_t, char>& newName);

// Selects the combo box's item of that text (letter case counting); none when no item has it.
void SelectItemByText(LComboBox& combo, const StringT<wchar_t, char>& text);

// A right click on a table's cell selects the cell's row first, so that the context menu's
// commands act on the row clicked. Nothing without a table or for a notification without a cell
// of one of its rows.
void SelectRightClickedRow(LMultiColumnListBox* list, const ConstNotificationRCPtr& notification);

// The menu bar at the path below the dialog, given the dialog's menu-item updater so that the
// dialog decides which of its entries are enabled; none when it is missing.
RCPtr<LMainMenu> FindMenuBar(LControl& dialog, const StringT<wchar_t, char>& path);
// Gives the entry at holderIndex of the menu bar's menu at menuIndex (the holder of the "go to
// child" entries) new entries: its old ones are taken out, fill adds the new, and the menu is set
// on the bar again so that it shows them. Nothing without the bar, the menu or the entry.
void RefillSubmenu(LMainMenu* menuBar, std::uint32_t menuIndex, std::uint32_t holderIndex,
                   const std::function<void(LMenuItemDescriptor& holder)>& fill);

// The framework application's message box and the button it was closed with; Cancel without an
// application, where nobody can be asked.
std::int32_t AskUser(const StringT<wchar_t, char>& text, const StringT<wchar_t, char>& caption,
                     std::uint32_t style);
// The question before an editor with unsaved edits closes: Yes, No or Cancel, with the question
// icon (AskUser).
std::int32_t AskToSave(const StringT<wchar_t, char>& text, const StringT<wchar_t, char>& caption);
} // namespace EditorControl

template <class Base, class T>
class LEditorControl : public Base
{
public:
    using String = StringT<wchar_t, char>;
    using Handlers = LNotificationHandler<T>;
    using Member = typename Handlers::Member;

    LEditorControl(const ControlRCPtr& parent, const String& name) : Base(parent, name) {}

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override
    {
        return this->template DispatchToOwnHandlers<Base, T>(mEditorHandlers, sender, notification);
    }
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        this->EraseOwnHandlers(mEditorHandlers, distributor, id);
        return Base::OnDistributorGoingAway(distributor, id);
    }
    NVRESULT Initialize() override
    {
        const NVRESULT result = Base::Initialize();
        if (result < 0)
            return result;
        mEditorHandlers = MakeRC<Handlers>(static_cast<T*>(this));
        if constexpr (std::is_base_of_v<LDialog, Base>)
        {
            return InitializeEditor();
        }
        else
        {
            try
            {
                return InitializeEditor();
            }
            catch (const Exception<std::runtime_error>&)
            {
                return E_FAIL;
            }
        }
    }

    bool IsLoading() const { return mLoading; }

    // Sets the loading flag for the length of a scope and gives the previous state back at its
    // end, so that scopes nest (a page that loads its panels, each loading itself).
    class CLoadingScope
    {
    public:
        explicit CLoadingScope(LEditorControl& control) : mControl(control), mPrevious(control.mLoading)
        {
            control.mLoading = true;
        }
        ~CLoadingScope() { mControl.mLoading = mPrevious; }
        CLoadingScope(const CLoadingScope&) = delete;
        CLoadingScope& operator=(const CLoadingScope&) = delete;

    private:
        LEditorControl& mControl;
        const bool mPrevious;
    };

    // "NID_VALUE_CHANGE", without payload, to the control's subscribers at once; S_FALSE and
    // nothing posted while loading.
    NVRESULT PostValueChange()
    {
        if (mLoading)
            return S_FALSE;
        return this->PostNotificationNamed(NID_VALUE_CHANGE);
    }

    static bool IsChecked(double value) { return value >= 0.5; }
    static bool IsChecked(const ControlRCPtr& button) { return button && IsChecked(button->GetValue()); }
    // An up-down's value comes back through its normalised value with an error in the last bits
    // (12.5 as 12.499999999999998): it is taken to a millionth first, so that a half rounds as one.
    static std::int32_t ToWholeNumber(double value)
    {
        return RoundToInt32(std::round(value * kWholeNumberGrain) / kWholeNumberGrain);
    }
    static constexpr double kWholeNumberGrain = 1e6;

protected:
    // T's own part of Initialize: find the children and subscribe. The table exists by then.
    virtual NVRESULT InitializeEditor() { return S_OK; }

    // What a panel does when a required child of its list is missing or of another class.
    enum class MissingChild
    {
        kRaise,     // "Runtime Error : Null Pointer : Child Control Not Found", after every member is bound
        kLeaveEmpty // its member stays empty and the feature it serves is off
    };
    // Keeps each child of the list in its member, found by its path. A dialog always goes on
    // without a missing child.
    void BindChildren(EditorControl::ChildTable children, MissingChild missing = MissingChild::kRaise)
    {
        bool complete = true;
        for (const EditorControl::LChild& child : children)
            if (!child.bind(*this, EditorControl::FindOnPath(*this, String(child.path))) && child.required)
                complete = false;
        if constexpr (!std::is_base_of_v<LDialog, Base>)
        {
            if (!complete && missing == MissingChild::kRaise)
                EditorControl::ThrowChildNotFound(typeid(T));
        }
    }

    // The control at the path as a C; raises "Runtime Error : Null Pointer : Child Control Not
    // Found" when it is missing or of another class.
    template <class C>
    RCPtr<C> FindChildOnPath(const String& path)
    {
        RCPtr<C> child = FindChildOnPathOrNone<C>(path);
        if (!child)
            EditorControl::ThrowChildNotFound(typeid(T));
        return child;
    }
    // The same, answering none instead of raising.
    template <class C>
    RCPtr<C> FindChildOnPathOrNone(const String& path)
    {
        return DynamicCast<C>(EditorControl::FindOnPath(*this, path));
    }

    // Routes the source's notification of that identifier to the member through the table. An
    // empty source is refused (E_INVALIDARG) and nothing is subscribed.
    [[nodiscard]] NVRESULT Subscribe(Member member, const NotificationDistributorRCPtr& source,
                                     const wchar_t* id)
    {
        if (!mEditorHandlers)
            return E_FAIL;
        return mEditorHandlers->RegisterForNotification(member, source, id);
    }
    [[nodiscard]] NVRESULT Subscribe(Member member, const ControlRCPtr& source, const wchar_t* id)
    {
        return Subscribe(
            member, NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(source.Get())), id);
    }
    // The editors' own wiring: a source the skin leaves out is skipped (the part it would serve
    // is absent as well), while any other refusal raises "Failed Result", since the editor
    // would show a part it never hears.
    template <class Source>
    void SubscribeIfPresent(Member member, const Source& source, const wchar_t* id)
    {
        const NVRESULT result = Subscribe(member, source, id);
        if (result < 0 && source)
            ThrowIfFailed(result, "NV::LEditorControl::SubscribeIfPresent", EditorControl::kSource, __LINE__);
    }

    // The rename of the element named currentName: EditorControl::AskNewName for that kind; with
    // a new name, rename(currentName, newName) and then refill(newName) under the loading flag,
    // so that the refilled children report no change. True when renamed.
    template <class Rename, class Refill>
    bool RenameThroughDialog(const String& kind, const String& currentName,
                             const StringArrayT<wchar_t, char>& existingNames, const Rename& rename,
                             const Refill& refill)
    {
        String newName;
        if (!EditorControl::AskNewName(kind, currentName, existingNames, newName))
            return false;
        rename(currentName, newName);
        const CLoadingScope loading(*this);
        refill(newName);
        return true;
    }
    // The same for the element a name combo box shows, its registry given by its two members
    // (such as LVisualPartDescriptor::GetNamedPartNames and ::Rename): the dialog takes no name
    // that getNames lists, content names included; after the rename fillNames fills the combo
    // box again and the new name is selected in it.
    template <class GetNames, class Rename, class FillNames>
    bool RenameComboBoxElement(const String& kind, LComboBox& combo, const GetNames& getNames,
                               const Rename& rename, const FillNames& fillNames)
    {
        const String currentName = combo.GetText();
        StringArrayT<wchar_t, char> existingNames;
        getNames(existingNames, true);
        return RenameThroughDialog(kind, currentName, existingNames, rename,
                                   [&](const String& newName)
                                   {
                                       fillNames();
                                       EditorControl::SelectItemByText(combo, newName);
                                   });
    }

    // Routes each menu command of the control's top root window to its member; nothing without
    // a root window. For ProcessRootWindowAquired, where the window is known.
    void SubscribeMenuCommands(std::initializer_list<std::pair<Member, const wchar_t*>> commands)
    {
        const RCPtr<IRootWindow> rootWindow = this->GetTopRootWindowRef();
        if (!rootWindow)
            return;
        const NotificationDistributorRCPtr distributor = rootWindow->GetDistributor();
        for (const auto& [member, id] : commands)
            SubscribeIfPresent(member, distributor, id);
    }

    // For scope guards (CAutoNotificationDisabler<T>) over the table's subscriptions.
    const RCPtr<Handlers>& GetEditorHandlers() const { return mEditorHandlers; }

private:
    RCPtr<Handlers> mEditorHandlers;
    bool mLoading = false;
};
} // namespace NV

#pragma once
// The one list of the children an editor panel or dialog finds below itself: for each, its path
// through named containers, the member it is kept in, and whether the editor skin must give it.
// The class binds its members from the list (LEditorControl::BindChildren), and the generator of
// the editor skin checks every window it lays out against the list of the window's class, so a
// path is written once and a child the skin lacks is found when the skin is made, not by a user
// who misses a feature.
//
//   const EditorControl::LChild LFooPanel::kChildren[] = {
//       EditorControl::Child<&LFooPanel::mOKButton>(L"panelButtons/buttonOK"),
//       EditorControl::Child<&LFooPanel::mHelpButton>(L"buttonHelp", EditorControl::kOptional)};
//
// A row keeps what the generator needs without the class: the path, the flag, and the skin
// classes whose controls the member's type takes (ChildClasses below).
#include "ControlBase/LControl.h"
#include "ObjectBase/RCPtr.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace NV
{
class LButton;
class LCheckedComboBox;
class LComboBox;
class LLabel;
class LListBox;
class LMainMenu;
class LMultiColumnListBox;
class LNumericUpDown;
class LPanel;
class LTabControl;
class LTextBox;

namespace EditorControl
{
// The skin classes whose controls a member of type C can hold, as the framework's start-up
// registers them; none listed: a control of any class (a container the class only shows and
// hides). An editor class (one with a list of children) names its own: kClassName, or
// kClassNames where several names make it.
template <class C>
struct ChildClasses
{
    static std::span<const wchar_t* const> Names()
    {
        if constexpr (requires { &C::GetChildTable, C::kClassNames; })
        {
            return C::kClassNames;
        }
        else if constexpr (requires { &C::GetChildTable, C::kClassName; })
        {
            static const wchar_t* const names[] = {C::kClassName};
            return names;
        }
        else
        {
            return {};
        }
    }
};

#define NV_EDITOR_CHILD_CLASSES(Type, ...)                                                                   \
    template <>                                                                                              \
    struct ChildClasses<Type>                                                                                \
    {                                                                                                        \
        static std::span<const wchar_t* const> Names()                                                       \
        {                                                                                                    \
            static const wchar_t* const names[] = {__VA_ARGS__};                                             \
            return names;                                                                                    \
        }                                                                                                    \
    };
NV_EDITOR_CHILD_CLASSES(LButton, L"Framework.Button")
NV_EDITOR_CHILD_CLASSES(LComboBox, L"Framework.ComboBox", L"Framework.ComboTextBox",
                        L"Framework.CheckedComboBox", L"Framework.ComboBoxWithIcons")
NV_EDITOR_CHILD_CLASSES(LCheckedComboBox, L"Framework.CheckedComboBox", L"Framework.ComboBoxWithIcons")
NV_EDITOR_CHILD_CLASSES(LTextBox, L"Framework.TextBox")
NV_EDITOR_CHILD_CLASSES(LNumericUpDown, L"Framework.NumericUpDown")
NV_EDITOR_CHILD_CLASSES(LLabel, L"Framework.Label")
NV_EDITOR_CHILD_CLASSES(LListBox, L"Framework.ListBox", L"Framework.listboxNoScroll",
                        L"Framework.CheckedListBox", L"Framework.ListBoxWithIcons")
NV_EDITOR_CHILD_CLASSES(LMultiColumnListBox, L"Framework.listbox2ColumnSortable",
                        L"Framework.ListBox2ColumnSortableEditable",
                        L"Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox")
NV_EDITOR_CHILD_CLASSES(LMainMenu, L"Framework.MainMenu")
NV_EDITOR_CHILD_CLASSES(LTabControl, L"Framework.TabControl", L"Framework.ControlEditorDialog.TabControl",
                        L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl")
#undef NV_EDITOR_CHILD_CLASSES

inline constexpr bool kRequired = true;
inline constexpr bool kOptional = false;

// One child of an editor class. bind stores the control found at the path (none when missing)
// into the member, cast to the member's class, and tells whether the member now holds a control.
struct LChild
{
    const wchar_t* path;
    bool required;
    std::span<const wchar_t* const> (*classes)();
    bool (*bind)(LControl& editor, const ControlRCPtr& child);
    // Whether the member of the editor holds a control; false for a control of another class.
    bool (*isBound)(const LControl& editor);

    // Whether a control of the skin class may be kept in the member.
    bool Accepts(std::wstring_view className) const
    {
        const std::span<const wchar_t* const> names = classes();
        if (names.empty())
            return true;
        for (const wchar_t* name : names)
            if (className == name)
                return true;
        return false;
    }
};

template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<RCPtr<C> T::*>
{
    using Editor = T;
    using Child = C;
};

template <auto member>
bool BindMember(LControl& editor, const ControlRCPtr& child)
{
    using Traits = MemberOf<decltype(member)>;
    RCPtr<typename Traits::Child>& slot = static_cast<typename Traits::Editor&>(editor).*member;
    slot = DynamicCast<typename Traits::Child>(child);
    return static_cast<bool>(slot);
}

template <auto member>
bool IsMemberBound(const LControl& editor)
{
    using Traits = MemberOf<decltype(member)>;
    const auto* control = dynamic_cast<const typename Traits::Editor*>(&editor);
    return control != nullptr && static_cast<bool>(control->*member);
}

// The row of the member at the path.
template <auto member>
constexpr LChild Child(const wchar_t* path, bool required = kRequired)
{
    return {path, required, &ChildClasses<typename MemberOf<decltype(member)>::Child>::Names,
            &BindMember<member>, &IsMemberBound<member>};
}

// The list of a class, as the generator of the editor skin reads it.
using ChildTable = std::span<const LChild>;
} // namespace EditorControl
} // namespace NV

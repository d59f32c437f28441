/*
 * Declares one wide-string constant per notification name in namespace NV, all generated from a
 * single X-macro list, so that each name is written in only one place. NV_NOTIFICATION_NAMES takes
 * a one-argument macro and applies it to every entry. This file expands it once, with a macro that
 * declares constants, and leaves the list defined. Other code may therefore expand it again with a
 * macro of its own, for example to build a table over the same names. Each constant is an inline
 * constexpr array, so it can be used in constant expressions and is defined in the header itself.
 */
#pragma once
// The names of the notifications the system posts. A name is turned into its identifier by
// interning it (LNotification::Create does that); identifiers then compare by address. Each
// constant's text is its own name, so the two cannot drift apart. Spellings are kept as the
// system has always used them (NID_VISIBLITY_CONDITION_CHANGE included): posters and receivers
// only meet on the text.

namespace NV
{
// Each X(name) entry holds one name, and the argument must be a valid identifier because it
// becomes both the constant's name and its text. Entries take no separators, and every line but
// the last ends in a backslash. Adding a name means one new X line with its continuation; a
// missing backslash cuts the list short at that point. The entries stand in ASCII order of their
// spelling, which shows where a new one belongs. Although it is defined inside namespace NV, this
// macro, like any macro, is visible to all code after the include.
#define NV_NOTIFICATION_NAMES(X)                                                                             \
    X(NID_APP_EDITS_EXPORTED)                                                                                \
    X(NID_APP_EXIT_REQ)                                                                                      \
    X(NID_BUTTON_AUTOREPEAT)                                                                                 \
    X(NID_CAPTURE_CONDITION_CHANGE)                                                                          \
    X(NID_CLIENT_EXTENT_CHANGE)                                                                              \
    X(NID_CLIPLIGHT_UNLATCHED)                                                                               \
    X(NID_CONDITION_CHANGE)                                                                                  \
    X(NID_CONTAINS_FOCUS_CONDITION_CHANGE)                                                                   \
    X(NID_CONTROL_EDIT_DLG_DESCRIPTOR_UPDATED)                                                               \
    X(NID_CONTROL_EDIT_DLG_UPDATE_AND_RESKIN_REQ)                                                            \
    X(NID_CONTROL_EDIT_DLG_UPDATE_RESKIN_AND_RELOAD_REQ)                                                     \
    X(NID_COPY_FROM_LOOK_REQ)                                                                                \
    X(NID_COPY_TEXT_DESCRIPTOR_REQ)                                                                          \
    X(NID_COPY_TO_LOOK_REQ)                                                                                  \
    X(NID_DEVICE_STATE_CHANGE)                                                                               \
    X(NID_DIALOG_CLOSED)                                                                                     \
    X(NID_DIALOG_CLOSING)                                                                                    \
    X(NID_DROPDOWN_OPENING)                                                                                  \
    X(NID_EDIT_COPY_REQ)                                                                                     \
    X(NID_EDIT_CUT_REQ)                                                                                      \
    X(NID_EDIT_DELETE_REQ)                                                                                   \
    X(NID_EDIT_PASTE_REQ)                                                                                    \
    X(NID_ENABLED_CONDITION_CHANGE)                                                                          \
    X(NID_FIRMWARE_FILE_STATE_CHANGE)                                                                        \
    X(NID_FIRMWARE_UPDATE_COMPLETED)                                                                         \
    X(NID_FIRMWARE_UPDATE_PROGRESS)                                                                          \
    X(NID_FOUND_DEVICE_LIST_CHANGE)                                                                          \
    X(NID_GRAPH_POINT_MOVED)                                                                                 \
    X(NID_HAS_FOCUS_CONDITION_CHANGE)                                                                        \
    X(NID_HOVER_CONDITION_CHANGE)                                                                            \
    X(NID_IDLE)                                                                                              \
    X(NID_INSERT_LOOK_REQ)                                                                                   \
    X(NID_ITEM_ACTIVATED)                                                                                    \
    X(NID_ITEM_CHECKBOX_CLICKED)                                                                             \
    X(NID_ITEM_CHECK_CHANGE)                                                                                 \
    X(NID_ITEM_CONTROL_CREATED)                                                                              \
    X(NID_ITEM_DOUBLE_CLICKED)                                                                               \
    X(NID_ITEM_EDITED)                                                                                       \
    X(NID_ITEM_HOVER_CONDITION_CHANGE)                                                                       \
    X(NID_ITEM_LEFT_DRAG_CONDITION_CHANGE)                                                                   \
    X(NID_ITEM_RIGHT_CLICK)                                                                                  \
    X(NID_LEFT_CLICK)                                                                                        \
    X(NID_LEFT_DRAG_CONDITION_CHANGE)                                                                        \
    X(NID_MENU_FILE_EXIT_REQ)                                                                                \
    X(NID_MENU_FILE_EXPORT)                                                                                  \
    X(NID_MENU_FILE_SELECT)                                                                                  \
    X(NID_MENU_GOTO_CHILD)                                                                                   \
    X(NID_MENU_GOTO_CONTROL)                                                                                 \
    X(NID_MENU_GOTO_PARENT)                                                                                  \
    X(NID_MENU_GOTO_STRING_TABLE_EDITOR)                                                                     \
    X(NID_MENU_IMPORT_STRING_TABLES)                                                                         \
    X(NID_MENU_OPTIONS_ALLOW_DOWNGRADE)                                                                      \
    X(NID_MIDDLE_CLICK)                                                                                      \
    X(NID_MIDDLE_DRAG_CONDITION_CHANGE)                                                                      \
    X(NID_MIDI_DATA_CAPTURED)                                                                                \
    X(NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED)                                                              \
    X(NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED)                                                       \
    X(NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED)                                                             \
    X(NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED)                                                      \
    X(NID_MOUSE_DOWN)                                                                                        \
    X(NID_MOUSE_MOVE)                                                                                        \
    X(NID_MOUSE_UP)                                                                                          \
    X(NID_OPEN_APP_EDITOR_REQ)                                                                               \
    X(NID_REMOVE_LOOK_REQ)                                                                                   \
    X(NID_RENAME_COMPONENT)                                                                                  \
    X(NID_RIGHT_CLICK)                                                                                       \
    X(NID_RIGHT_DRAG_CONDITION_CHANGE)                                                                       \
    X(NID_SCROLL_OFFSET_CHANGE)                                                                              \
    X(NID_SELECTION_CHANGE)                                                                                  \
    X(NID_SET_STATUS_TEXT)                                                                                   \
    X(NID_SIBLING_KEY)                                                                                       \
    X(NID_SIMULATE_CLICK)                                                                                    \
    X(NID_TAB_BECOMING_UNSELECTED)                                                                           \
    X(NID_TAB_BUTTON_CLICKED)                                                                                \
    X(NID_TAB_SELECTED)                                                                                      \
    X(NID_TEXTBOX_TEXT_CHANGE)                                                                               \
    X(NID_TEXTBOX_VALIDATED)                                                                                 \
    X(NID_TEXTBOX_VALIDATING)                                                                                \
    X(NID_VALUE_CHANGE)                                                                                      \
    X(NID_VALUE_CHANGE_CAPTURE)                                                                              \
    X(NID_VALUE_CHANGE_KEY_DOWN)                                                                             \
    X(NID_VALUE_CHANGE_KEY_UP)                                                                               \
    X(NID_VISIBLITY_CONDITION_CHANGE)

// Inside the replacement, # turns the argument into a narrow literal and ## then pastes L in front
// of it, giving a wide literal. For NID_IDLE the expansion is inline constexpr wchar_t NID_IDLE[]
// = L"NID_IDLE";. The array bound is taken from the literal: here 9, for eight characters and the
// terminator. Being an inline variable, each constant is one object across the whole program, so
// its address is the same in every translation unit that includes the header.
#define NV_DECLARE_NOTIFICATION_NAME(name) inline constexpr wchar_t name[] = L## #name;
// This single expansion yields one constant definition per entry. The helper macro is then
// undefined so that its name does not leak to includers, while the list macro stays defined for
// further expansions.
NV_NOTIFICATION_NAMES(NV_DECLARE_NOTIFICATION_NAME)
#undef NV_DECLARE_NOTIFICATION_NAME
} // namespace NV

//////////////////////////////////////////////////////////////////////////////////////////
// This file is created by SkinTool as part of the build of an NVFramework Application.
// Don't modify this file. All modifications will be lost during the build process.
//////////////////////////////////////////////////////////////////////////////////////////

#ifndef APPLICATION_STRINGTABLES_H
#define APPLICATION_STRINGTABLES_H

using StringID = const _TCHAR * const;

// Each StringID is a const pointer to a const literal. In C++ such a namespace-scope constant has
// internal linkage, so every file that includes this header gets its own copy, with no clash at
// link time. Each name is SID_ followed by the key, with '.' and '-' written as '_'.
StringID SID_COLUMN_LEFT_HEADER                                   = _T("COLUMN_LEFT_HEADER");
StringID SID_COLUMN_RIGHT_HEADER                                  = _T("COLUMN_RIGHT_HEADER");
// Here the key "CONTEXT_MENU.0.…" is told apart from "CONTEXT_MENU_0.…" by '.' against '_'. Under
// the naming rule, both would become SID_CONTEXT_MENU_0_…, so two keys that differ only there
// would collide as names.
StringID SID_CONTEXT_MENU_0_NID_MENU_GOTO_CHILD                   = _T("CONTEXT_MENU.0.NID_MENU_GOTO_CHILD");
StringID SID_CONTEXT_MENU_1_NID_MENU_GOTO_CONTROL                 = _T("CONTEXT_MENU.1.NID_MENU_GOTO_CONTROL");
StringID SID_CONTEXT_MENU_0_0_NID_MENU_FILE_EXPORT                = _T("CONTEXT_MENU_0.0.NID_MENU_FILE_EXPORT");
// The key ends in "-". Mapping '.' and '-' to '_' gives "0_1__", with two underscores at the end.
StringID SID_CONTEXT_MENU_0_1__                                   = _T("CONTEXT_MENU_0.1.-");
StringID SID_CONTEXT_MENU_0_2_NID_MENU_IMPORT_STRING_TABLES       = _T("CONTEXT_MENU_0.2.NID_MENU_IMPORT_STRING_TABLES");
// This entry and the next share the prefix "CONTEXT_MENU_1.0." and differ only after it. The key
// is the whole string.
StringID SID_CONTEXT_MENU_1_0_NID_MENU_GOTO_PARENT                = _T("CONTEXT_MENU_1.0.NID_MENU_GOTO_PARENT");
StringID SID_CONTEXT_MENU_1_0_NID_MENU_GOTO_STRING_TABLE_EDITOR   = _T("CONTEXT_MENU_1.0.NID_MENU_GOTO_STRING_TABLE_EDITOR");
StringID SID_CONTEXT_MENU_1_1_NID_MENU_GOTO_CHILD                 = _T("CONTEXT_MENU_1.1.NID_MENU_GOTO_CHILD");
StringID SID_ITEM_0                                               = _T("ITEM.0");
StringID SID_ITEM_1                                               = _T("ITEM.1");
StringID SID_ITEM_2                                               = _T("ITEM.2");
StringID SID_ITEM_3                                               = _T("ITEM.3");
// A key may be a prefix of others; "LABEL" is a whole key of its own, distinct from every
// "LABEL_…" key.
StringID SID_LABEL                                                = _T("LABEL");
StringID SID_LABEL_APP_FONT_NAME                                  = _T("LABEL_APP_FONT_NAME");
StringID SID_LABEL_APP_FONT_SIZE                                  = _T("LABEL_APP_FONT_SIZE");
StringID SID_LABEL_APP_FONT_STYLE                                 = _T("LABEL_APP_FONT_STYLE");
StringID SID_LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE              = _T("LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE");
StringID SID_LABEL_CANNOT_UPDATE_SYSTEM_FAILURE                   = _T("LABEL_CANNOT_UPDATE_SYSTEM_FAILURE");
StringID SID_LABEL_CLIENT_AREA_DEFINITION                         = _T("LABEL_CLIENT_AREA_DEFINITION");
// "DEVICES_" sorts before "DEVICE_" because 'S' comes before '_' in byte order.
StringID SID_LABEL_DEVICES_AVAILABLE_NONE_SELECTED                = _T("LABEL_DEVICES_AVAILABLE_NONE_SELECTED");
StringID SID_LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON             = _T("LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON");
StringID SID_LABEL_DEVICE_DEVICE_ACCESS_FAILURE                   = _T("LABEL_DEVICE_DEVICE_ACCESS_FAILURE");
StringID SID_LABEL_DEVICE_IN_UPDATE_MODE                          = _T("LABEL_DEVICE_IN_UPDATE_MODE");
StringID SID_LABEL_DEVICE_NOT_IN_UPDATE_MODE                      = _T("LABEL_DEVICE_NOT_IN_UPDATE_MODE");
StringID SID_LABEL_DRIVER_IS_TOO_OLD                              = _T("LABEL_DRIVER_IS_TOO_OLD");
StringID SID_LABEL_EDIT_CHILD_DIALOG                              = _T("LABEL_EDIT_CHILD_DIALOG");
StringID SID_LABEL_EDIT_CREATE_PARAM                              = _T("LABEL_EDIT_CREATE_PARAM");
StringID SID_LABEL_EDIT_SKIN_DIALOG                               = _T("LABEL_EDIT_SKIN_DIALOG");
StringID SID_LABEL_EDIT_STRING_TABLE_ENTRY                        = _T("LABEL_EDIT_STRING_TABLE_ENTRY");
// The key and the name share the same spelling. The value code sees is the literal, so changing
// the constant's name alone leaves the key as it is.
StringID SID_LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN               = _T("LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN");
StringID SID_LABEL_FIRMARE_FILE_INVALID                           = _T("LABEL_FIRMARE_FILE_INVALID");
StringID SID_LABEL_NO_DEVICE_FOUND                                = _T("LABEL_NO_DEVICE_FOUND");
StringID SID_LABEL_NO_DEVICE_FOUND_MIDI_IN_USE                    = _T("LABEL_NO_DEVICE_FOUND_MIDI_IN_USE");
StringID SID_LABEL_NO_FILE_DEFINED                                = _T("LABEL_NO_FILE_DEFINED");
StringID SID_LABEL_OVERRIDES                                      = _T("LABEL_OVERRIDES");
StringID SID_LABEL_READY_FOR_DOWNGRADE_UPDATE                     = _T("LABEL_READY_FOR_DOWNGRADE_UPDATE");
StringID SID_LABEL_READY_FOR_UPDATE                               = _T("LABEL_READY_FOR_UPDATE");
StringID SID_LABEL_SCANNING_FOR_DEVICE                            = _T("LABEL_SCANNING_FOR_DEVICE");
StringID SID_LABEL_UPDATE_ABORTED                                 = _T("LABEL_UPDATE_ABORTED");
StringID SID_LABEL_UPDATE_IN_PROGRESS                             = _T("LABEL_UPDATE_IN_PROGRESS");
StringID SID_LABEL_UPDATE_NOT_NEEDED                              = _T("LABEL_UPDATE_NOT_NEEDED");
StringID SID_LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL                 = _T("LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL");
StringID SID_LABEL_UPDATE_SUCCEEDED                               = _T("LABEL_UPDATE_SUCCEEDED");
// As with every entry, the literal stands exactly as written. Changing its spelling changes the
// key itself.
StringID SID_LABEL_UPDATE_SUCESS_UNKNOWN                          = _T("LABEL_UPDATE_SUCESS_UNKNOWN");
StringID SID_LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE              = _T("LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE");
StringID SID_LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE            = _T("LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE");
StringID SID_LABEL_Y_POSITION                                     = _T("LABEL_Y_POSITION");
StringID SID_LABEL_Y_SIZE_TO_CONTROL                              = _T("LABEL_Y_SIZE_TO_CONTROL");
// "MENU_LABEL.0" and "MENU_LABEL.1" become names ending in _0 and _1.
StringID SID_MENU_LABEL_0                                         = _T("MENU_LABEL.0");
StringID SID_MENU_LABEL_1                                         = _T("MENU_LABEL.1");
StringID SID_SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION          = _T("SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION");
StringID SID_SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER              = _T("SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER");
StringID SID_SELECT_FIRMWARE_FILE_DIALOG_TITLE                    = _T("SELECT_FIRMWARE_FILE_DIALOG_TITLE");
// This is the last key in byte order and the longest name in the table.
StringID SID_WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE = _T("WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE");

#endif //!APPLICATION_STRINGTABLES_H

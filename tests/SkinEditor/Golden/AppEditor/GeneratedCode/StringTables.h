//////////////////////////////////////////////////////////////////////////////////////////
// This file is created by SkinTool as part of the build of an NVFramework Application.
// Don't modify this file. All modifications will be lost during the build process.
//////////////////////////////////////////////////////////////////////////////////////////

#ifndef APPLICATION_STRINGTABLES_H
#define APPLICATION_STRINGTABLES_H

using StringID = const _TCHAR * const;

// Each name is SID_ followed by the key with every dot and hyphen made an underscore, and its
// value is the key itself. Names are padded to the longest name plus one space. As a const object
// at namespace scope, each StringID has internal linkage, so every translation unit that includes
// this header gets its own copy without a duplicate-definition error.
StringID SID_APP_TITLE                                          = _T("APP_TITLE");
StringID SID_COLUMN_LEFT_HEADER                                 = _T("COLUMN_LEFT_HEADER");
StringID SID_COLUMN_RIGHT_HEADER                                = _T("COLUMN_RIGHT_HEADER");
// Entries run in ascending byte order of their keys. A dot sorts before an underscore, so the
// CONTEXT_MENU.0 and CONTEXT_MENU.1 keys come before the CONTEXT_MENU_0 ones.
StringID SID_CONTEXT_MENU_0_NID_EDIT_COPY_REQ                   = _T("CONTEXT_MENU.0.NID_EDIT_COPY_REQ");
StringID SID_CONTEXT_MENU_0_NID_MENU_GOTO_CHILD                 = _T("CONTEXT_MENU.0.NID_MENU_GOTO_CHILD");
StringID SID_CONTEXT_MENU_1_NID_EDIT_PASTE_REQ                  = _T("CONTEXT_MENU.1.NID_EDIT_PASTE_REQ");
StringID SID_CONTEXT_MENU_1_NID_MENU_GOTO_CONTROL               = _T("CONTEXT_MENU.1.NID_MENU_GOTO_CONTROL");
StringID SID_CONTEXT_MENU_0_0_NID_MENU_FILE_EXPORT              = _T("CONTEXT_MENU_0.0.NID_MENU_FILE_EXPORT");
// The key CONTEXT_MENU_0.1.- ends in a hyphen after a dot, and both become underscores, which
// gives the name its double underscore.
StringID SID_CONTEXT_MENU_0_1__                                 = _T("CONTEXT_MENU_0.1.-");
StringID SID_CONTEXT_MENU_0_2_NID_MENU_IMPORT_STRING_TABLES     = _T("CONTEXT_MENU_0.2.NID_MENU_IMPORT_STRING_TABLES");
StringID SID_CONTEXT_MENU_1_0_NID_MENU_GOTO_PARENT              = _T("CONTEXT_MENU_1.0.NID_MENU_GOTO_PARENT");
// Two keys can share the prefix CONTEXT_MENU_1.0. They differ only after it, and there the byte
// order places PARENT before STRING.
StringID SID_CONTEXT_MENU_1_0_NID_MENU_GOTO_STRING_TABLE_EDITOR = _T("CONTEXT_MENU_1.0.NID_MENU_GOTO_STRING_TABLE_EDITOR");
StringID SID_CONTEXT_MENU_1_1_NID_MENU_GOTO_CHILD               = _T("CONTEXT_MENU_1.1.NID_MENU_GOTO_CHILD");
StringID SID_ITEM_0                                             = _T("ITEM.0");
StringID SID_ITEM_1                                             = _T("ITEM.1");
StringID SID_ITEM_2                                             = _T("ITEM.2");
StringID SID_ITEM_3                                             = _T("ITEM.3");
// LABEL comes before LABEL_APP_FONT_NAME because a key that is a prefix of a longer one sorts
// first.
StringID SID_LABEL                                              = _T("LABEL");
StringID SID_LABEL_APP_FONT_NAME                                = _T("LABEL_APP_FONT_NAME");
StringID SID_LABEL_APP_FONT_SIZE                                = _T("LABEL_APP_FONT_SIZE");
StringID SID_LABEL_APP_FONT_STYLE                               = _T("LABEL_APP_FONT_STYLE");
StringID SID_LABEL_CLIENT_AREA_DEFINITION                       = _T("LABEL_CLIENT_AREA_DEFINITION");
StringID SID_LABEL_EDIT_CHILD_DIALOG                            = _T("LABEL_EDIT_CHILD_DIALOG");
StringID SID_LABEL_EDIT_CREATE_PARAM                            = _T("LABEL_EDIT_CREATE_PARAM");
StringID SID_LABEL_EDIT_SKIN_DIALOG                             = _T("LABEL_EDIT_SKIN_DIALOG");
StringID SID_LABEL_EDIT_STRING_TABLE_ENTRY                      = _T("LABEL_EDIT_STRING_TABLE_ENTRY");
StringID SID_LABEL_OVERRIDES                                    = _T("LABEL_OVERRIDES");
StringID SID_LABEL_Y_POSITION                                   = _T("LABEL_Y_POSITION");
StringID SID_LABEL_Y_SIZE_TO_CONTROL                            = _T("LABEL_Y_SIZE_TO_CONTROL");
StringID SID_MENU_LABEL_0                                       = _T("MENU_LABEL.0");
StringID SID_MENU_LABEL_1                                       = _T("MENU_LABEL.1");

#endif //!APPLICATION_STRINGTABLES_H

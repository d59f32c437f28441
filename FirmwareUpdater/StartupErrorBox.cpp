/*
 * Fills the start-up error box's message and caption with English defaults, replaces each with the
 * string table's entry when one exists, and then shows them as an error box.
 */
#include "FirmwareUpdater/StartupErrorBox.h"

#include "Platform/MessageBox.h"

void GetStartupErrorBoxTexts(const NV::LStringTable* table, std::wstring& message, std::wstring& caption)
{
    message = L"The application encountered problems during startup and will now close.";
    caption = L"Error";
    if (table == nullptr)
        return;
    NV::LStringTable::String text;
    // One String object serves both lookups, and an entry that is missing or empty leaves the
    // default in place.
    if (table->GetString(L"STARTUP_ERROR", text) && !text.IsEmpty())
        message = text.GetBuffer();
    if (table->GetString(L"STARTUP_ERROR_CAPTION", text) && !text.IsEmpty())
        caption = text.GetBuffer();
}

void ShowStartupErrorBox(const NV::LStringTable* table)
{
    std::wstring message;
    std::wstring caption;
    GetStartupErrorBoxTexts(table, message, caption);
    NV::Platform::ShowMessageBox(caption, message, NV::Platform::MB_ICONERROR);
}

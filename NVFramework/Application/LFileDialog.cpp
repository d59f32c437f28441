/*
 * Runs the open and save dialogs through the platform file chooser and keeps their outcome in the
 * dialog object: the chosen path, the files of a multiple choice, the folder the next dialog
 * starts in, and the option flags. Each show call turns the filter text into the chooser's
 * description and pattern lists with ParseFilter, builds one request with MakeRequest from that
 * and the remembered folder, and runs it on the user-interface thread. On success it stores the
 * result and moves the remembered folder to the folder of the choice. Small helpers convert the
 * framework string to std::wstring and split a path at its last separator.
 */
#include "Application/LFileDialog.h"

#include "Application/LFrameworkApp.h"
#include "Platform/MessageBox.h"
#include "Platform/Shell/FileChooser.h"
#include "Platform/UserInterfaceThread.h"

#include <string>

namespace NV
{
namespace
{
using String = LFileDialog::String;

std::wstring Wide(const String& text)
{
    // Copies exactly GetLength characters from the buffer instead of reading up to a terminator.
    return std::wstring(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

// The text before the last "/" (the whole text when there is none).
String FolderOf(const String& path)
{
    // Only "/" splits here, while NameOf also splits at "\\": "C:/data/a.bin" gives "C:/data".
    const std::wstring text = Wide(path);
    const std::size_t slash = text.find_last_of(L'/');
    return slash == std::wstring::npos ? path : String(text.substr(0, slash).c_str());
}

// The text after the last "/" or "\\", the whole text when neither occurs: "a\\b/c.bin" gives
// "c.bin".
String NameOf(const String& path)
{
    const std::wstring text = Wide(path);
    const std::size_t slash = text.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : String(text.substr(slash + 1).c_str());
}

Platform::FileChooserRequest MakeRequest(const String& filter, const String& defaultExtension,
                                         const String& title, const String& folder)
{
    Platform::FileChooserRequest request;
    request.title = Wide(title);
    request.defaultExtension = Wide(defaultExtension);
    request.initialFolder = Wide(folder);
    // Each parsed pair becomes one chooser filter, in the order of the text.
    for (const auto& [description, patterns] : LFileDialog::ParseFilter(filter))
    {
        Platform::FileChooserFilter entry{Wide(description), {}};
        for (const String& pattern : patterns)
            entry.patterns.push_back(Wide(pattern));
        request.filters.push_back(std::move(entry));
    }
    return request;
}
} // namespace

LFileDialog::LFileDialog(const String& initialFolder) : mFolder(initialFolder) {}

// "Bin (*.bin)|*.bin;*.hex|All|*.*" splits into four fields and gives two pairs: ("Bin (*.bin)",
// {"*.bin", "*.hex"}) and ("All", {"*.*"}).
std::vector<std::pair<String, std::vector<String>>> LFileDialog::ParseFilter(const String& filter)
{
    std::vector<std::wstring> fields;
    std::wstring field;
    for (const wchar_t c : Wide(filter))
    {
        if (c == L'|')
        {
            fields.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    // A final "|" leaves an empty last field, which is not kept, so "A|*.a|" still yields two
    // fields.
    if (!field.empty())
        fields.push_back(field);

    std::vector<std::pair<String, std::vector<String>>> pairs;
    // Fields are taken two at a time; with an odd count, the last description has no pattern field
    // and is dropped.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
    {
        std::vector<String> patterns;
        std::wstring pattern;
        // The appended ";" flushes the last pattern; the empty pieces between ";;" are skipped.
        for (const wchar_t c : fields[i + 1] + L";")
        {
            if (c != L';')
                pattern += c;
            else if (!pattern.empty())
            {
                patterns.push_back(String(pattern.c_str()));
                pattern.clear();
            }
        }
        pairs.emplace_back(String(fields[i].c_str()), std::move(patterns));
    }
    return pairs;
}

NVRESULT LFileDialog::ShowOpen(const String& filter, const String& defaultExtension, const String& title,
                               bool multiple)
{
    Platform::CheckUserInterfaceThread("LFileDialog::ShowOpen");
    mChosenPath = String();
    // A new choice replaces the last one's files rather than adding to them.
    mChosenPaths.SetCount(0);
    // The open flags are ORed into the word and never cleared here, so they add to whatever an
    // earlier call left.
    mFlags |= kOpenFlags;
    if (multiple)
        mFlags |= kMultipleFlag;
    Platform::FileChooserRequest request = MakeRequest(filter, defaultExtension, title, mFolder);
    // The multiple flag stays from an earlier multiple open, so a later call with `multiple` false
    // still asks the chooser for several files.
    request.multiple = (mFlags & kMultipleFlag) != 0;
    const Platform::FileChooserResult result = Platform::RunFileChooser(request);
    // On cancel the chosen path and the file list stay empty and the folder is kept.
    if (!result.chosen || result.paths.empty())
        return E_FAIL;
    if (result.paths.size() == 1)
    {
        mChosenPath = String(result.paths.front().c_str());
        // With a multiple request, a single file is listed too, so GetChosenPaths holds it.
        if (request.multiple)
            mChosenPaths.Append(mChosenPath);
        mFolder = FolderOf(mChosenPath);
        return S_OK;
    }
    // Several files: the chosen path is their folder, each file is folder + "/" + name.
    mFolder = FolderOf(String(result.paths.front().c_str()));
    mChosenPath = mFolder;
    for (const std::wstring& path : result.paths)
        mChosenPaths.Append(mFolder + String(L"/") + NameOf(String(path.c_str())));
    return S_OK;
}

NVRESULT LFileDialog::ShowSave(const String& filter, const String& defaultExtension, const String& title,
                               std::int32_t longestName)
{
    Platform::CheckUserInterfaceThread("LFileDialog::ShowSave");
    // A limit of 0 is rejected before any dialog is shown; a negative limit turns the length check
    // off.
    if (longestName == 0)
        return E_INVALIDARG;
    static const String kUntitled(L"Untitled");
    // On cancel the chosen path stays "Untitled".
    mChosenPath = kUntitled;
    mFlags = kOverwritePromptFlag;
    Platform::FileChooserRequest request = MakeRequest(filter, defaultExtension, title, mFolder);
    request.save = true;
    request.overwritePrompt = true;
    request.initialName = Wide(kUntitled);
    const Platform::FileChooserResult result = Platform::RunFileChooser(request);
    if (!result.chosen || result.paths.empty())
        return E_FAIL;
    mChosenPath = String(result.paths.front().c_str());
    // A limit of 8 with "/docs/firmware.bin" finds a 12-character name: the message is shown,
    // E_FAIL returns, the chosen path keeps the long path, and the folder does not move.
    if (longestName > 0 && NameOf(mChosenPath).GetLength() > longestName)
    {
        const String text = String::Format(
            L"The file length is larger than the maximum limit of %d characters ", longestName);
        const String caption(L"File Save Error");
        // The application's message box is used when an application exists, else the platform's
        // own box.
        if (LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
            app->ShowMessageBox(text, caption, Platform::MB_ICONERROR);
        else
            Platform::ShowMessageBox(Wide(caption), Wide(text), Platform::MB_ICONERROR);
        return E_FAIL;
    }
    mFolder = FolderOf(mChosenPath);
    return S_OK;
}

NVRESULT LFileDialog::OpenWithShell(const String& target)
{
    // Success depends only on whether the desktop accepted the target.
    return Platform::OpenWithDesktop(Wide(target)) ? S_OK : E_FAIL;
}
} // namespace NV

#pragma once
// LFileDialog: the open and save dialogs. One object is held by its user and reused: it
// remembers the folder of the last choice and opens the next dialog there. The dialogs are the
// system's file chooser (Platform/Shell/FileChooser.h), modal on the user-interface thread.
//
// A filter is written as pairs of a description and a pattern separated by "|", patterns
// separated by ";": "Firmware Files (*.bin)|*.bin|All files (*.*)|*.*" (a final "|" may
// follow). The flag word keeps the dialog's options as the program has always recorded them:
// 0x880000 at construction; an open adds 0x1005, and 0x200 for a multiple choice, and they stay
// for later calls; a save replaces them with 2 (ask before overwriting).
#include "ObjectBase/LRefCountedObject.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
class LFileDialog : public LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    static constexpr std::uint32_t kExplorerFlags = 0x880000;
    static constexpr std::uint32_t kOpenFlags = 0x1005;
    static constexpr std::uint32_t kMultipleFlag = 0x200;
    static constexpr std::uint32_t kOverwritePromptFlag = 0x2;

    explicit LFileDialog(const String& initialFolder = String());

    // 0 when the user chose, E_FAIL on cancel or when no chooser can be shown.
    NVRESULT ShowOpen(const String& filter, const String& defaultExtension, const String& title,
                      bool multiple);
    // 0 for an acceptable name; E_FAIL on cancel or a name longer than `longestName` characters
    // (a negative limit accepts any), which is said in a message box; E_INVALIDARG for a limit of 0.
    NVRESULT ShowSave(const String& filter, const String& defaultExtension, const String& title,
                      std::int32_t longestName);
    // The chosen path; after several files were chosen, their folder.
    String GetFileName() const { return mChosenPath; }
    // Every file of the last multiple choice.
    const StringArrayT<wchar_t, char>& GetChosenPaths() const { return mChosenPaths; }
    const String& GetFolder() const { return mFolder; }
    std::uint32_t GetFlags() const { return mFlags; }

    // Opens a file or an address with the desktop's handler: 0 when it accepted, else E_FAIL.
    static NVRESULT OpenWithShell(const String& target);
    // The (description, patterns) pairs of a filter text.
    static std::vector<std::pair<String, std::vector<String>>> ParseFilter(const String& filter);

private:
    String mChosenPath;
    String mFolder;
    StringArrayT<wchar_t, char> mChosenPaths;
    std::uint32_t mFlags = kExplorerFlags;
};
} // namespace NV

#pragma once
// The system's file chooser for opening and saving files, through one replaceable service. The
// program's service shows GTK's native chooser (the desktop portal's where one runs), modal on
// the user-interface thread; GTK is started at the first dialog, so runs that never open one
// never touch it. Tests install a service that answers as scripted.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace NV::Platform
{
struct FileChooserFilter
{
    std::wstring description;
    std::vector<std::wstring> patterns; // "*.bin", "*.*"
};

struct FileChooserRequest
{
    bool save = false;
    bool multiple = false;        // open: several files may be chosen
    bool overwritePrompt = false; // save: ask before replacing a file
    std::wstring title;
    std::vector<FileChooserFilter> filters;
    std::wstring defaultExtension; // "bin" or "*.bin"; added to a saved name without one
    std::wstring initialFolder;    // empty: the chooser's own choice
    std::wstring initialName;      // save: the name proposed
};

struct FileChooserResult
{
    bool chosen = false;             // false: cancelled, or the chooser could not be shown
    std::vector<std::wstring> paths; // full paths, in the order given
};

using FileChooserService = std::function<FileChooserResult(const FileChooserRequest& request)>;

[[nodiscard]] FileChooserResult RunFileChooser(const FileChooserRequest& request);
// Replaces the service; an empty one restores the system's. Answers the previous one (empty for
// the system's). User-interface thread only.
FileChooserService SetFileChooserService(FileChooserService service);

// Opens a file or an address with the desktop's handler (xdg-open), the text handed over as one
// argument and never through a shell. True when the handler started and reported success.
using ShellOpenLauncher = std::function<bool(const std::wstring& target)>;
[[nodiscard]] bool OpenWithDesktop(const std::wstring& target);
ShellOpenLauncher SetShellOpenLauncher(ShellOpenLauncher launcher);
} // namespace NV::Platform

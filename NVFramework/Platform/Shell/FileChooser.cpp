#include "Platform/Shell/FileChooser.h"

#include "Platform/WideText.h"

#include <gtk/gtk.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace NV::Platform
{
namespace
{
FileChooserService& Service()
{
    static FileChooserService service;
    return service;
}

ShellOpenLauncher& Launcher()
{
    static ShellOpenLauncher launcher;
    return launcher;
}

// GTK starts once, at the first dialog; false when there is no display for it.
bool StartGtk()
{
    static const bool started = gtk_init_check(nullptr, nullptr) != FALSE;
    return started;
}

FileChooserResult RunGtkChooser(const FileChooserRequest& request)
{
    FileChooserResult result;
    if (!StartGtk())
        return result;
    const std::string title = WideToUtf8(request.title);
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        title.c_str(), nullptr, request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
        nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    for (const FileChooserFilter& filter : request.filters)
    {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, WideToUtf8(filter.description).c_str());
        for (const std::wstring& pattern : filter.patterns)
            gtk_file_filter_add_pattern(gtkFilter, WideToUtf8(pattern == L"*.*" ? std::wstring(L"*") : pattern).c_str());
        gtk_file_chooser_add_filter(files, gtkFilter);
    }
    gtk_file_chooser_set_select_multiple(files, request.multiple && !request.save);
    gtk_file_chooser_set_do_overwrite_confirmation(files, request.overwritePrompt);
    if (!request.initialFolder.empty())
        gtk_file_chooser_set_current_folder(files, WideToUtf8(request.initialFolder).c_str());
    if (request.save && !request.initialName.empty())
        gtk_file_chooser_set_current_name(files, WideToUtf8(request.initialName).c_str());

    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT)
    {
        GSList* names = gtk_file_chooser_get_filenames(files);
        for (GSList* item = names; item != nullptr; item = item->next)
        {
            result.paths.push_back(Utf8ToWide(static_cast<const char*>(item->data)));
            g_free(item->data);
        }
        g_slist_free(names);
        result.chosen = !result.paths.empty();
        // A saved name without an extension takes the default one, as the system dialogs do.
        std::wstring extension = request.defaultExtension;
        if (extension.rfind(L"*.", 0) == 0)
            extension.erase(0, 2);
        if (request.save && result.chosen && !extension.empty() && extension != L"*")
        {
            std::wstring& path = result.paths.front();
            const std::size_t slash = path.find_last_of(L'/');
            if (path.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos)
                path += L"." + extension;
        }
    }
    g_object_unref(chooser);
    // Lets GTK finish hiding the dialog before the program's own window paints again.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    return result;
}

bool RunXdgOpen(const std::wstring& target)
{
    const std::string argument = WideToUtf8(target);
    char program[] = "xdg-open";
    std::vector<char> buffer(argument.begin(), argument.end());
    buffer.push_back('\0');
    char* argv[] = {program, buffer.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

FileChooserResult RunFileChooser(const FileChooserRequest& request)
{
    const FileChooserService service = Service();
    return service ? service(request) : RunGtkChooser(request);
}

FileChooserService SetFileChooserService(FileChooserService service)
{
    FileChooserService previous = std::move(Service());
    Service() = std::move(service);
    return previous;
}

bool OpenWithDesktop(const std::wstring& target)
{
    const ShellOpenLauncher launcher = Launcher();
    return launcher ? launcher(target) : RunXdgOpen(target);
}

ShellOpenLauncher SetShellOpenLauncher(ShellOpenLauncher launcher)
{
    ShellOpenLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}
} // namespace NV::Platform

/*
 * Shows a file chooser and opens targets with the desktop's handler, each through a function-local
 * slot that falls back to a built-in path when empty. RunFileChooser checks the user-interface
 * thread, then calls the installed service or RunGtkChooser. RunGtkChooser starts GTK once through
 * a table of functions found with dlopen and dlsym, builds a native chooser from the request, runs
 * it modally and turns the chosen names back into wide text. OpenWithDesktop calls the installed
 * launcher or spawns xdg-open and waits for its exit status. Each setter swaps its slot and hands
 * back the previous callable.
 */
#include "Platform/Shell/FileChooser.h"

#include "Platform/LoadedLibraries.h"
#include "Platform/UserInterfaceThread.h"
#include "Platform/WideText.h"

#include <gtk/gtk.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so that xdg-open runs with the program's own environment.
extern char** environ;

namespace NV::Platform
{
namespace
{
// An empty service selects the GTK chooser in RunFileChooser.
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

// GTK and the libraries under it (about 30, 4 MB resident and 10 to 15 ms of every start) are
// loaded at the first dialog, not with the program: most runs never show one. Its functions are
// looked up by the names of the headers' declarations, so their types are the headers' own.
struct Gtk
{
// Each listed name becomes a member holding a null pointer of that function's exact type.
#define NV_GTK_FUNCTION(name) decltype(&::name) name = nullptr;
#define NV_GTK_FUNCTIONS(X)                                                                                  \
    X(gtk_init_check)                                                                                        \
    X(gtk_file_chooser_native_new)                                                                           \
    X(gtk_file_filter_new)                                                                                   \
    X(gtk_file_filter_set_name)                                                                              \
    X(gtk_file_filter_add_pattern)                                                                           \
    X(gtk_file_chooser_add_filter)                                                                           \
    X(gtk_file_chooser_set_select_multiple)                                                                  \
    X(gtk_file_chooser_set_do_overwrite_confirmation)                                                        \
    X(gtk_file_chooser_set_current_folder)                                                                   \
    X(gtk_file_chooser_set_current_name)                                                                     \
    X(gtk_native_dialog_run)                                                                                 \
    X(gtk_file_chooser_get_filenames)                                                                        \
    X(gtk_events_pending)                                                                                    \
    X(gtk_main_iteration_do)                                                                                 \
    X(g_free)                                                                                                \
    X(g_slist_free)                                                                                          \
    X(g_object_unref)
    NV_GTK_FUNCTIONS(NV_GTK_FUNCTION)
#undef NV_GTK_FUNCTION

    // Loads the library once (it stays for the process, as GTK expects); null when it or one of
    // its functions is missing.
    static const Gtk* Load()
    {
        // The lambda runs once and its result, null included, is kept, so a failed load is never
        // tried again.
        static const Gtk* const loaded = []() -> const Gtk*
        {
            void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return nullptr;
            // Filled in place, but its address is answered only when every lookup succeeded.
            static Gtk gtk;
            bool complete = true;
#define NV_GTK_LOOKUP(name)                                                                                  \
    gtk.name = reinterpret_cast<decltype(gtk.name)>(dlsym(library, #name));                                  \
    complete = complete && gtk.name != nullptr;
            // Every name is looked up even after one fails; complete stays false from then on.
            NV_GTK_FUNCTIONS(NV_GTK_LOOKUP)
#undef NV_GTK_LOOKUP
            return complete ? &gtk : nullptr;
        }();
        return loaded;
    }
#undef NV_GTK_FUNCTIONS
};

// GTK starts once, at the first dialog; null when it cannot be loaded or there is no display
// for it.
const Gtk* StartGtk()
{
    // Cached like Load: a failed gtk_init_check is not retried, and KeepLoadedLibraries runs even
    // when GTK could not be loaded.
    static const Gtk* const started = []() -> const Gtk*
    {
        const Gtk* gtk = Gtk::Load();
        const bool ready = gtk != nullptr && gtk->gtk_init_check(nullptr, nullptr) != FALSE;
        // GTK's start probes the display's GL, which loads the GL driver; it stays for the run (see
        // LoadedLibraries.h).
        KeepLoadedLibraries();
        return ready ? gtk : nullptr;
    }();
    return started;
}

FileChooserResult RunGtkChooser(const FileChooserRequest& request)
{
    FileChooserResult result;
    const Gtk* const gtk = StartGtk();
    if (gtk == nullptr)
        return result;
    const std::string title = WideToUtf8(request.title);
    GtkFileChooserNative* chooser = gtk->gtk_file_chooser_native_new(
        title.c_str(), nullptr, request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        nullptr, nullptr);
    // The native chooser is used through its GtkFileChooser interface, hence the cast.
    GtkFileChooser* files = reinterpret_cast<GtkFileChooser*>(chooser);
    for (const FileChooserFilter& filter : request.filters)
    {
        GtkFileFilter* gtkFilter = gtk->gtk_file_filter_new();
        gtk->gtk_file_filter_set_name(gtkFilter, WideToUtf8(filter.description).c_str());
        for (const std::wstring& pattern : filter.patterns)
            gtk->gtk_file_filter_add_pattern(
                gtkFilter, WideToUtf8(pattern == L"*.*" ? std::wstring(L"*") : pattern).c_str());
        gtk->gtk_file_chooser_add_filter(files, gtkFilter);
    }
    // Several files can be chosen only when opening, never when saving.
    gtk->gtk_file_chooser_set_select_multiple(files, request.multiple && !request.save);
    gtk->gtk_file_chooser_set_do_overwrite_confirmation(files, request.overwritePrompt);
    if (!request.initialFolder.empty())
        gtk->gtk_file_chooser_set_current_folder(files, WideToUtf8(request.initialFolder).c_str());
    if (request.save && !request.initialName.empty())
        gtk->gtk_file_chooser_set_current_name(files, WideToUtf8(request.initialName).c_str());

    // Blocks until the dialog closes; any answer but accept leaves the result empty and not
    // chosen.
    if (gtk->gtk_native_dialog_run(reinterpret_cast<GtkNativeDialog*>(chooser)) == GTK_RESPONSE_ACCEPT)
    {
        GSList* names = gtk->gtk_file_chooser_get_filenames(files);
        // The list and each name belong to the caller, so each string is freed as it is copied,
        // then the list.
        for (GSList* item = names; item != nullptr; item = item->next)
        {
            result.paths.push_back(Utf8ToWide(static_cast<const char*>(item->data)));
            gtk->g_free(item->data);
        }
        gtk->g_slist_free(names);
        // An accepted dialog that returned no names still counts as not chosen.
        result.chosen = !result.paths.empty();
        // A saved name without an extension takes the default one, as the system dialogs do.
        std::wstring extension = request.defaultExtension;
        // "*.bin" becomes "bin" and "bin" stays as it is; "*.*" becomes "*", which the next test
        // skips.
        if (extension.rfind(L"*.", 0) == 0)
            extension.erase(0, 2);
        if (request.save && result.chosen && !extension.empty() && extension != L"*")
        {
            std::wstring& path = result.paths.front();
            const std::size_t slash = path.find_last_of(L'/');
            // The dot is searched for only after the last slash: "/home/u/my.dir/data" becomes
            // "/home/u/my.dir/data.bin", while "/home/u/data.txt" is kept. Only the first path is
            // changed.
            if (path.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos)
                path += L"." + extension;
        }
    }
    gtk->g_object_unref(chooser);
    // Lets GTK finish hiding the dialog before the program's own window paints again.
    while (gtk->gtk_events_pending())
        gtk->gtk_main_iteration_do(FALSE);
    return result;
}

bool RunXdgOpen(const std::wstring& target)
{
    const std::string argument = WideToUtf8(target);
    // A writable array, because argv takes non-const pointers; buffer is a terminated, writable
    // copy of the argument.
    char program[] = "xdg-open";
    std::vector<char> buffer(argument.begin(), argument.end());
    buffer.push_back('\0');
    // The target is one argv entry and no shell is involved, so spaces or quotes in it are passed
    // through unchanged.
    char* argv[] = {program, buffer.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure counts as not opened.
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    // A handler killed by a signal, or one that exits with a non-zero code, counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

FileChooserResult RunFileChooser(const FileChooserRequest& request)
{
    CheckUserInterfaceThread("RunFileChooser");
    // A copy, so the callable stays alive even if it replaces the service while it runs.
    const FileChooserService service = Service();
    return service ? service(request) : RunGtkChooser(request);
}

FileChooserService SetFileChooserService(FileChooserService service)
{
    // The slot is reassigned right after the move; previous is empty when the GTK chooser was in
    // use.
    FileChooserService previous = std::move(Service());
    Service() = std::move(service);
    return previous;
}

bool OpenWithDesktop(const std::wstring& target)
{
    // A copy for the same reason as in RunFileChooser; an empty slot means xdg-open.
    const ShellOpenLauncher launcher = Launcher();
    return launcher ? launcher(target) : RunXdgOpen(target);
}

ShellOpenLauncher SetShellOpenLauncher(ShellOpenLauncher launcher)
{
    // The same swap as SetFileChooserService; empty restores xdg-open.
    ShellOpenLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}
} // namespace NV::Platform

// The open dialog and the error box on GTK 3, shown from the SDL program before its main loop.
#include "platform/file_dialog.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform_window.h"

namespace quorvex {

namespace {

// GTK draws and unmaps its windows only while it is iterated; the program's loop never iterates it,
// so a closed dialog would stay on the screen over the running window without this.
void PumpGtkUntilIdle()
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

// Without a window manager the dialog does not get the keyboard, so what the user typed at it went to
// the SDL window and waits in SDL's queue; it must not arrive as commands once the loop runs.
// Drops are discarded too, and counted: a file dropped while a dialog was up would otherwise open
// once it closes, unasked. Returns how many files were dropped.
unsigned DiscardSdlInput()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    unsigned dropped = 0;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPCOMPLETE) == 1) {
        dropped += event.type == SDL_DROPFILE ? 1 : 0;
        FreeEventText(event);
    }
    return dropped;
}

// A GTK pattern for the extension in any case: "obj" gives "*.[oO][bB][jJ]".
std::string AnyCasePattern(const std::string& extension)
{
    std::string pattern = "*.";
    for (const char c : extension) {
        const char lower = g_ascii_tolower(c);
        const char upper = g_ascii_toupper(c);
        if (lower == upper && c != '[' && c != ']' && c != '*' && c != '?')
            pattern += c;
        else
            pattern.append("[").append(1, lower).append(1, upper).append("]");
    }
    return pattern;
}

void AddFilter(GtkFileChooser* chooser, const char* name, const std::vector<std::string>& patterns,
               bool preselect)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name);
    for (const std::string& pattern : patterns)
        gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter); // the chooser takes the floating reference
    if (preselect)
        gtk_file_chooser_set_filter(chooser, filter);
}

// A session bus named by the environment, or the per-user one where the system keeps it.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return runtime != nullptr && *runtime != '\0' &&
           ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// SDL turns SIGINT and SIGTERM (and the closing of its window) into its quit event, but only when its
// events are pumped, and nothing pumps them while a GTK dialog runs. So the dialog looks every
// QUIT_CHECK_MS and gives way to a quit; the event stays queued, and the main loop ends on it as it
// would have without the dialog.
constexpr guint QUIT_CHECK_MS = 50;

bool QuitRequested()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// Looks for a quit while a dialog runs; end is called once to take the dialog down.
struct QuitWatch {
    void (*end)(gpointer dialog);
    gpointer dialog;
    bool quit = false;
    guint source = 0;
};

gboolean CheckForQuit(gpointer data)
{
    QuitWatch& watch = *static_cast<QuitWatch*>(data);
    if (!QuitRequested())
        return G_SOURCE_CONTINUE;
    watch.quit = true;
    watch.source = 0;
    watch.end(watch.dialog);
    return G_SOURCE_REMOVE;
}

void StartQuitWatch(QuitWatch& watch)
{
    watch.source = g_timeout_add(QUIT_CHECK_MS, CheckForQuit, &watch);
}

void StopQuitWatch(QuitWatch& watch)
{
    if (watch.source != 0)
        g_source_remove(watch.source);
    watch.source = 0;
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) &&
           !std::filesystem::is_directory(path, error);
}

// One showing of the dialog: ACCEPT (with the returned name, if GTK gave a local one) or not. folder
// is where it opens, and becomes where the user left it; quit is set when a quit took it down.
bool RunOpenDialog(const std::vector<std::string>& modelPatterns, std::string& folder, std::string& path,
                   bool& quit)
{
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Open", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // GTK's patterns are case-sensitive, and "*.*" would hide names without a dot. "All models" comes
    // first and is preselected: most of a user's files would not show under the 3DS filter.
    AddFilter(chooser, "All models", modelPatterns, true);
    AddFilter(chooser, "3ds objects (*.3ds)", {AnyCasePattern("3ds")}, false);
    AddFilter(chooser, "asc objects (*.asc)", {AnyCasePattern("asc")}, false);
    AddFilter(chooser, "All files (*.*)", {"*"}, false);
    gtk_file_chooser_set_current_folder(chooser, folder.c_str()); // otherwise GTK opens on "Recent"
    QuitWatch watch{[](gpointer d) { gtk_native_dialog_hide(GTK_NATIVE_DIALOG(d)); }, dialog};
    StartQuitWatch(watch);
    const bool accepted =
        gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT && !watch.quit;
    StopQuitWatch(watch);
    quit = watch.quit;
    path.clear();
    if (gchar* name = accepted ? gtk_file_chooser_get_filename(chooser) : nullptr) { // null if not local
        path = name;
        g_free(name);
    }
    if (gchar* current = gtk_file_chooser_get_current_folder(chooser)) {
        folder = current;
        g_free(current);
    }
    g_object_unref(dialog);
    PumpGtkUntilIdle();
    return accepted;
}

// The SDL window as a GDK window, so that the error box is owned by it: the window manager keeps the
// box above it. Only when both toolkits talk X11 (an X window id means the same on every connection).
GdkWindow* ForeignX11Window(PlatformWindow& window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    GdkDisplay* display = gdk_display_get_default();
    if (window.window == nullptr || !SDL_GetWindowWMInfo(window.window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
}

} // namespace

bool StartDialogToolkit()
{
    static const bool started = [] {
        // gtk_init would call setlocale(LC_ALL, ""), after which a German locale reads "1.5" as 1.
        gtk_disable_setlocale();
        // Without a session bus the settings store (dconf) warns on stderr at every write it cannot
        // send, many times a second while the dialog is up, and the accessibility bridge warns that it
        // finds no bus. Neither has anything to keep then; a choice the user made stays.
        if (!HasSessionBus()) {
            setenv("GSETTINGS_BACKEND", "memory", 0);
            setenv("NO_AT_BRIDGE", "1", 0);
        }
        // No argv: GTK must not take the program's options. The _check form returns false instead
        // of ending the process when there is no display.
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return started;
}

FileChoice ChooseModelFile(const std::vector<std::string>& modelExtensions)
{
    std::vector<std::string> modelPatterns;
    for (const std::string& extension : modelExtensions)
        modelPatterns.push_back(AnyCasePattern(extension));
    FileChoice choice;
    if (!StartDialogToolkit()) {
        choice.status = FileChoiceStatus::NoDisplay;
        return choice;
    }
    gchar* cwd = g_get_current_dir();
    std::string folder = cwd;
    g_free(cwd);
    // A name typed into the location bar comes back even when no such file exists: ask again, as a
    // dialog that only accepts existing files would. A fresh dialog each time: GTK's fallback dialog,
    // run a second time, opened on "Recent" and ignored Return.
    std::string path;
    bool quit = false;
    while (RunOpenDialog(modelPatterns, folder, path, quit)) {
        if (IsExistingFile(path)) {
            choice.status = FileChoiceStatus::Chosen;
            choice.path = path;
            break;
        }
    }
    if (quit)
        choice.status = FileChoiceStatus::Quit;
    choice.droppedMeanwhile = DiscardSdlInput();
    return choice;
}

unsigned ShowErrorMessage(const char* text, PlatformWindow* window)
{
    if (window != nullptr)
        RepaintWindow(*window); // the open dialog may have just covered it
    if (!StartDialogToolkit()) {
        // Drawn with X core fonts; without a suitable one it fails and only the caller's stderr line remains.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text,
                                 window != nullptr ? window->window : nullptr);
        return DiscardSdlInput();
    }
    // GTK's box rather than SDL's: it looks like the open dialog just before it, and it is an ordinary
    // named window that window tools find by its title (SDL's is not).
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), "Error");
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_widget_realize(box);
    GdkWindow* owner = window != nullptr ? ForeignX11Window(*window) : nullptr;
    if (owner != nullptr)
        gdk_window_set_transient_for(gtk_widget_get_window(box), owner);
    QuitWatch watch{[](gpointer d) { gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_NONE); }, box};
    StartQuitWatch(watch);
    gtk_dialog_run(GTK_DIALOG(box));
    StopQuitWatch(watch);
    gtk_widget_destroy(box);
    if (owner != nullptr)
        g_object_unref(owner);
    PumpGtkUntilIdle();
    return DiscardSdlInput();
}

} // namespace quorvex

// The start-up dialogs: choosing the model file and the one error message, through GTK 3.
#pragma once

#include <string>
#include <vector>

namespace quorvex {

struct PlatformWindow;

// Connects GTK to the display on the first call, without letting it change the process locale (numbers
// keep reading and printing with a '.'); later calls return the first answer. False: GTK has no display.
bool StartDialogToolkit();

enum class FileChoiceStatus {
    Chosen,    // path names an existing file
    Cancelled, // the user closed the dialog without choosing
    NoDisplay, // GTK could not reach a display; nothing was shown
    Quit,      // SIGINT, SIGTERM or the closed window took the dialog down; the quit event stays queued
};

struct FileChoice {
    FileChoiceStatus status = FileChoiceStatus::Cancelled;
    std::string path;
    unsigned droppedMeanwhile = 0; // files dropped on the window while the dialog was up, discarded
};

// The open dialog, titled "Open", on the working directory, with the filters "All models" (every one
// of modelExtensions; preselected), "3ds objects (*.3ds)", "asc objects (*.asc)" and "All files (*.*)",
// matched without regard to case. A name that does not exist (one can be typed) brings the dialog
// back, so only an existing file is returned. Returns once the dialog is off the screen; keys, clicks
// and drops that reached the SDL window meanwhile are discarded, so they do not act as commands later.
// SIGINT and SIGTERM take it down (Quit) within a twentieth of a second. Blocks; call it between frames.
FileChoice ChooseModelFile(const std::vector<std::string>& modelExtensions);

// A modal box titled "Error" with text and an OK button; returns when it is dismissed, or at once on a
// quit as the open dialog does. Uses GTK's
// message dialog when GTK reaches a display, else SDL's message box over window (which may be null).
// Returns the number of files dropped on the window meanwhile, which are discarded.
unsigned ShowErrorMessage(const char* text, PlatformWindow* window);

} // namespace quorvex

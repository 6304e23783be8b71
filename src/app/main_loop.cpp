// What the main loop's requests for a file share, whichever window side answers them.
#include "app/main_loop.h"

namespace quorvex {

std::string UnreadableText(const std::string& path, const std::string& reason)
{
    return path + ": " + MODEL_READ_ERROR + " (" + reason + ")";
}

void ReportUnreadable(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "quorvex: %s\n", UnreadableText(path, reason).c_str());
}

void ReportReadNote(const std::string& path, const std::string& note)
{
    if (!note.empty())
        std::fprintf(stderr, "quorvex: warning: %s: %s\n", path.c_str(), note.c_str());
}

// An empty result means the model opened; a returned string is the error to show.
std::optional<std::string> OpenModelReporting(Viewer& viewer, const std::string& path)
{
    const ModelOpenResult opened = OpenModelFile(viewer, path);
    if (!opened.ok) {
        // The path and reason go to standard error only, since the returned text is the fixed
        // MODEL_READ_ERROR.
        ReportUnreadable(path, opened.message);
        return MODEL_READ_ERROR;
    }
    // After a successful open the message is the reader's note, and an empty one prints nothing.
    ReportReadNote(path, opened.message);
    return std::nullopt;
}

std::optional<std::string> OpenDroppedFiles(Viewer& viewer, const std::vector<std::string>& paths)
{
    // Any count other than one falls through to the refusal, so no file of a larger drop is opened
    // and the viewer is not touched.
    if (paths.size() == 1)
        return OpenModelReporting(viewer, paths.front());
    std::string refusal = std::to_string(paths.size()) + " files were dropped; drop one model file at a time";
    std::fprintf(stderr, "quorvex: %s\n", refusal.c_str());
    return refusal;
}

} // namespace quorvex

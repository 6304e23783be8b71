// What the main loop's requests for a file share, whichever window side answers them.
#include "app/main_loop.h"

namespace quorvex {

DropChoice ChooseDroppedFile(const std::vector<std::string>& paths)
{
    DropChoice choice;
    if (paths.size() == 1)
        choice.path = paths.front();
    else
        choice.refusal = std::to_string(paths.size()) + " files were dropped; drop one model file at a time";
    return choice;
}

std::string UnreadableText(const std::string& path, const std::string& reason)
{
    return path + ": " + MODEL_READ_ERROR + " (" + reason + ")";
}

void HeadlessIo::OpenDropped(Viewer& viewer, const std::vector<std::string>& paths)
{
    const DropChoice choice = ChooseDroppedFile(paths);
    if (choice.path.empty()) {
        std::fprintf(stderr, "quorvex: %s\n", choice.refusal.c_str());
        return;
    }
    const ModelOpenResult opened = OpenModelFile(viewer, choice.path);
    if (!opened.ok)
        std::fprintf(stderr, "quorvex: %s\n", UnreadableText(choice.path, opened.message).c_str());
    else if (!opened.message.empty())
        std::fprintf(stderr, "quorvex: warning: %s: %s\n", choice.path.c_str(), opened.message.c_str());
}

} // namespace quorvex

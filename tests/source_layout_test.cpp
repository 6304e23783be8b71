// The folders of src/ depend one way: only the window layer knows the window system, the shell does not
// know the window layer, and the window layer knows only the shell's event and client-area types.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path SOURCES = std::filesystem::path(QUORVEX_SOURCE_DIR) / "src";

struct Include {
    std::string file; // relative to src/
    std::string name; // what is between the quotes or the angle brackets
};

std::vector<Include> IncludesOf(const char* folder)
{
    std::vector<Include> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCES / folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find_first_not_of(" \t");
            if (at == std::string::npos || line.compare(at, 8, "#include") != 0)
                continue;
            const std::size_t open = line.find_first_of("\"<", at + 8);
            const std::size_t close = line.find_first_of("\">", open + 1);
            if (open != std::string::npos && close != std::string::npos)
                found.push_back({std::filesystem::relative(entry.path(), SOURCES).string(),
                                 line.substr(open + 1, close - open - 1)});
        }
    }
    return found;
}

bool KnowsTheWindowSystem(const std::string& name)
{
    for (const char* prefix : {"SDL", "gtk/", "gdk/", "glib", "fontconfig/", "X11/", "platform/"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(SourceLayout, TheShellAndEverythingBelowItKnowNoWindowSystem)
{
    for (const char* folder : {"app", "math", "model", "pipeline", "raster", "maps", "modeler", "import"}) {
        if (!std::filesystem::exists(SOURCES / folder))
            continue;
        for (const Include& include : IncludesOf(folder)) {
            EXPECT_FALSE(KnowsTheWindowSystem(include.name)) << include.file << " includes " << include.name;
            if (std::string(folder) != "app") {
                EXPECT_NE(include.name.rfind("app/", 0), 0u) << include.file << " includes " << include.name;
            }
        }
    }
}

// The viewer never links the importer's library: only the helper program's own sources know it, and no
// other source includes the unit that wraps it.
TEST(SourceLayout, OnlyTheImportHelperKnowsTheImporterLibrary)
{
    std::size_t helperIncludes = 0;
    for (const char* folder :
         {"app", "math", "model", "pipeline", "raster", "maps", "modeler", "import", "platform", "record"}) {
        if (!std::filesystem::exists(SOURCES / folder))
            continue;
        for (const Include& include : IncludesOf(folder)) {
            const bool helperSource =
                include.file.rfind("import/assimp_", 0) == 0 || include.file == "import/import_main.cpp";
            if (include.name.rfind("assimp/", 0) == 0) {
                EXPECT_TRUE(helperSource) << include.file << " includes " << include.name;
                helperIncludes += helperSource;
            }
            if (include.name == "import/assimp_import.h") {
                EXPECT_TRUE(helperSource) << include.file << " includes " << include.name;
            }
        }
    }
    EXPECT_GT(helperIncludes, 0u); // the helper does use it
}

TEST(SourceLayout, TheWindowLayerKnowsOnlyTheShellsEventAndClientAreaTypes)
{
    std::size_t fromApp = 0;
    for (const Include& include : IncludesOf("platform")) {
        if (include.name.rfind("app/", 0) != 0)
            continue;
        ++fromApp;
        EXPECT_TRUE(include.name == "app/window_event.h" || include.name == "app/presentation.h")
            << include.file << " includes " << include.name;
    }
    EXPECT_GT(fromApp, 0u); // the layer does deliver the shell's events
}

} // namespace

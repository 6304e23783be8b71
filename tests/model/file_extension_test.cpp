// The one extension test the model reader's choice, the up axis, the screenshot and the recording names
// share: the last dot of the last name, in any case.
#include "model/file_extension.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(FileExtension, IsWhatFollowsTheLastDotOfTheLastNameInAnyCase)
{
    const struct {
        const char* path;
        const char* extension;
        bool has;
    } cases[] = {
        {"a.png", "png", true},
        {"shots/A.PnG", "png", true},
        {"dir.v2/model.STL", "stl", true},
        {".png", "png", true}, // a hidden file's name, as the screenshot and recording names take it
        {"a.tar.mp4", "mp4", true},
        {"png", "png", false},
        {"a.xpng", "png", false}, // the dot belongs to the extension
        {"a.pngx", "png", false},
        {"a.png.gz", "png", false},
        {"a.png/", "png", false},
        {"dir.png/shot", "png", false},
        {"a.jpeg", "jpg", false},
        {"", "png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasExtensionNoCase(c.path, c.extension), c.has);
    }
}

} // namespace
} // namespace quorvex

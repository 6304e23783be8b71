// Starting the dialog toolkit: it must keep the numeric locale, and report a missing display.
#include "platform/file_dialog.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace quorvex {
namespace {

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

TEST(FileDialog, StartingTheToolkitKeepsTheNumericLocaleC)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display for GTK (DISPLAY and WAYLAND_DISPLAY unset)";
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // A locale GTK would switch to if it were allowed to: its name differs from "C" on every glibc.
    const ScopedEnv locale("LC_ALL", "C.UTF-8");
    const ScopedEnv settings("GSETTINGS_BACKEND", "memory", true);
    const ScopedEnv accessibility("NO_AT_BRIDGE", "1", true);
    if (!StartDialogToolkit())
        GTEST_SKIP() << "GTK cannot reach the display";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

TEST(FileDialog, ReportsAMissingDisplayApartFromCancel)
{
    if (HasDisplay())
        GTEST_SKIP() << "a display is set; the dialog would open";
    EXPECT_FALSE(StartDialogToolkit());
    EXPECT_EQ(ChooseModelFile({"3ds", "asc", "obj"}).status, FileChoiceStatus::NoDisplay);
}

} // namespace
} // namespace quorvex

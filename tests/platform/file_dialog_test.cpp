// Starting the dialog toolkit: it must keep the numeric locale, and report a missing display.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace quorvex {
namespace {

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Sets an environment variable for the scope, restoring the old value (or its absence) afterwards.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(const char* variable, const char* value, bool overwrite) : name(variable)
    {
        if (const char* current = std::getenv(variable)) old = current;
        setenv(variable, value, overwrite ? 1 : 0);
    }
    ~ScopedEnv()
    {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(FileDialog, StartingTheToolkitKeepsTheNumericLocaleC)
{
    if (!HasDisplay()) GTEST_SKIP() << "no display for GTK (DISPLAY and WAYLAND_DISPLAY unset)";
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // A locale GTK would switch to if it were allowed to: its name differs from "C" on every glibc.
    const ScopedEnv locale("LC_ALL", "C.UTF-8", true);
    const ScopedEnv settings("GSETTINGS_BACKEND", "memory", false);
    const ScopedEnv accessibility("NO_AT_BRIDGE", "1", false);
    if (!StartDialogToolkit()) GTEST_SKIP() << "GTK cannot reach the display";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

TEST(FileDialog, ReportsAMissingDisplayApartFromCancel)
{
    if (HasDisplay()) GTEST_SKIP() << "a display is set; the dialog would open";
    EXPECT_FALSE(StartDialogToolkit());
    EXPECT_EQ(ChooseModelFile().status, FileChoiceStatus::NoDisplay);
}

} // namespace
} // namespace quorvex

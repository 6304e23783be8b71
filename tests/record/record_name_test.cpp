// Recording names: the format from the extension, the number field expanded without printf.
#include "record/record_name.h"

#include <gtest/gtest.h>

using namespace quorvex;

TEST(RecordName, NumberFieldsExpandToThePass)
{
    // The width is a minimum: pass 7 in %04d is padded to 0007, while 123456 keeps all its digits.
    // The largest 64-bit number has twenty digits and exactly fills %020d. A video name has no
    // field, so pass 9 leaves it unchanged.
    const struct {
        const char* path;
        std::uint64_t pass;
        const char* file;
    } cases[] = {
        {"shots/pass-%04d.png", 7, "shots/pass-0007.png"},
        {"shots/pass-%04d.png", 123456, "shots/pass-123456.png"}, // wider than the field
        {"p%d.PNG", 0, "p0.PNG"},
        {"p%3d.png", 5, "p  5.png"},
        {"100%%/run-%02d-%%.png", 3, "100%/run-03-%.png"},
        {"%020d.png", 18446744073709551615u, "18446744073709551615.png"},
        {"a%%d.webp", 9, "a%d.webp"}, // an escaped percent sign is no field
        {"dir.png/clip.MP4", 9, "dir.png/clip.MP4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordName name;
        std::string reason;
        // Asserted, because a name that did not parse has nothing to expand.
        ASSERT_TRUE(ParseRecordName(c.path, name, reason)) << reason;
        EXPECT_EQ(FramePath(name, c.pass), c.file);
    }
}

TEST(RecordName, FormatFollowsTheExtension)
{
    // Case does not matter in the extension, and the dot in the folder v2.0 must not be taken for
    // the start of one.
    const struct {
        const char* path;
        RecordFormat format;
    } cases[] = {{"a-%d.png", RecordFormat::PngSequence},
                 {"a.webp", RecordFormat::WebP},
                 {"a.WebP", RecordFormat::WebP},
                 {"v2.0/a.mp4", RecordFormat::Mp4}};
    for (const auto& c : cases) {
        RecordName name;
        std::string reason;
        ASSERT_TRUE(ParseRecordName(c.path, name, reason)) << c.path << ": " << reason;
        EXPECT_EQ(name.format, c.format) << c.path;
    }
}

TEST(RecordName, RefusesWhatItCannotRecord)
{
    // The reason also shows which check speaks first: "p%" has no extension and is refused for
    // that, while "50%.webp" has a known one and is refused for its stray percent sign. The width
    // of twenty nines does not fit in 64 bits, so it must be refused rather than wrap to a small
    // number.
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"a.gif", "name a PNG sequence"},
        {"a.mp4.part", "name a PNG sequence"},
        {"clip.mp4/", "name a PNG sequence"},
        {"pass.png", "needs one number field"},
        {"p%d-%d.png", "not two"},
        {"p%d.webp", ".webp or .mp4 name takes none"},
        {"p%04d.mp4", ".webp or .mp4 name takes none"},
        {"runs-%d/p.png", "not in a folder's"},
        {"p%s.png", "only field"},
        {"p%ld.png", "only field"},
        {"p%-4d.png", "only field"},
        {"p%.png", "only field"},
        {"p%021d.png", "only field"}, // wider than any pass number
        {"p%99999999999999999999d.png", "only field"},
        {"p%", "name a PNG sequence"},
        {"50%.webp", "only field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordName name;
        std::string reason;
        EXPECT_FALSE(ParseRecordName(c.path, name, reason));
        // Only a fragment is looked for, so the rest of the message may be reworded without
        // touching this table.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

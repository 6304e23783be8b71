// Tests of the safe replacement of files: one or several as one, temporaries never left, writers apart.
#include "model/replace_file.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixtures.h"

namespace quorvex::test {
namespace {

std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using ReplaceDir = ScratchDir;

TEST_F(ReplaceDir, AFailedWriteSaysAnEarlierFileIsKeptOnlyWhenThereWasOne)
{
    const std::string big(20000, 'n');
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "with an earlier file" : "without one");
        std::filesystem::remove(dir / "shot.png");
        if (earlier)
            std::ofstream(dir / "shot.png") << "earlier";
        ModelWriteResult r;
        {
            const FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.applied);
            r = ReplaceFile(dir / "shot.png", AsBytes(big));
        }
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("shot.png: write failed: File too large"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find("an earlier file of that name is kept") != std::string::npos, earlier)
            << r.message;
        EXPECT_EQ(Names(), earlier ? std::vector<std::string>{"shot.png"} : std::vector<std::string>{});
        if (earlier) {
            EXPECT_EQ(FileText(dir / "shot.png"), "earlier");
        }
    }
}

// Whichever file fails, and whether or not earlier files are there, every target stays as it was and
// nothing is left beside them. The second failing after the first is whole is the case that a writer of
// one file after the other gets wrong.
TEST_F(ReplaceDir, SeveralFilesAreReplacedAllOrNothing)
{
    const std::string small(1000, 's'), big(20000, 'b');
    const struct {
        const char* name;
        const std::string* first;
        const std::string* second;
        bool earlier;
        const char* failing;
    } cases[] = {
        {"the first too big", &big, &small, true, "a.asc"},
        {"the second too big", &small, &big, true, "b.3ds"},
        {"the second too big, no earlier files", &small, &big, false, "b.3ds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"a.asc", "b.3ds"}) {
            std::filesystem::remove(dir / name);
            if (c.earlier)
                std::ofstream(dir / name) << "earlier " << name;
        }
        const FileContents files[] = {{dir / "a.asc", AsBytes(*c.first)},
                                      {dir / "b.3ds", AsBytes(*c.second)}};
        ModelWriteResult r;
        {
            const FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.applied);
            r = ReplaceFiles(files);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.find('\n'), std::string::npos);
        EXPECT_NE(r.message.find(std::string(c.failing) + ": write failed: File too large; neither file is "
                                                          "replaced"),
                  std::string::npos)
            << r.message;
        if (c.earlier) {
            EXPECT_NE(r.message.find("a.asc and " + (dir / "b.3ds").string() + " are kept"),
                      std::string::npos)
                << r.message;
            EXPECT_EQ(FileText(dir / "a.asc"), "earlier a.asc");
            EXPECT_EQ(FileText(dir / "b.3ds"), "earlier b.3ds");
            EXPECT_EQ(Names(), (std::vector<std::string>{"a.asc", "b.3ds"}));
        } else {
            EXPECT_EQ(r.message.find("kept"), std::string::npos) << r.message;
            EXPECT_EQ(Names(), std::vector<std::string>{});
        }
    }

    const FileContents files[] = {{dir / "a.asc", AsBytes(big)}, {dir / "b.3ds", AsBytes(small)}};
    const ModelWriteResult r = ReplaceFiles(files);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(FileText(dir / "a.asc"), big);
    EXPECT_EQ(FileText(dir / "b.3ds"), small);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.asc", "b.3ds"}));
}

TEST_F(ReplaceDir, AFolderInOneTargetsPlaceReplacesNeither)
{
    std::ofstream(dir / "a.asc") << "earlier";
    std::filesystem::create_directory(dir / "b.3ds");
    const std::string text = "new";
    const FileContents files[] = {{dir / "a.asc", AsBytes(text)}, {dir / "b.3ds", AsBytes(text)}};
    const ModelWriteResult r = ReplaceFiles(files);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("b.3ds: cannot replace it: Is a directory"), std::string::npos) << r.message;
    EXPECT_EQ(FileText(dir / "a.asc"), "earlier");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "b.3ds"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.asc", "b.3ds"}));
}

// A library that opens a path itself (an encoder) fills the named temporary; the target changes only at
// the commit. A discarded or dropped replacement leaves nothing, and the target as it was.
TEST_F(ReplaceDir, ALibraryFillsTheNamedTemporaryAndOnlyTheCommitReplacesTheTarget)
{
    std::ofstream(dir / "clip.mp4") << "earlier";
    const auto fill = [](const FileReplacement& file, const char* text) {
        FILE* out = std::fopen(file.temporary.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(text, out);
        ASSERT_EQ(std::fclose(out), 0);
    };

    FileReplacement file;
    ASSERT_TRUE(BeginReplacement(dir / "clip.mp4", file, TemporaryName::AtOnce)) << file.failure;
    ASSERT_FALSE(file.temporary.empty());
    EXPECT_EQ(file.temporary.parent_path(), dir);
    fill(file, "the new clip");
    EXPECT_EQ(FileText(dir / "clip.mp4"), "earlier");
    const ModelWriteResult committed = CommitReplacement(file);
    EXPECT_TRUE(committed.ok) << committed.message;
    EXPECT_EQ(committed.message, (dir / "clip.mp4").string() + ": 12 bytes written");
    EXPECT_EQ(FileText(dir / "clip.mp4"), "the new clip");
    EXPECT_EQ(Names(), std::vector<std::string>{"clip.mp4"});

    ASSERT_TRUE(BeginReplacement(dir / "clip.mp4", file, TemporaryName::AtOnce));
    fill(file, "half a clip");
    const ModelWriteResult discarded = DiscardReplacement(file, "encoding failed");
    EXPECT_FALSE(discarded.ok);
    EXPECT_EQ(discarded.message,
              (dir / "clip.mp4").string() + ": encoding failed; an earlier file of that name is kept");
    for (const TemporaryName naming : {TemporaryName::AtOnce, TemporaryName::WhenWhole}) {
        FileReplacement dropped;
        ASSERT_TRUE(BeginReplacement(dir / "clip.mp4", dropped, naming));
        const std::string part = "part";
        ASSERT_TRUE(AppendToReplacement(dropped, AsBytes(part)));
    }
    EXPECT_EQ(FileText(dir / "clip.mp4"), "the new clip");
    EXPECT_EQ(Names(), std::vector<std::string>{"clip.mp4"});
}

// Two processes replacing the same file at the same time: each write has a temporary of its own, so
// none renames the other's bytes or finds its own gone, and the file always holds one whole version.
TEST_F(ReplaceDir, ConcurrentWritersOfOneTargetKeepToTheirOwnBytes)
{
    const std::string versions[2] = {std::string(30000, 'a'), std::string(50000, 'b')};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failures = 0;
            for (int round = 0; round < 150; ++round) {
                const FileContents files[] = {{dir / "object.asc", AsBytes(versions[c])},
                                              {dir / "object.3ds", AsBytes(versions[1 - c])}};
                failures += !ReplaceFiles(files).ok;
                failures += !ReplaceFile(dir / "shot.png", AsBytes(versions[c])).ok;
                const std::string now = FileText(dir / "shot.png");
                failures += now != versions[0] && now != versions[1];
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed or was torn";
    }
    for (const char* name : {"object.asc", "object.3ds", "shot.png"}) {
        const std::string last = FileText(dir / name);
        EXPECT_TRUE(last == versions[0] || last == versions[1]) << name << ": " << last.size() << " bytes";
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"object.3ds", "object.asc", "shot.png"}));
}

} // namespace
} // namespace quorvex::test

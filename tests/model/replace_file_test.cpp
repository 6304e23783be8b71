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

// A commit whose rollback cannot put an earlier file back says so, and keeps that file under its second
// name rather than removing the only copy. Here the second target is a link to the first one's folder:
// replacing it by a file makes the third rename fail, and also the first file's restore, which goes
// through the link before the second file's restore puts the link back.
TEST_F(ReplaceDir, ARestoreThatFailsKeepsTheEarlierFileAsideAndSaysSo)
{
    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_directory_symlink("real", dir / "link");
    std::ofstream(dir / "real" / "a.asc") << "earlier a";
    const std::string text = "new";
    const FileContents files[] = {{dir / "link" / "a.asc", AsBytes(text)},
                                  {dir / "link", AsBytes(text)},
                                  {dir / "link" / "c.3ds", AsBytes(text)}};
    const ModelWriteResult r = ReplaceFiles(files);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(FileText(dir / "real" / "a.asc"), "new");
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "real"))
        if (entry.path().filename() != "a.asc")
            aside.push_back(entry.path().filename().string());
    ASSERT_EQ(aside.size(), 1u) << r.message;
    EXPECT_EQ(FileText(dir / "real" / aside[0]), "earlier a");
    EXPECT_EQ(r.message, (dir / "link" / "c.3ds").string() + ": cannot replace it: Not a directory; " +
                             (dir / "link" / "a.asc").string() +
                             " is replaced all the same, its earlier file is "
                             "kept as " +
                             (dir / "link" / aside[0]).string() + "; the earlier " + (dir / "link").string() +
                             " is kept");
    EXPECT_EQ(Names(), (std::vector<std::string>{"link", "real"}));
}

// Where an earlier file cannot get a second name (here a user who may not link another's file, which a
// file system without hard links refuses alike), the renames go ahead without it. A later rename's
// failure then leaves the new file in that target, and the message says so instead of calling it kept.
// Needs root, to hand the files to another user, and the kernel's protection of hard links.
TEST_F(ReplaceDir, AReplacedTargetWithNoSecondNameIsNotCalledKept)
{
    std::ifstream protectedLinks("/proc/sys/fs/protected_hardlinks");
    int protection = 0;
    if (::geteuid() != 0 || !(protectedLinks >> protection) || protection != 1)
        GTEST_SKIP() << "needs root and protected hard links";
    constexpr uid_t NOBODY = 65534;
    // The user may replace open/a.asc but not link it, and may not replace sticky/b.3ds.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    std::filesystem::create_directory(dir / "open");
    std::filesystem::create_directory(dir / "sticky");
    std::filesystem::permissions(dir / "open", std::filesystem::perms::all);
    std::filesystem::permissions(dir / "sticky",
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    std::ofstream(dir / "open" / "a.asc") << "earlier a";
    std::ofstream(dir / "sticky" / "b.3ds") << "earlier b";

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
            ::_exit(2);
        const std::string text = "new";
        const FileContents files[] = {{dir / "open" / "a.asc", AsBytes(text)},
                                      {dir / "sticky" / "b.3ds", AsBytes(text)}};
        const ModelWriteResult r = ReplaceFiles(files);
        const bool sent =
            ::write(channel[1], r.message.data(), r.message.size()) == static_cast<ssize_t>(r.message.size());
        ::_exit(!sent ? 2 : r.ok ? 1 : 0);
    }
    ::close(channel[1]);
    std::string message;
    char chunk[256];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_NE(WEXITSTATUS(status), 2) << "the child could not become another user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit was reported whole: " << message;
    EXPECT_EQ(message, (dir / "sticky" / "b.3ds").string() +
                           ": cannot replace it: Operation not permitted; " +
                           (dir / "open" / "a.asc").string() + " is replaced all the same; the earlier " +
                           (dir / "sticky" / "b.3ds").string() + " is kept");
    EXPECT_EQ(FileText(dir / "open" / "a.asc"), "new");
    EXPECT_EQ(FileText(dir / "sticky" / "b.3ds"), "earlier b");
    for (const char* folder : {"open", "sticky"})
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / folder), {}), 1) << folder;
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

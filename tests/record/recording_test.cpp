// Recordings made by the program and read back with the formats' own decoders: every pass is a frame,
// equal to the screenshot of that pass (or within the codec's error), at the rate asked for; failures
// keep the earlier file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <thread>

#include "../app/program_run.h"
#include "decoded_recording.h"
#include "platform/png_file.h"

using namespace quorvex::test;

extern char** environ;

namespace {

// The emblem as every recording here shows it.
constexpr const char* RUN = "--headless --scene emblem --seed 4 ";

Pixels LoadFrame(const std::filesystem::path& path)
{
    Pixels pixels;
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(quorvex::LoadPng(path.string(), pixels, width, height, error)) << error;
    EXPECT_EQ(width * height, 900 * 630) << path;
    return pixels;
}

// The client area after the given number of passes, as --screenshot saves it; cached per test binary.
const Pixels& ScreenshotAfter(int passes)
{
    static std::map<int, Pixels> shots;
    if (auto found = shots.find(passes); found != shots.end())
        return found->second;
    const auto shot = TempPath("shot-" + std::to_string(passes) + ".png");
    const Outcome run = RunProgram(std::string(RUN) + "--frames " + std::to_string(passes) +
                                   " --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Pixels pixels = LoadFrame(shot);
    std::filesystem::remove(shot);
    return shots[passes] = std::move(pixels);
}

int LinesOf(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The process holds a file in folder that has no name yet: its recording is under way.
bool HasUnnamedFileIn(pid_t process, const std::filesystem::path& folder)
{
    std::error_code failed;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", failed)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), failed).string();
        if (!failed && target.starts_with(folder.string() + "/") && target.ends_with(" (deleted)"))
            return true;
    }
    return false;
}

} // namespace

TEST(Recording, PngSequenceHoldsEveryPassAsItsScreenshot)
{
    const TempFolder scratch;
    const auto& folder = scratch.path;
    const Outcome run =
        RunProgram(std::string(RUN) + "--frames 4 --record '" + folder.string() + "/pass-%02d.png'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "") << "no progress line on a pipe";
    EXPECT_EQ(NamesIn(folder),
              (std::vector<std::string>{"pass-00.png", "pass-01.png", "pass-02.png", "pass-03.png"}));
    EXPECT_EQ(LoadFrame(folder / "pass-00.png"), ScreenshotAfter(1));
    EXPECT_EQ(LoadFrame(folder / "pass-03.png"), ScreenshotAfter(4));
}

TEST(Recording, WebPAndMp4HoldEveryPassAtTheirRate)
{
    constexpr int PASSES = 10;
    const struct {
        const char* name;
        const char* options;
        int fps;
        bool exact; // else within the codec's error
    } cases[] = {
        {"lossless.webp", "--record-lossless", 50, true},
        {"lossy.webp", "--record-fps 30", 30, false},
        {"lossy-low.webp", "--record-quality 60 --record-fps 240", 240, false},
        {"video.mp4", "", 50, false},
        {"video-25.mp4", "--record-fps=25 --record-quality 70", 25, false},
        {"video-best.mp4", "--record-quality 100", 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = TempPath(c.name);
        const Outcome run = RunProgram(std::string(RUN) + "--frames " + std::to_string(PASSES) +
                                       " --record '" + path.string() + "' " + c.options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "");
        const bool mp4 = path.extension() == ".mp4";
        const DecodedRecording decoded =
            mp4 ? DecodeMp4(path, {0, 4, PASSES - 1}) : DecodeWebP(path, {0, 4, PASSES - 1});
        std::filesystem::remove(path);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.frames, PASSES);
        EXPECT_EQ(std::make_pair(decoded.width, decoded.height), std::make_pair(900, 630));
        if (mp4) {
            EXPECT_EQ(decoded.codec, "h264");
            EXPECT_EQ(decoded.pixelFormat, "yuv420p");
            // Lossless H.264 (rate factor 0) needs a profile that common players do not play.
            EXPECT_EQ(decoded.profile, "High");
            EXPECT_EQ(std::make_pair(decoded.rateNumerator, decoded.rateDenominator),
                      std::make_pair(c.fps, 1));
            std::vector<std::int64_t> everyFrame(PASSES);
            std::iota(everyFrame.begin(), everyFrame.end(), 0);
            EXPECT_EQ(decoded.framePts, everyFrame) << "a constant rate";
            EXPECT_TRUE(decoded.indexFirst);
        } else {
            EXPECT_EQ(decoded.loopCount, 0) << "loops for ever";
            ASSERT_EQ(decoded.timestampsMs.size(), std::size_t{PASSES + 1});
            for (int i = 0; i <= PASSES; ++i)
                EXPECT_EQ(decoded.timestampsMs[i], std::lround(i * 1000.0 / c.fps)) << i;
        }
        for (const int frame : {0, 4, PASSES - 1}) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(decoded.kept.count(frame), 1u);
            const Pixels& shot = ScreenshotAfter(frame + 1);
            if (c.exact)
                EXPECT_TRUE(decoded.kept.at(frame) == shot);
            else
                EXPECT_GT(Psnr(decoded.kept.at(frame), shot), 35.0);
        }
    }
}

// 256 passes at the rotation step of 1, so that the pass after the last shows the first frame again.
TEST(Recording, TurntableIsOneSeamlessTurn)
{
    const auto path = TempPath("turn.webp");
    const auto shot = TempPath("last.png");
    const Outcome run = RunProgram(std::string(RUN) + "--turntable --record-lossless --record '" +
                                   path.string() + "' --screenshot '" + shot.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const DecodedRecording decoded = DecodeWebP(path, {0, 255});
    std::filesystem::remove(path);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.frames, 256);
    EXPECT_EQ(decoded.timestampsMs.back(), 256 * 20);
    EXPECT_TRUE(decoded.kept.at(255) == LoadFrame(shot)) << "the run ends after its last recorded pass";
    std::filesystem::remove(shot);
    EXPECT_TRUE(decoded.kept.at(0) == ScreenshotAfter(257)) << "the next pass starts the turn again";
    EXPECT_FALSE(decoded.kept.at(0) == decoded.kept.at(255));
}

TEST(Recording, RefusedNameRunsNothing)
{
    const auto shot = TempPath("shot.png");
    const Outcome run =
        RunProgram(std::string(RUN) + "--record pass.gif --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(LinesOf(run.output), 1) << run.output;
    EXPECT_NE(run.output.find("--record: cannot record 'pass.gif'"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(Recording, MissingFolderExitsOneBeforeRunning)
{
    for (const char* name : {"/nonexistent-quorvex/run.mp4", "/nonexistent-quorvex/run.webp",
                             "/nonexistent-quorvex/pass-%d.png"}) {
        SCOPED_TRACE(name);
        const Outcome run = RunProgram(std::string(RUN) + "--frames 3 --record " + name);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(LinesOf(run.output), 1) << run.output;
        EXPECT_NE(run.output.find("No such file or directory"), std::string::npos) << run.output;
    }
}

// A small file system that fills up during the recording: exit 1, one line, the earlier file as it was
// and nothing else left behind.
TEST(Recording, FullDiskKeepsTheEarlierFile)
{
    const auto folder = TempPath("full");
    std::filesystem::create_directories(folder);
    if (::mount("quorvex-test", folder.c_str(), "tmpfs", 0, "size=160k") != 0) {
        std::filesystem::remove(folder);
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    }
    const struct {
        const char* name;
        const char* options;
    } cases[] = {
        {"run.mp4", "--frames 200"},
        {"run.webp", "--frames 10 --record-lossless"},
        {"pass-%d.png", "--frames 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool sequence = std::string(c.name).find('%') != std::string::npos;
        const auto earlier = folder / (sequence ? "pass-5.png" : c.name);
        WriteFile(earlier, "earlier");
        const Outcome run =
            RunProgram(std::string(RUN) + c.options + " --record '" + (folder / c.name).string() + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(LinesOf(run.output), 1) << run.output;
        EXPECT_NE(run.output.find("No space left on device"), std::string::npos) << run.output;
        if (sequence) {
            // The files before the one that did not fit are whole; the rest are not there.
            for (const std::string& name : NamesIn(folder))
                if (name != "pass-5.png")
                    LoadFrame(folder / name);
        } else {
            EXPECT_NE(run.output.find("an earlier file of that name is kept"), std::string::npos);
            EXPECT_EQ(NamesIn(folder), std::vector<std::string>{c.name});
        }
        EXPECT_EQ(FileText(earlier), "earlier");
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(entry.path());
    }
    ::umount(folder.c_str());
    std::filesystem::remove(folder);
}

// SIGKILL in the middle of a long recording: the earlier file under the target's name is untouched,
// and no half-written file is left under any name.
TEST(Recording, KilledRecordingLeavesNoTornFile)
{
    for (const char* name : {"run.mp4", "pass-%04d.png"}) {
        SCOPED_TRACE(name);
        const TempFolder scratch;
        const auto& folder = scratch.path;
        const bool sequence = std::string(name).find('%') != std::string::npos;
        const auto earlier = folder / (sequence ? "pass-9999.png" : name);
        WriteFile(earlier, "earlier");
        const std::string target = (folder / name).string();
        const char* argv[] = {QUORVEX_BINARY, "--headless", "--scene",      "emblem", "--frames",
                              "100000",       "--record",   target.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, QUORVEX_BINARY, &actions, nullptr, const_cast<char**>(argv), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        // Killed once it is well into the recording: files written, or the video under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto underWay = [&] {
            return sequence ? NamesIn(folder).size() > 3 : HasUnnamedFileIn(child, folder);
        };
        while (!underWay() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Seen before the kill, while the process still holds its files; asserted once it is reaped.
        const bool started = underWay();
        if (!sequence)
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // frames into the video
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the recording never got under way, so the kill tested nothing";
        EXPECT_TRUE(WIFSIGNALED(status)) << "the recording ended before it was killed";
        EXPECT_EQ(FileText(earlier), "earlier");
        for (const std::string& entry : NamesIn(folder)) {
            SCOPED_TRACE(entry);
            if (folder / entry == earlier)
                continue;
            EXPECT_TRUE(sequence && entry.ends_with(".png"));
            LoadFrame(folder / entry);
        }
    }
}

// On a terminal a headless recording draws its progress in place and ends the line; on a pipe (every
// other test here) it says nothing.
TEST(Recording, ProgressLineShowsOnATerminal)
{
    const auto path = TempPath("progress.webp");
    int terminal = -1, program = -1;
    ASSERT_EQ(::openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    const std::string target = path.string();
    const char* argv[] = {QUORVEX_BINARY, "--headless", "--scene",      "emblem", "--frames",
                          "20",           "--record",   target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, program, 2);
    posix_spawn_file_actions_addclose(&actions, terminal);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, QUORVEX_BINARY, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(program);
    std::string shown;
    char chunk[4096];
    // Reading ends with EIO once the program, the terminal's last user, has ended.
    for (ssize_t n; (n = ::read(terminal, chunk, sizeof chunk)) > 0;)
        shown.append(chunk, static_cast<std::size_t>(n));
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove(path);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    const std::string name = path.filename().string();
    EXPECT_EQ(shown.find("\rrecording " + name + " [..............................] 0/20"), 0u) << shown;
    EXPECT_NE(shown.find("\rrecording " + name + " [##############################] 20/20"),
              std::string::npos)
        << shown;
    EXPECT_TRUE(shown.ends_with("20/20\r\n")) << "the line ends (the terminal adds the carriage return)";
}

// The encoders' libraries (and the many they pull in) are loaded only by a WebP or MP4 recording, so
// that every other start stays as quick and as small as without them.
TEST(Recording, EncoderLibrariesAreLoadedOnlyByARecording)
{
    const auto path = TempPath("probe.mp4");
    const Outcome version = RunProgram("--version", "LD_DEBUG=files");
    const Outcome headless = RunProgram(std::string(RUN) + "--frames 1", "LD_DEBUG=files");
    const Outcome recorded =
        RunProgram(std::string(RUN) + "--frames 1 --record '" + path.string() + "'", "LD_DEBUG=files");
    std::filesystem::remove(path);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    for (const char* library : {"libavcodec.so", "libavformat.so", "libx264.so", "libwebpmux.so"}) {
        SCOPED_TRACE(library);
        EXPECT_EQ(version.output.find(library), std::string::npos);
        EXPECT_EQ(headless.output.find(library), std::string::npos);
        EXPECT_NE(recorded.output.find(library), std::string::npos) << "the probe sees loaded libraries";
    }
}

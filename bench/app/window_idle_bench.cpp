// The processor time a window run takes over a few seconds under a virtual X server: standing still
// (the automatic rotation off, so the loop waits for input), standing still while the pointer moves over
// it (with xdotool), turning at the described pause, and turning paced. Built only where Xvfb is
// installed; the time column is CPU seconds over IDLE_SECONDS.
#ifdef QUORVEX_XVFB

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr double SETTLE_SECONDS = 1.5; // start-up and the first passes, not measured
constexpr double IDLE_SECONDS = 3.0;
// The moving pointer: a move every few milliseconds, between two points of the client area, for longer
// than the measured span (it is ended after it).
constexpr const char* MOVE_PAUSE_SECONDS = "0.005";
constexpr int POINTER_MOVES = 1000;

pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
            int outFd)
{
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnvironment);
    for (char** e = environ; *e != nullptr; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One X server for the whole run, ended by its own id at exit.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const int quiet = open("/dev/null", O_WRONLY);
        pid = Spawn({QUORVEX_XVFB, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp"},
                    {}, quiet);
        close(fds[1]);
        close(quiet);
        char text[16] = {};
        const ssize_t got = read(fds[0], text, sizeof text - 1);
        close(fds[0]);
        // The display's number and a newline.
        if (got > 0)
            name = std::string(":").append(text, std::strcspn(text, "\n"));
    }
    ~VirtualDisplay()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

VirtualDisplay& Display()
{
    static VirtualDisplay display;
    return display;
}

// The time every thread of a process has run on a processor, in seconds: the first field of each
// task's schedstat, in nanoseconds (finer than the clock ticks of its stat).
double CpuSeconds(pid_t pid)
{
    double seconds = 0.0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long nanoseconds = 0;
        if (in >> nanoseconds)
            seconds += static_cast<double>(nanoseconds) * 1e-9;
    }
    return seconds;
}

// One xdotool run that moves the pointer to and fro over the window, which sits at the screen's corner
// (there is no window manager): a chain of moves and pauses.
std::vector<std::string> PointerMover()
{
#ifdef QUORVEX_XDOTOOL
    std::vector<std::string> words = {QUORVEX_XDOTOOL};
    for (int move = 0; move < POINTER_MOVES; ++move)
        words.insert(words.end(), {"mousemove", move % 2 == 0 ? "300" : "340", move % 2 == 0 ? "300" : "320",
                                   "sleep", MOVE_PAUSE_SECONDS});
    return words;
#else
    return {};
#endif
}

void WindowCpu(benchmark::State& state, const char* script, std::vector<std::string> options,
               bool movePointer = false)
{
    VirtualDisplay& display = Display();
    if (display.name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::vector<std::string> mover = movePointer ? PointerMover() : std::vector<std::string>{};
    if (movePointer && mover.empty()) {
        state.SkipWithError("xdotool is not installed");
        return;
    }
    char scriptPath[] = "/tmp/quorvex-idle-XXXXXX";
    const int scriptFd = mkstemp(scriptPath);
    if (scriptFd < 0 || write(scriptFd, script, std::char_traits<char>::length(script)) < 0) {
        state.SkipWithError("cannot write the event script");
        return;
    }
    close(scriptFd);
    std::vector<std::string> words = {QUORVEX_BINARY, "--scene", "emblem", "--seed", "1",
                                      "--events",     scriptPath};
    words.insert(words.end(), options.begin(), options.end());
    const int quiet = open("/dev/null", O_WRONLY);
    double share = 0.0;
    for (auto _ : state) {
        const pid_t app =
            Spawn(words, {"DISPLAY=" + display.name, "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"}, quiet);
        if (app < 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(SETTLE_SECONDS));
        const pid_t moving = mover.empty() ? -1 : Spawn(mover, {"DISPLAY=" + display.name}, quiet);
        const double before = CpuSeconds(app);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(IDLE_SECONDS));
        const double used = CpuSeconds(app) - before;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (moving > 0) {
            kill(moving, SIGTERM);
            waitpid(moving, nullptr, 0);
        }
        kill(app, SIGTERM); // the window's close: the program ends with 0
        waitpid(app, nullptr, 0);
        if (!mover.empty() && moving < 0) {
            state.SkipWithError("cannot start xdotool");
            break;
        }
        state.SetIterationTime(used);
        share = used / wall;
    }
    close(quiet);
    unlink(scriptPath);
    state.counters["cores"] = share; // processor time per second of wall time, in cores
}

} // namespace

// F11 turns the rotation off, and the loop waits for input; the start hint's end, five seconds in, comes
// after the measured span.
BENCHMARK_CAPTURE(WindowCpu, StillWindow, "key F11\n", {})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The same while the pointer moves over the window without a button: each move changes nothing, so it
// should cost about what standing still costs.
BENCHMARK_CAPTURE(WindowCpu, StillWindowUnderAMovingPointer, "key F11\n", {}, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WindowCpu, TurningWindow, "", {})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WindowCpu, TurningWindowAt60, "", {"--fps", "60"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#endif

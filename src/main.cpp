// Program entry and composition root: options, the window or a headless run, the model file, the main
// loop, the screenshot. The one place that knows both the shell (src/app) and the window layer.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/companion_file.h"
#include "app/event_script.h"
#include "app/key_overlay.h"
#include "app/main_loop.h"
#include "app/model_file.h"
#include "app/recording_run.h"
#include "app/screenshot_name.h"
#include "app/thumbnail.h"
#include "app/viewer.h"
#include "app/whole_file.h"
#include "model/mesh_bounds.h"
#include "model/replace_file.h"
#include "platform/captions.h"
#include "platform/file_dialog.h"
#include "platform/png_file.h"
#include "platform/window.h"
#include "record/encoder_loader.h"

using namespace quorvex;

namespace {

constexpr int EXIT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

// Far more than any script a person or a test writes; /dev/zero and the like are refused before.
constexpr std::uint64_t MAX_EVENT_SCRIPT_BYTES = 16u << 20;

// A drop that reached the window while a dialog or box was up has been discarded; the user may not
// have noticed the dialog.
void ReportDiscardedDrops(unsigned count)
{
    if (count != 0)
        std::fprintf(stderr, "quorvex: %u dropped %s ignored: a dialog was open; drop again to open\n", count,
                     count == 1 ? "file was" : "files were");
}

enum class Choice {
    Chosen,
    Loaded,
    Cancelled,
    NoDisplay,
    Unreadable, // said on stderr and in the error box
};

// The open dialog: Chosen with the path, Cancelled, or NoDisplay (said on stderr).
Choice AskForModelFile(Viewer& viewer, std::string& path)
{
    const FileChoice choice = ChooseModelFile(ModelExtensions(viewer));
    ReportDiscardedDrops(choice.droppedMeanwhile);
    if (choice.status == FileChoiceStatus::NoDisplay) {
        std::fprintf(stderr, "quorvex: the open dialog cannot reach the display; name a MODEL file\n");
        return Choice::NoDisplay;
    }
    if (choice.status != FileChoiceStatus::Chosen)
        return Choice::Cancelled;
    path = choice.path;
    return Choice::Chosen;
}

void ShowError(const char* text, PlatformWindow* window)
{
    ReportDiscardedDrops(ShowErrorMessage(text, window));
}

// The open dialog and the read of the chosen file at start, into the viewer's file and model store. A
// file without a mesh is refused like one that cannot be read, and the viewer's file stays as it was;
// what the reader had to say is kept in note, for the start-up that follows to say.
Choice ChooseAndReadModelFile(Viewer& viewer, PlatformWindow* window, std::optional<std::string>& note)
{
    std::string path;
    if (const Choice asked = AskForModelFile(viewer, path); asked != Choice::Chosen)
        return asked;
    std::string said;
    const FileReadResult read = ReadModelWithMesh(path, viewer.import, viewer.file, viewer.model, said);
    if (!read.ok) {
        ReportUnreadable(path, read.reason);
        ShowError(MODEL_READ_ERROR, window);
        return Choice::Unreadable;
    }
    note = std::move(said);
    return Choice::Loaded;
}

// P's picture; defined with the image writer below. False when it could not be saved.
bool SaveSnapshot(const ClientArea& client);

struct WindowIo {
    PlatformWindow& window;
    const char*& doing; // what an allocation that fails interrupts
    const Viewer& viewer;
    std::string title = WINDOW_TITLE; // as the window shows it
    SceneKind titleScene = SceneLoadedModel;
    std::string titlePath;

    void Show(const ClientArea& client)
    {
        // Only when the scene or the file changed: no title is formed per frame.
        if (viewer.state.sceneKind != titleScene || viewer.file.path != titlePath) {
            titleScene = viewer.state.sceneKind;
            titlePath = viewer.file.path;
            if (std::string now = WindowTitleOf(viewer); now != title) {
                title = std::move(now);
                SetWindowTitle(window, title);
            }
        }
        ShowClientArea(window, client.pixels.data());
    }
    void Wait(const PassWait& wait)
    {
        switch (wait.kind) {
        case PassWaitKind::Pause:
            SleepMilliseconds(2);
            break;
        case PassWaitKind::Until:
            std::this_thread::sleep_until(*wait.until);
            break;
        case PassWaitKind::ForEvent:
            WaitForWindowEvent(window, wait.until);
            break;
        }
    }
    std::optional<WindowEvent> Poll() { return PollWindowEvent(window); }
    // As at start, but cancel and an unreadable file keep what is shown instead of ending the run.
    void ChooseModel(Viewer& shown) { OpenModel(shown); }
    void OpenModel(Viewer& shown)
    {
        std::string path;
        if (AskForModelFile(shown, path) == Choice::Chosen)
            Open([&] { return OpenModelReporting(shown, path); });
    }
    void OpenDropped(Viewer& shown, const std::vector<std::string>& paths)
    {
        Open([&] { return OpenDroppedFiles(shown, paths); });
    }
    // The loop's own open, said on stderr there; the window adds only the error box.
    template <class Opening> void Open(Opening open)
    {
        const char* before = doing;
        doing = "load the model";
        const std::optional<std::string> error = open();
        doing = before;
        if (error)
            ShowError(error->c_str(), &window);
    }
    void SaveSnapshot(const ClientArea& client) { snapshotFailed |= !::SaveSnapshot(client); }
    bool snapshotFailed = false;
};

// Written through the checked replace of the exports: a failed write keeps the earlier file and says so.
bool ReplaceWithImage(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    const ModelWriteResult written = ReplaceFile(path, bytes);
    if (!written.ok)
        error = written.message;
    return written.ok;
}

bool SaveImage(const std::string& path, ImageFormat format, const std::uint32_t* pixels, int width,
               int height, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    const bool encoded = format == ImageFormat::Jpeg ? EncodeJpeg(pixels, width, height, bytes, error)
                                                     : EncodePng(pixels, width, height, bytes, error);
    if (!encoded) {
        error = path + ": " + error;
        return false;
    }
    return ReplaceWithImage(path, bytes, error);
}

bool SavePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error)
{
    return SaveImage(path, ImageFormat::Png, pixels, width, height, error);
}

// The screenshot key: the client area as drawn, to the next free quorvex-NNNN.png in the working
// directory, through the checked writer of --screenshot. Says where in one line; a failure is said and
// the run goes on.
bool SaveSnapshot(const ClientArea& client)
{
    const std::optional<std::filesystem::path> path = NextScreenshotPath({});
    if (!path) {
        std::fprintf(stderr, "quorvex: P: no free quorvex-NNNN.png name in the working directory\n");
        return false;
    }
    // Without the memory for the encoded picture the save fails like one the disk refuses.
    std::string error;
    bool saved = false;
    try {
        saved = SaveImage(path->string(), ImageFormat::Png, client.pixels.data(), CLIENT_WIDTH, CLIENT_HEIGHT,
                          error);
    } catch (const std::bad_alloc&) {
        error = path->string() + ": not enough memory to save the picture";
    }
    if (!saved) {
        std::fprintf(stderr, "quorvex: P: %s\n", error.c_str());
        return false;
    }
    std::error_code ignored;
    const std::filesystem::path shown = std::filesystem::absolute(*path, ignored).lexically_normal();
    std::printf("quorvex: saved the picture to %s\n", (shown.empty() ? *path : shown).string().c_str());
    std::fflush(stdout);
    return true;
}

// Headless as the loop knows it, and P saves as in a window.
struct HeadlessRunIo : HeadlessIo {
    void SaveSnapshot(const ClientArea& client) { snapshotFailed |= !::SaveSnapshot(client); }
    bool snapshotFailed = false;
};

// Shortest text that reads back to the same float, whatever the locale.
std::string FloatText(float v)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string PointText(const Float3& p)
{
    std::string text = "(";
    text.append(FloatText(p.x)).append(", ").append(FloatText(p.y)).append(", ").append(FloatText(p.z));
    return text.append(")");
}

// The baked maps, for a user to look at: the PNG's red, green and blue are the texel's channels, and
// each height is a grey of that value.
bool DumpMaps(const Viewer& viewer, const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::vector<std::uint32_t> heightGreys(viewer.maps.heightMap.heights.size());
    for (std::size_t i = 0; i < heightGreys.size(); ++i)
        heightGreys[i] = viewer.maps.heightMap.heights[i] * 0x010101u;
    static_assert(LIGHT_MAP_SIZE == TEXTURE_SIZE);
    const struct {
        const char* name;
        const std::uint32_t* pixels;
    } maps[] = {{"sphere-light-map.png", viewer.maps.sphereLightMap.texels.data()},
                {"spot-light-map.png", viewer.maps.spotLightMap.texels.data()},
                {"texture.png", viewer.maps.texture.texels.data()},
                {"height-map.png", heightGreys.data()}};
    for (const auto& m : maps) {
        const std::string path = (std::filesystem::path(folder) / m.name).string();
        std::string error;
        if (!SavePng(path, m.pixels, LIGHT_MAP_SIZE, LIGHT_MAP_SIZE, error)) {
            std::fprintf(stderr, "quorvex: --dump-maps: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

RecordSettings RecordSettingsOf(const CommandLine& options)
{
    RecordSettings settings;
    settings.name = options.recordName;
    settings.width = CLIENT_WIDTH;
    settings.height = CLIENT_HEIGHT;
    settings.fps = options.recordFps;
    settings.quality = options.recordQuality.value_or(-1);
    settings.lossless = options.recordLossless;
    settings.encodePng = EncodePng;
    settings.modulePath = EncoderModulePath(RunningProgram());
    return settings;
}

// The MODEL named on the command line, read into the viewer's file buffer and model store. Returns what
// the reader had to say, said once the scene is shown by the start-up; nothing, said on stderr, when the
// file cannot be read or holds no mesh.
std::optional<std::string> ReadNamedModel(const std::string& path, Viewer& viewer)
{
    std::string note;
    const FileReadResult read = ReadModelWithMesh(path, viewer.import, viewer.file, viewer.model, note);
    if (!read.ok) {
        ReportUnreadable(path, read.reason);
        return std::nullopt;
    }
    return note;
}

// One frame on this thread, no window and no pool, cropped and written as a PNG with alpha. Nothing is
// written unless the whole image is.
int WriteThumbnail(const CommandLine& options)
{
    std::unique_ptr<Viewer> viewer = CreateViewer();
    viewer->import = ImportSettingsOf(options, ImportHelperPath(RunningProgram()));
    StartSettings settings;
    if (options.modelPath) {
        settings.meshReadNote = ReadNamedModel(*options.modelPath, *viewer);
        if (!settings.meshReadNote)
            return EXIT_ERROR;
    }
    settings.scene = options.scene;
    settings.mode = options.mode;
    // A thumbnail repeats: the same file gives the same picture.
    settings.seed = options.seed.value_or(1);
    settings.threads = 1;
    // Stood as the file's tools stand it, unless told otherwise.
    settings.upAxis = options.upAxis.value_or(UpAxis::Auto);
    ReportReadNote(viewer->file.path, StartUp(*viewer, settings));
    ThumbnailSettings thumbnail;
    thumbnail.size = options.thumbnailSize.value_or(THUMBNAIL_DEFAULT_SIZE);
    thumbnail.square = options.thumbnailSquare;
    ArgbImage image;
    std::string error;
    std::vector<std::uint8_t> bytes;
    const std::string& path = *options.thumbnailPath;
    if (!RenderThumbnail(*viewer, thumbnail, image, error) ||
        !EncodePngWithAlpha(image.pixels.data(), image.width, image.height, bytes, error) ||
        !ReplaceWithImage(path, bytes, error)) {
        std::fprintf(stderr, "quorvex: --thumbnail: %s: %s\n",
                     options.modelPath ? options.modelPath->c_str() : "the scene", error.c_str());
        return EXIT_ERROR;
    }
    return 0;
}

int PrintModelInfo(const std::string& path, const ImportSettings& import)
{
    ModelFileBuffer file;
    if (const FileReadResult read = ReadModelFile(path, import, file); !read.ok) {
        ReportUnreadable(path, read.reason);
        return EXIT_ERROR;
    }
    auto model = std::make_unique<ModelStore>();
    std::string note;
    if (const FileReadResult read = ReadModelMesh(file, *model, note); !read.ok) {
        ReportUnreadable(path, read.reason);
        return EXIT_ERROR;
    }
    const MeshBounds bounds = ComputeMeshBounds(*model);
    std::printf("file: %s\nkind: %s\nvertices: %u\nfaces: %u\nbounds: %s .. %s\n", path.c_str(),
                ModelKindName(file).c_str(), unsigned{model->vertexCount}, unsigned{model->faceCount},
                PointText(bounds.min).c_str(), PointText(bounds.max).c_str());
    ReportReadNote(file.path, note);
    return 0;
}

// Closes the window however the run ends, an allocation that fails included.
struct WindowCloser {
    PlatformWindow* window = nullptr;
    WindowCloser() = default;
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;
    ~WindowCloser() { CloseWindow(window); }
};

// Everything after the options, with doing kept at what the run is about, for main's one line should an
// allocation fail.
int Run(const CommandLine& options, const char*& doing)
{
    if (options.info) {
        doing = "read the model";
        return PrintModelInfo(*options.modelPath,
                              ImportSettingsOf(options, ImportHelperPath(RunningProgram())));
    }
    if (options.thumbnailPath) {
        doing = "make the thumbnail";
        return WriteThumbnail(options);
    }

    EventScript script;
    if (options.eventsPath) {
        FileBytes bytes;
        if (const FileReadResult read = ReadWholeFile(*options.eventsPath, MAX_EVENT_SCRIPT_BYTES, bytes);
            !read.ok) {
            std::fprintf(stderr, "quorvex: --events: cannot read '%s': %s\n", options.eventsPath->c_str(),
                         read.reason.c_str());
            return EXIT_USAGE;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
        const ScriptParseResult result = ParseEventScript(text, script);
        if (!result.ok) {
            std::fprintf(stderr, "quorvex: %s:%s\n", options.eventsPath->c_str(), result.error.c_str());
            return EXIT_USAGE;
        }
    }

    std::unique_ptr<Viewer> viewer = CreateViewer();
    viewer->import = ImportSettingsOf(options, ImportHelperPath(RunningProgram()));
    // A file named on the command line takes the dialog's place; a script must see its failure.
    std::optional<std::string> meshReadNote; // the file's mesh is in the store, and what its reader said
    if (options.modelPath) {
        doing = "load the model";
        meshReadNote = ReadNamedModel(*options.modelPath, *viewer);
        if (!meshReadNote)
            return EXIT_ERROR;
        doing = "start";
    }

    std::string warning;
    if (!RenderCaptions(viewer->captions, warning))
        std::fprintf(stderr, "quorvex: warning: %s; the caption is left out\n", warning.c_str());

    WindowCloser closer;
    if (!options.headless) {
        std::string error;
        closer.window = OpenWindow(WINDOW_TITLE, CLIENT_WIDTH, CLIENT_HEIGHT, options.windowScale, error);
        if (closer.window == nullptr) {
            std::fprintf(stderr, "quorvex: %s\n", error.c_str());
            return EXIT_ERROR;
        }
    }
    PlatformWindow* window = closer.window;

    // The open dialog asks only when the model scene is shown first and no file was named. Cancel
    // and a failed read end the program with 0, as the interactive viewer always does.
    if (window != nullptr && !viewer->file.loaded && options.scene == SceneLoadedModel) {
        const Choice choice = ChooseAndReadModelFile(*viewer, window, meshReadNote);
        if (choice != Choice::Loaded)
            return choice == Choice::NoDisplay ? EXIT_ERROR : 0;
    }

    StartSettings settings;
    settings.scene = options.scene;
    settings.mode = options.mode;
    settings.seed = options.seed;
    settings.threads = options.threads.value_or(std::min(UsableCoreCount(), MAX_THREADS));
    settings.upAxis = options.upAxis.value_or(UpAxis::PlusY);
    settings.fit = options.fit;
    settings.meshReadNote = std::move(meshReadNote);
    ReportReadNote(viewer->file.path, StartUp(*viewer, settings));
    if (options.dumpMapsDir && !DumpMaps(*viewer, *options.dumpMapsDir))
        return EXIT_ERROR;

    if (options.stats)
        viewer->stats.emplace(); // bounded however long the run: histograms, not every pass's time
    const std::optional<std::uint64_t> passes =
        options.turntable ? std::optional(TurntablePasses(viewer->state)) : options.frames;
    RecordingRun recording;
    if (options.recordPath) {
        doing = "start the recording";
        std::string error;
        recording.recording = StartRecording(RecordSettingsOf(options), error);
        if (recording.recording == nullptr) {
            std::fprintf(stderr, "quorvex: --record: %s\n", error.c_str());
            return EXIT_ERROR;
        }
        recording.endRunOnFailure = window == nullptr;
        if (window == nullptr)
            StartProgress(recording.progress, stderr, *options.recordPath, passes);
    }
    if (window != nullptr && options.fps)
        viewer->pacing.passesPerSecond = *options.fps;
    if (recording.recording != nullptr)
        HoldPacingForRecording(recording, *viewer, options.recordFps, window != nullptr);
    // From here on only a scene change (or a file chosen for the empty model scene) allocates.
    doing = "change the scene";
    bool snapshotFailed = false;
    if (window != nullptr) {
        // The overlay's text in the caption font; without a font its warning has been given already.
        if (!viewer->captions.images[0].pixels.empty() &&
            !RenderOverlayText(KeyHelpLines(), KEY_HINT, viewer->overlayText, warning))
            std::fprintf(stderr, "quorvex: warning: %s\n", warning.c_str());
        viewer->hintUntil = std::chrono::steady_clock::now() + std::chrono::seconds(HINT_SECONDS);
        WindowIo io{*window, doing, *viewer, WINDOW_TITLE, SceneLoadedModel, {}, false};
        RecordingIo<WindowIo> recordingIo{io, *viewer, recording};
        RunMainLoop(*viewer, script, recordingIo, passes);
        snapshotFailed = io.snapshotFailed;
    } else {
        HeadlessRunIo io;
        RecordingIo<HeadlessRunIo> recordingIo{io, *viewer, recording};
        RunMainLoop(*viewer, script, recordingIo, passes);
        snapshotFailed = io.snapshotFailed;
    }
    doing = "finish the recording";
    int status = EndRecordingRun(recording) ? 0 : EXIT_ERROR;

    if (viewer->stats)
        std::fputs(PassStatsText(*viewer->stats, viewer->renderer.workers.participants).c_str(), stdout);

    // A run without a person at the window must see a failed export or P, as it sees a failed screenshot.
    if ((viewer->exportFailed || snapshotFailed) && (options.headless || options.eventsPath))
        status = EXIT_ERROR;
    if (options.screenshotPath) {
        doing = "write the screenshot";
        std::string error;
        if (!SaveImage(*options.screenshotPath, options.screenshotFormat, viewer->client.pixels.data(),
                       CLIENT_WIDTH, CLIENT_HEIGHT, error)) {
            std::fprintf(stderr, "quorvex: --screenshot: %s\n", error.c_str());
            status = EXIT_ERROR;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "quorvex: %s\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quorvex %s\n", QUORVEX_VERSION);
        return 0;
    }
    // The one place that catches: what is sized by a file or a user action (the viewer's records, the
    // mesh, a scene, the files written) is allocated at start-up, on a scene change and at exit, and an
    // allocation that fails there ends the run with one line instead of an abort. Nothing is allocated
    // per frame, and a failed export is caught where it is made, since the viewer goes on after it.
    const char* doing = "start";
    try {
        return Run(options, doing);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "quorvex: not enough memory to %s\n", doing);
        return EXIT_ERROR;
    }
}

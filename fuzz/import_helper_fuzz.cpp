// libFuzzer target: whole files through the import helper program, as the viewer reads them. The first
// byte picks the file's extension (so that each reader is reached), the rest is the file. Whatever the
// importer does with it (crash, hang, print, answer), the viewer's side must come back with a mesh
// whose faces name stored vertices, or with a reason.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz_model.h"
#include "import/import_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvex;
    static constexpr const char* EXTENSIONS[] = {"obj", "stl", "ply", "gltf", "off", "dae", "fbx", "glb"};
    // A folder of this process's own, removed when the run ends.
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("quorvex-fuzz-import-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    static const std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    if (size == 0)
        return 0;
    const std::string path =
        (folder.path / (std::string("model.") + EXTENSIONS[data[0] % std::size(EXTENSIONS)])).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    ImportSettings settings;
    settings.helperPath = QUORVEX_IMPORT_BINARY;
    settings.timeLimitSeconds = 2;
    const ImportResult result = RunImportHelper(settings, path);
    std::filesystem::remove(path);
    if (!result.ok) {
        if (result.reason.empty())
            std::abort();
        return 0;
    }
    FillModelStore(result.record.mesh, *model);
    fuzz::CheckFaces(*model);
    return 0;
}

// Loading the encoder module with the dynamic loader.
#include "record/encoder_loader.h"

#include <dlfcn.h>

namespace quorvex {

const EncoderModule* LoadEncoderModule(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "cannot load the encoder module: the program's own folder is unknown (/proc/self/exe cannot "
                "be read)";
        return nullptr;
    }
    // The loader keeps a module loaded once; another dlopen of it only counts up.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error = "cannot load the encoder module: " + std::string(reason != nullptr ? reason : path);
        return nullptr;
    }
    using Entry = const EncoderModule* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, ENCODER_MODULE_ENTRY));
    const EncoderModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->version != ENCODER_MODULE_VERSION) {
        ::dlclose(handle);
        error = "cannot load the encoder module: " + path + " is from another build";
        return nullptr;
    }
    return module;
}

} // namespace quorvex

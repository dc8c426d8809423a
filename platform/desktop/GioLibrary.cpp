/*
 * Loads GIO at run time and hands out its entry points as one table, filled on the first request
 * and shared by later ones; callers get the table only when it is complete.
 */
#include "GioLibrary.h"

#include <dlfcn.h>

namespace lumbrix {

namespace {

struct Loaded {
    GioLibrary::Functions functions{};
    bool complete = false;
    std::string error;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) error = std::string(name) + ": " + dlerror();
    return function != nullptr;
}

Loaded load() {
    Loaded loaded;
    // The soname the headers were written for; libgobject comes with it.
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        loaded.error = reason != nullptr ? reason : "libgio-2.0.so.0";
        return loaded;
    }
    GioLibrary::Functions& f = loaded.functions;
    // Stops at the first name that fails, so the error is about that one.
    loaded.complete = resolve(library, "g_file_new_for_path", f.fileNewForPath, loaded.error) &&
                      resolve(library, "g_file_trash", f.fileTrash, loaded.error) &&
                      resolve(library, "g_app_info_launch_default_for_uri",
                              f.launchDefaultForUri, loaded.error) &&
                      resolve(library, "g_object_unref", f.objectUnref, loaded.error);
    // The handle is never closed, so the function pointers stay valid.
    return loaded;
}

}  // namespace

const GioLibrary::Functions* GioLibrary::functions(std::string& error) {
    // Runs once even when several threads call; a failed load is kept too and not tried again.
    static const Loaded loaded = load();
    if (!loaded.complete) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace lumbrix

/*
 * Wraps dlopen: an empty name or a failed open leaves the handle null, and Symbol then returns
 * null.
 */
#include "shell/platform/OptionalLibrary.h"

#include <dlfcn.h>

OptionalLibrary::OptionalLibrary(const std::string& fileName) {
    if (!fileName.empty()) handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

OptionalLibrary::~OptionalLibrary() {
    if (handle_) dlclose(handle_);
}

void* OptionalLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

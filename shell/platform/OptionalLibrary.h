#pragma once

#include <string>

// A shared library that may be missing: opened by name when present, closed with the object.
class OptionalLibrary {
public:
    explicit OptionalLibrary(const std::string& fileName);
    ~OptionalLibrary();
    OptionalLibrary(const OptionalLibrary&) = delete;
    OptionalLibrary& operator=(const OptionalLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // The exported symbol, or null.
    void* Symbol(const char* name) const;

private:
    void* handle_ = nullptr;
};

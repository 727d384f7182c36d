/*
 * Backs Profile with the toolkit's wxFileConfig, kept behind ProfileImpl so the header needs no
 * toolkit include. Every value is addressed by an absolute path built from group and key, and text
 * crosses between UTF-8 and the toolkit's strings at each call. A profile without a file path is
 * built on an empty stream and Flush reports it as written; otherwise the file is written by
 * Flush, which the destructor also calls.
 */
#include "shell/platform/Profile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/sstream.h>

#include <filesystem>
#include <system_error>

struct ProfileImpl {
    std::unique_ptr<wxFileConfig> config;
};

namespace {

wxString Wx(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// "/group/key", or "/key" for a value at the top of the profile.
wxString PathOf(const std::string& group, const std::string& key) {
    // Example: group "" and key "width" give "/width"; group "view" and key "zoom" give
    // "/view/zoom".
    return group.empty() ? "/" + Wx(key) : "/" + Wx(group) + "/" + Wx(key);
}

}  // namespace

Profile::Profile(const std::string& configFolder, const std::string& name)
    : impl_(std::make_unique<ProfileImpl>()) {
    // A failure to create the folder is not checked here: the file path is still set, and the
    // failure shows only when Flush cannot write.
    if (!configFolder.empty()) {
        const std::string folder = configFolder + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        filePath_ = folder + "/" + name + ".conf";
    }
    if (filePath_.empty()) {
        // An empty stream: the profile starts empty and is never saved.
        wxStringInputStream empty("");
        impl_->config = std::make_unique<wxFileConfig>(empty);
    } else {
        impl_->config = std::make_unique<wxFileConfig>("quillet", wxEmptyString, Wx(filePath_),
                                                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }
    // Values are stored as given: no "$VAR" expansion in paths of books.
    impl_->config->SetExpandEnvVars(false);
}

Profile::~Profile() {
    Flush();
}

std::string Profile::ReadText(const std::string& group, const std::string& key,
                              const std::string& fallback) const {
    wxString value;
    if (!impl_->config->Read(PathOf(group, key), &value)) return fallback;
    return value.utf8_string();
}

int Profile::ReadInt(const std::string& group, const std::string& key, int fallback) const {
    long value = 0;
    if (!impl_->config->Read(PathOf(group, key), &value)) return fallback;
    // The toolkit reads a long, which is narrowed to int as it is.
    return static_cast<int>(value);
}

bool Profile::ReadBinary(const std::string& group, const std::string& key,
                         std::string& bytes) const {
    // On any false return `bytes` is left untouched.
    if (!impl_->config->HasEntry(PathOf(group, key))) return false;
    wxMemoryBuffer buffer;
    if (!impl_->config->Read(PathOf(group, key), &buffer)) return false;
    bytes.assign(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
    return true;
}

void Profile::WriteText(const std::string& group, const std::string& key,
                        const std::string& value) {
    impl_->config->Write(PathOf(group, key), Wx(value));
}

void Profile::WriteInt(const std::string& group, const std::string& key, int value) {
    impl_->config->Write(PathOf(group, key), static_cast<long>(value));
}

void Profile::WriteBinary(const std::string& group, const std::string& key,
                          const std::string& bytes) {
    wxMemoryBuffer buffer;
    buffer.AppendData(bytes.data(), bytes.size());
    impl_->config->Write(PathOf(group, key), buffer);
}

void Profile::DeleteValue(const std::string& group, const std::string& key) {
    // false keeps the group even when this was its last entry.
    impl_->config->DeleteEntry(PathOf(group, key), false);
}

bool Profile::Flush() {
    // An in-memory profile reports success without writing anything.
    return filePath_.empty() || impl_->config->Flush();
}

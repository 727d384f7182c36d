/*
 * Gives the tests their configured paths, a self-removing temporary folder, whole-file and
 * whole-stream reads, shell command runs, string conversion and test-case names. FONTCONFIG_FILE
 * is set by a static initialiser, and the child processes started by RunCommand inherit it.
 */
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/streams/KsMemoryStream.h"

namespace {

// Every test, and every program a test starts, sees the tests' own font configuration: the
// shipped fonts and the named Debian fonts, whatever else the machine has installed.
const bool kTestFontConfigSet = setenv("FONTCONFIG_FILE", QUILLET_TEST_FONTCONFIG, 1) == 0;

}  // namespace

std::string TestFontConfigFile() {
    (void)kTestFontConfigSet;
    return QUILLET_TEST_FONTCONFIG;
}

std::string CorpusDir() {
    const char* env = std::getenv("QUILLET_CORPUS");
    // A non-empty QUILLET_CORPUS wins over the configured folder; either way "" comes back when
    // the folder does not exist.
    std::string dir = env && *env ? env : QUILLET_CORPUS_DIR;
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return "";
    return dir;
}

std::string SourceDir() {
    return QUILLET_SOURCE_DIR;
}
std::string CliPath() {
    return QUILLET_CLI_PATH;
}
std::string MakeBookPath() {
    return QUILLET_MAKE_BOOK_PATH;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder; on failure path_ stays empty
    // and the destructor removes nothing.
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened yields an empty string, which the golden checks treat as no
    // golden.
    out << in.rdbuf();
    return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int RunCommand(const std::string& commandLine, std::string* output) {
    // Only stdout is captured; stderr goes to the test's own.
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), pipe)) > 0)
        text.append(block, n);
    int status = pclose(pipe);
    if (output) *output = text;
    // The result is also -1 when the command did not exit normally, such as when it was killed by
    // a signal; the output is stored whatever the status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // Each quote ends the quoted run, adds an escaped quote and reopens the run: it's becomes
    // 'it'\''s'.
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

string16 U16(const char* utf8) {
    return Utf8ToString16(utf8);
}
std::string U8(const string16& text) {
    string8 bytes = String16ToUtf8(text);
    return std::string(bytes.CStr(), static_cast<size_t>(bytes.Length()));
}

std::string TestCaseName(const std::string& what) {
    std::string name = what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

KsRef<KsStream> MemoryStreamOf(const std::string& bytes) {
    return CreateMemoryStream(bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy,
                              KS_MODE_READ);
}

std::string ReadStreamBytes(KsStream& stream, ks_pos_t block) {
    std::string out;
    std::string buffer(block, '\0');
    for (;;) {
        ks_pos_t got = 0;
        const KsStatus status = stream.Read(buffer.data(), block, &got);
        // Bytes from a read are kept even when its status ends the loop.
        out.append(buffer, 0, got);
        if (status != KS_OK || got == 0) break;
    }
    return out;
}

std::vector<std::string> CorpusMarkupFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"fb2", "html"}) {
        std::filesystem::path dir = std::filesystem::path(CorpusDir()) / folder;
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
            std::string ext = item.path().extension().string();
            if (ext == ".fb2" || ext == ".html" || ext == ".xhtml")
                files.push_back(std::string(folder) + "/" + item.path().filename().string());
        }
    }
    // Sorting fixes an order that directory_iterator leaves unspecified; a missing folder adds
    // nothing, and extensions match case-sensitively.
    std::sort(files.begin(), files.end());
    return files;
}

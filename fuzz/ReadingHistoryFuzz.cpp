// Arbitrary bytes as the reader's history file: a text that reads must write back to a text
// that reads to the same history (written again, byte for byte the same).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/view/TnFileHist.h"
#include "shell/ReadingHistoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TnFileHist first;
    std::string problem;
    if (!ParseReadingHistory(text, first, problem)) {
        if (first.count() != 0 || problem.empty()) std::abort();
        return 0;
    }
    const std::string written = FormatReadingHistory(first);
    TnFileHist second;
    if (!ParseReadingHistory(written, second, problem)) std::abort();
    if (second.count() != first.count()) std::abort();
    if (FormatReadingHistory(second) != written) std::abort();
    return 0;
}

/*
 * Writes the reading history as UTF-8 text with one tab-separated record per line, and reads it
 * back with strict checks. The file is a header line, then for each book a "book" line, exactly
 * one "last" line and any "mark" and "high" lines, and finally "end" with the number of books.
 * Text fields are escaped so tabs and newlines never split a line. Any structural error rejects
 * the whole file, while a damaged highlight is skipped on its own. ReadingHistoryFile loads
 * through ParseReadingHistory and saves FormatReadingHistory's text into a temporary file, which
 * is then renamed over the old one.
 */
#include "shell/ReadingHistoryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/view/TnFileHist.h"

namespace {

// The first line must equal this exactly; any other text makes every existing file load as
// damaged.
constexpr std::string_view kHeader = "Quillet reading history 1";
// The kind plus file name, path, size, title, authors and series; the checksum makes a book line
// one field longer.
constexpr size_t kBookFields = 7;
// The kind, four numbers (type, shortcut, percent, timestamp) and five texts.
constexpr size_t kBookmarkFields = 10;
// The kind, id, colour, the lost flag and six texts.
constexpr size_t kHighlightFields = 10;

// The backslash is escaped too, so SplitFields can undo every escape. A tab inside a title is
// written as backslash and t, and a backslash as two backslashes.
void AppendEscaped(std::string& out, const string16& text) {
    const string8 utf8 = String16ToUtf8(text);
    for (const char c : std::string_view(utf8.CStr(), static_cast<size_t>(utf8.Length()))) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// The field order here must match the indices ParseBookmark reads.
void AppendBookmark(std::string& out, const char* kind, const TnBookmark& bookmark) {
    out += kind;
    out += '\t' + std::to_string(static_cast<int>(bookmark.type));
    out += '\t' + std::to_string(bookmark.shortcut);
    out += '\t' + std::to_string(bookmark.percent);
    out += '\t' + std::to_string(bookmark.timestamp);
    for (const string16* text : {&bookmark.startPos, &bookmark.endPos, &bookmark.posText,
                                 &bookmark.titleText, &bookmark.commentText}) {
        out += '\t';
        AppendEscaped(out, *text);
    }
    out += '\n';
}

void AppendHighlight(std::string& out, const TextHighlight& highlight) {
    out += "high\t" + std::to_string(highlight.id);
    out += '\t' + std::to_string(static_cast<int>(highlight.colour));
    out += highlight.lost ? "\t1" : "\t0";
    for (const string16* text : {&highlight.start, &highlight.end, &highlight.quote,
                                 &highlight.before, &highlight.after, &highlight.note}) {
        out += '\t';
        AppendEscaped(out, *text);
    }
    out += '\n';
}

// The fields of one line, unescaped; false on an unknown escape or a backslash at the end.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
    // Starts with one empty field, so an empty line gives one field and "a<tab><tab>b" gives
    // three, the middle one empty.
    fields.assign(1, std::string());
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
            continue;
        }
        if (c != '\\') {
            fields.back() += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == line.size()) return false;
        switch (line[i]) {
            case '\\':
                fields.back() += '\\';
                break;
            case 't':
                fields.back() += '\t';
                break;
            case 'n':
                fields.back() += '\n';
                break;
            case 'r':
                fields.back() += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// The whole text must be the number: from_chars takes no leading blank or plus sign, and "12x"
// leaves text unread and fails. The range is inclusive, so "-1" fails a minimum of 0.
template <typename Number>
bool ParseNumber(const std::string& text, Number minimum, Number maximum, Number& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end && value >= minimum && value <= maximum;
}

string16 Text16(const std::string& utf8) {
    return Utf8ToString16(utf8.data(), utf8.size());
}

bool ParseBookmark(const std::vector<std::string>& fields, TnBookmark& bookmark) {
    if (fields.size() != kBookmarkFields) return false;
    int type = 0;
    // Types 0 to 3 and percents 0 to 10000 are accepted; a negative timestamp is refused.
    if (!ParseNumber(fields[1], 0, 3, type) ||
        !ParseNumber(fields[2], 0, kMaxNumberedBookmarks, bookmark.shortcut) ||
        !ParseNumber(fields[3], 0, 10000, bookmark.percent) ||
        !ParseNumber<int64_t>(fields[4], 0, INT64_MAX, bookmark.timestamp))
        return false;
    bookmark.type = static_cast<TnBookmarkType>(type);
    bookmark.startPos = Text16(fields[5]);
    bookmark.endPos = Text16(fields[6]);
    bookmark.posText = Text16(fields[7]);
    bookmark.titleText = Text16(fields[8]);
    bookmark.commentText = Text16(fields[9]);
    return true;
}

bool ParseHighlight(const std::vector<std::string>& fields, TextHighlight& highlight) {
    if (fields.size() != kHighlightFields) return false;
    int colour = 0;
    int lost = 0;
    // An id of 0 is refused, and the colour must be below kHighlightColourCount.
    if (!ParseNumber<uint32_t>(fields[1], 1, UINT32_MAX, highlight.id) ||
        !ParseNumber(fields[2], 0, kHighlightColourCount - 1, colour) ||
        !ParseNumber(fields[3], 0, 1, lost))
        return false;
    highlight.colour = HighlightColourOf(colour);
    highlight.lost = lost != 0;
    highlight.start = Text16(fields[4]);
    highlight.end = Text16(fields[5]);
    highlight.quote = Text16(fields[6]);
    highlight.before = Text16(fields[7]);
    highlight.after = Text16(fields[8]);
    highlight.note = Text16(fields[9]);
    // Without positions and without a quote there is nothing to find it by.
    if ((highlight.start.Empty() || highlight.end.Empty()) && highlight.quote.Empty()) return false;
    CleanHighlightTexts(highlight);
    return true;
}

// The history keeps every book with highlights and the most recent books without them.
bool KeptInHistory(const TnFileHistRecord& record, int& plainBooks) {
    return !record.highlights.empty() || plainBooks++ < kMaxHistoryFileRecords;
}

}  // namespace

std::string FormatReadingHistory(const TnFileHist& history) {
    std::string out(kHeader);
    out += '\n';
    // Only kept books are counted, so the end line matches the book lines written.
    int count = 0;
    int plainBooks = 0;
    for (int i = 0; i < history.count(); ++i) {
        const TnFileHistRecord& record = *history.at(i);
        if (!KeptInHistory(record, plainBooks)) continue;
        ++count;
        out += "book\t";
        AppendEscaped(out, record.fileName);
        out += '\t';
        AppendEscaped(out, record.filePath);
        out += '\t' + std::to_string(record.fileSize);
        for (const string16* text : {&record.title, &record.authors, &record.series}) {
            out += '\t';
            AppendEscaped(out, *text);
        }
        out += '\t' + std::to_string(record.checksum);
        out += '\n';
        AppendBookmark(out, "last", record.lastPos());
        // Capping bookmarks keeps the output readable, because the parser rejects a file with more
        // than kMaxHistoryRecordBookmarks for one book.
        const size_t marks =
            std::min(record.bookmarks().size(), static_cast<size_t>(kMaxHistoryRecordBookmarks));
        for (size_t m = 0; m < marks; ++m)
            AppendBookmark(out, "mark", record.bookmarks()[m]);
        const size_t highlights =
            std::min(record.highlights.size(), static_cast<size_t>(kMaxHighlightsPerBook));
        for (size_t h = 0; h < highlights; ++h)
            AppendHighlight(out, record.highlights[h]);
    }
    out += "end\t" + std::to_string(count) + '\n';
    return out;
}

bool ParseReadingHistory(std::string_view text, TnFileHist& history, std::string& problem,
                         std::vector<std::string>* skipped) {
    // Cleared first so a failed parse leaves the caller an empty history. Records collect in
    // `parsed` and replace the history only at the end.
    history = TnFileHist();
    TnFileHist parsed;
    std::vector<std::string> fields;
    int lineNumber = 0;
    int books = 0;
    bool ended = false;
    // The record being read: its last position is still due while `needLast`.
    std::unique_ptr<TnFileHistRecord> record;
    bool needLast = false;
    auto fail = [&](const std::string& what) {
        problem = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    auto skip = [&](const std::string& what) {
        if (skipped) skipped->push_back("line " + std::to_string(lineNumber) + ": " + what);
    };
    int plainBooks = 0;
    auto flush = [&] {
        // Records beyond the bound are read (so the file is checked whole) but not kept.
        if (record && KeptInHistory(*record, plainBooks)) parsed.appendRecord(std::move(record));
        record.reset();
    };
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        // Every line must end in a newline, the end line included; text after the last newline
        // means the file stopped part way.
        if (newline == std::string_view::npos) {
            ++lineNumber;
            return fail("the file is cut off");
        }
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        ++lineNumber;
        // Any line after the end line fails, even an empty one.
        if (ended) return fail("text after the end line");
        if (lineNumber == 1) {
            if (line != kHeader) return fail("not a reading history of this version");
            continue;
        }
        // A damaged highlight is skipped on its own: the others and the books stay.
        const bool highlightLine = line.starts_with("high\t");
        if (!SplitFields(line, fields)) {
            if (!highlightLine) return fail("a bad escape");
            skip("a highlight with a bad escape skipped");
            continue;
        }
        const std::string& kind = fields[0];
        if (highlightLine) {
            // A highlight before its book's last line, or before any book, rejects the file; a
            // damaged one is only skipped.
            if (!record || needLast) return fail("a highlight outside a book");
            TextHighlight highlight;
            // Excess highlights are skipped with a note, while excess bookmarks below reject the
            // file.
            if (record->highlights.size() >= static_cast<size_t>(kMaxHighlightsPerBook))
                skip("more highlights than a book keeps: skipped");
            else if (!ParseHighlight(fields, highlight))
                skip("a damaged highlight skipped");
            else
                record->highlights.push_back(std::move(highlight));
        } else if (kind == "book") {
            if (needLast) return fail("a book without its last position");
            // The checksum field came later: a book line without it is whole.
            if (fields.size() != kBookFields && fields.size() != kBookFields + 1)
                return fail("a book line of the wrong length");
            // The previous book is finished here, before its record is replaced.
            flush();
            record = std::make_unique<TnFileHistRecord>();
            record->fileName = Text16(fields[1]);
            record->filePath = Text16(fields[2]);
            if (!ParseNumber(fields[3], 0, INT32_MAX, record->fileSize))
                return fail("a bad file size");
            record->title = Text16(fields[4]);
            record->authors = Text16(fields[5]);
            record->series = Text16(fields[6]);
            if (fields.size() > kBookFields &&
                !ParseNumber<uint32_t>(fields[7], 0, UINT32_MAX, record->checksum))
                return fail("a bad checksum");
            needLast = true;
            // Every book line counts, kept or not, because the end line states how many were
            // written.
            ++books;
        } else if (kind == "last") {
            if (!record || !needLast) return fail("a last position outside a book");
            if (!ParseBookmark(fields, record->lastPos())) return fail("a bad bookmark");
            needLast = false;
        } else if (kind == "mark") {
            if (!record || needLast) return fail("a bookmark outside a book");
            if (record->bookmarks().size() >= static_cast<size_t>(kMaxHistoryRecordBookmarks))
                return fail("too many bookmarks");
            TnBookmark bookmark;
            if (!ParseBookmark(fields, bookmark)) return fail("a bad bookmark");
            record->bookmarks().push_back(std::move(bookmark));
        } else if (kind == "end") {
            if (needLast) return fail("a book without its last position");
            int count = 0;
            if (fields.size() != 2 || !ParseNumber(fields[1], 0, INT32_MAX, count) ||
                count != books)
                return fail("the end line does not match the books read");
            // The last book is finished only here, so a file without an end line never stores it.
            flush();
            ended = true;
        } else {
            return fail("an unknown line");
        }
    }
    // An empty text never enters the loop and is reported apart from a cut-off one.
    if (lineNumber == 0) return fail("the file is empty");
    if (!ended) return fail("the file is cut off");
    history = std::move(parsed);
    return true;
}

// "/s" and "/s/" both give "/s/reading-history". An empty folder gives "", which Load reports as
// Missing and Save refuses.
std::string ReadingHistoryFile::PathIn(const std::string& stateFolder) {
    if (stateFolder.empty()) return std::string();
    std::string path = stateFolder;
    if (path.back() != '/') path += '/';
    return path + "reading-history";
}

ReadingHistoryFile::LoadStatus ReadingHistoryFile::Load(TnFileHist& history,
                                                        std::string& problem) const {
    history = TnFileHist();
    std::error_code error;
    // An existence check that fails also counts as Missing, not Damaged.
    if (path_.empty() || !std::filesystem::exists(path_, error)) return LoadStatus::Missing;
    const auto size = std::filesystem::file_size(path_, error);
    if (error) {
        problem = error.message();
        return LoadStatus::Damaged;
    }
    // The size is checked before anything is read, so an oversized file costs no memory.
    if (size > kMaxHistoryFileBytes) {
        problem = "larger than " + std::to_string(kMaxHistoryFileBytes) + " bytes";
        return LoadStatus::Damaged;
    }
    std::ifstream in(path_, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // Exactly the reported size is read; a file that shrank in between fails the read and counts
    // as Damaged.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        problem = "cannot be read";
        return LoadStatus::Damaged;
    }
    std::vector<std::string> skipped;
    const bool parsed = ParseReadingHistory(text, history, problem, &skipped);
    // Skipped highlights are only printed, and the load still counts as Loaded when the rest
    // parses.
    for (const std::string& line : skipped)
        std::fprintf(stderr, "quillet: %s: %s\n", path_.c_str(), line.c_str());
    return parsed ? LoadStatus::Loaded : LoadStatus::Damaged;
}

bool ReadingHistoryFile::Save(const TnFileHist& history, std::string& problem) const {
    if (path_.empty()) {
        problem = "no state folder";
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    if (error) {
        problem = error.message();
        return false;
    }
    const std::string text = FormatReadingHistory(history);
    // A unique name beside the file: the rename stays within one file system, and two running
    // readers never write into the same new file.
    std::string temporary = path_ + ".XXXXXX";
    // mkstemp overwrites the six X in place, so `temporary` then holds the created file's name for
    // the rename and the unlink.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        problem = "cannot make " + temporary;
        return false;
    }
    size_t written = 0;
    // write may take only part of the text, so the loop resumes after the bytes already taken. A
    // result of 0 or less stops it with the text incomplete.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // The data is flushed to disk before the rename, so the name never points at a file whose
    // contents are not yet stored.
    const bool whole = written == text.size() && fsync(fd) == 0;
    // close runs on every path. On any failure the temporary file is removed, and the existing
    // history file is left as it was.
    if (close(fd) != 0 || !whole || std::rename(temporary.c_str(), path_.c_str()) != 0) {
        problem = "cannot write " + path_;
        (void)unlink(temporary.c_str());
        return false;
    }
    return true;
}

#pragma once

#include <string>
#include <string_view>
#include <vector>

class TnFileHist;

// The reading history kept between runs: the view's TnFileHist (books, last positions, bookmarks)
// as a UTF-8 text file in the state folder.
//
// Layout, one item per line, fields separated by tabs; a tab, line feed, carriage return or
// backslash inside a field is written \t, \n, \r, \\:
//   Quillet reading history 1
//   book  <file name> <folder> <size in bytes> <title> <authors> <series> [<CRC-32>]
//   last  <bookmark fields>          exactly one, right after its book line
//   mark  <bookmark fields>          zero or more: the book's other bookmarks, in order
//   high  <highlight fields>         zero or more: the book's highlights, in reading order
//   end   <number of book lines>
// Bookmark fields: type, number (0..63), percent (0..10000), creation time (seconds since 1970),
// start position, end position, position text, title text, comment text.
// Highlight fields: id (1 or more), colour (0..3), lost (0 or 1), start position, end position,
// quote, the words before it, the words after it, note. A damaged highlight line is skipped (and
// reported) while the rest of the file is kept; so are highlights beyond a book's most.
// Books with highlights are always kept; of the others the most recent kMaxHistoryFileRecords.
// Books are in most recently used order. The end line tells a complete file from a cut one.
class ReadingHistoryFile {
public:
    enum class LoadStatus {
        Loaded,   // the history holds the file's records
        Missing,  // no file yet: an empty history
        Damaged,  // unreadable, cut or malformed: ignored, an empty history
    };

    explicit ReadingHistoryFile(std::string path) : path_(std::move(path)) {}

    // "<folder>/reading-history" in the reader's state folder; "" when the folder is unknown.
    static std::string PathIn(const std::string& stateFolder);

    const std::string& Path() const { return path_; }

    // Replaces `history` by the file's records; on any problem `history` is left empty and
    // `problem` says what was wrong.
    LoadStatus Load(TnFileHist& history, std::string& problem) const;
    // Writes the most recent records (at most kMaxHistoryFileRecords) to a new file beside the
    // old one, then renames it over the old one, so a crash leaves either the old or the new
    // file whole. The folder is made when missing. False with `problem` on failure.
    [[nodiscard]] bool Save(const TnFileHist& history, std::string& problem) const;

private:
    std::string path_;
};

// The text of the file for `history` (the records the history keeps, see above).
std::string FormatReadingHistory(const TnFileHist& history);
// Reads the text into `history` (emptied first); false with `problem` when the text is not a
// whole, well-formed history, and `history` is then empty. Highlight lines skipped are described
// in `skipped` (when given). Load writes them to stderr.
bool ParseReadingHistory(std::string_view text, TnFileHist& history, std::string& problem,
                         std::vector<std::string>* skipped = nullptr);

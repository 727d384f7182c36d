// The FB2 title-info of a plain text: author and title guessed from its first line, else the file
// name.
#include <algorithm>

#include "engine/core/CharProps.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/Fb2AuthorWriter.h"
#include "engine/text/KsTextLineWindow.h"
#include "engine/text/KsTextParser.h"
#include "engine/text/KsXMLParserCallback.h"

namespace {

// An etext header and its end mark are looked for among the first lines only.
constexpr int kMaxEtextHeaderLines = 500;

// Strips spaces and tabs from the start only, and returns the text itself when there are none.
string16 WithoutLeadingBlanks(const string16& text) {
    int32_t i = 0;
    while (i < text.Length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i ? text.Substr(i) : text;
}

}  // namespace

bool KsTextLineWindow::ParseEtextHeader(int firstLine) {
    static const string16 kStart(u"The Project Gutenberg Etext of ");
    const string16 text = WithoutLeadingBlanks(Line(firstLine).text);
    if (!text.StartsWith(kStart)) return false;
    const string16 rest = text.Substr(kStart.Length());
    const int32_t by = rest.Find(string16(u", by "));
    // by <= 0 rejects a header without ", by " and one whose title is empty.
    if (by <= 0) return false;
    title_ = rest.Substr(0, by);
    // 5 is the length of ", by "; the author is the rest of the line.
    author_ = rest.Substr(by + 5);

    // headerEnd_ is set only when a line starting with *END* lies within the first
    // kMaxEtextHeaderLines lines; it is set to the first non-blank line after that one, so
    // WriteTitleInfo removes the header together with the blank lines that follow.
    const int limit = std::min(LineCount(), kMaxEtextHeaderLines);
    for (int i = firstLine; i < limit; ++i) {
        if (!Line(i).text.StartsWith(string16(u"*END*"))) continue;
        int end = i + 1;
        while (end < limit && Line(end).IsBlank())
            ++end;
        headerEnd_ = end;
        break;
    }
    return true;
}

bool KsTextLineWindow::ParseAuthorTitleLine(int firstLine) {
    string16 text = Line(firstLine).text;
    text.Trim();
    const int32_t dot = text.Find(string16(u". "));
    // dot <= 0 rejects a line without ". " or one that starts with it. "Author Name. Book Title"
    // gives the author "Author Name" and the title "Book Title".
    if (dot <= 0) return false;
    string16 title = text.Substr(dot + 2);
    // A title that ends in punctuation is refused, so an ordinary sentence ending in a full stop
    // is not taken for an author and a title.
    if (title.Empty() || (GetCharProps(title[title.Length() - 1]) & CH_PROP_PUNCT)) return false;
    author_ = text.Substr(0, dot);
    title_ = title;
    return true;
}

void KsTextLineWindow::WriteAuthors(KsXMLParserCallback* callback) const {
    WriteFb2Authors(callback, author_);
}

void KsTextLineWindow::WriteTitleInfo(KsXMLParserCallback* callback) {
    int firstLine = 0;
    while (firstLine < LineCount() && Line(firstLine).IsBlank())
        ++firstLine;
    title_.Clear();
    author_.Clear();
    // The etext header is tried first, and the author-and-title line only when that fails.
    const bool found =
        firstLine < LineCount() && (ParseEtextHeader(firstLine) || ParseAuthorTitleLine(firstLine));
    if (!found) {
        // Falls back to the stream's file name, without its extension, as the title, with no
        // author.
        title_ = ExtractFilenameWithoutExtension(ExtractFilename(parser_->GetStreamName()));
        author_.Clear();
    }
    if (!author_.Empty()) WriteAuthors(callback);
    callback->OnBareTagOpen(u"", u"book-title");
    if (!title_.Empty()) callback->OnText(title_.CStr(), title_.Length(), 0);
    callback->OnTagClose(u"", u"book-title");
    // Runs after the title-info is written, dropping the header lines before headerEnd_, bounded
    // by the current line count.
    if (headerEnd_ > 0) RemoveLines(0, std::min(headerEnd_, LineCount()));
}

/*
 * Maps a format id to a fixed English name and stores the id and the name together in the document
 * properties. Every unlisted id, including doc_format_none, gets the same fallback name.
 */
#include "engine/load/DocFormat.h"

#include "engine/core/TnPropContainer.h"

const char* DocFormatName(int formatId) {
    switch (formatId) {
        case doc_format_fb2:
            return "FictionBook (FB2)";
        case doc_format_txt:
            return "Plain text (TXT)";
        case doc_format_rtf:
            return "Rich text (RTF)";
        case doc_format_epub:
            return "EPUB";
        case doc_format_html:
            return "HTML";
        case doc_format_txt_bookmark:
            return "TNV TXT Bookmark";
        case doc_format_chm:
            return "CHM";
        case doc_format_doc:
            return "DOC";
        case doc_format_kf8:
            return "KF8";
        case doc_format_cbz:
            return "Comic book archive (CBZ)";
        // Catches doc_format_none as well as any value outside the enum.
        default:
            return "Unknown format";
    }
}

void WriteDocFormat(TnPropContainer& properties, int formatId) {
    properties.writeInt("doc.file.format.id", formatId);
    // The name comes from the same id, so the two properties always agree.
    properties.writeText("doc.file.format", DocFormatName(formatId));
}

#pragma once

#include "engine/core/KsString.h"

class TnPropContainer;

// What a loaded document was read as; stored in "doc.file.format.id" (and, as text, in
// "doc.file.format"). PDB books keep the content kind their container reports, which is none.
enum DocFormatId : int {
    doc_format_none = 0,
    doc_format_fb2 = 1,
    doc_format_txt = 2,
    doc_format_rtf = 3,
    doc_format_epub = 4,
    doc_format_html = 5,
    doc_format_txt_bookmark = 6,
    doc_format_chm = 7,
    doc_format_doc = 8,
    doc_format_kf8 = 9,   // KF8 (AZW3) books, and the KF8 part of joint MOBI files
    doc_format_cbz = 10,  // comic book archives: a ZIP of pictures
};

// "FictionBook (FB2)", "Plain text (TXT)", ...; "Unknown format" for 0 and any other value.
const char* DocFormatName(int formatId);

// Writes "doc.file.format.id" and "doc.file.format" of the id.
void WriteDocFormat(TnPropContainer& properties, int formatId);

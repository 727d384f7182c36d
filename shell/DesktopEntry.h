#pragma once

#include <string>

// The texts by which the desktop (freedesktop.org conventions) knows the reader as a program for
// MOBI books: its desktop entry and the shared-mime-info declaration of the ".mobi" type.

// Fixed names of the association.
extern const char* const kDesktopAppName;       // "Quillet"
extern const char* const kDesktopProgId;        // "Quillet.mobi": names the MIME package file
extern const char* const kMobiTypeDescription;  // "mobi file"
extern const char* const kMobiExtension;        // ".mobi"
extern const char* const kMobiMimeType;         // "application/x-mobipocket-ebook"
extern const char* const kDesktopFileName;      // "quillet.desktop"
extern const char* const kDesktopIconName;      // "quillet": the icon theme's name

// One argument of an Exec line: quoted when it holds a character the Exec rules reserve, with
// '"', '`', '$' and '\\' escaped inside the quotes, and '%' doubled (a lone '%' starts a field
// code). The result is written through DesktopStringValue.
std::string QuoteExecArgument(const std::string& argument);

// A desktop entry string value: '\\' doubled, line breaks, tabs and returns as \n \t \r.
std::string DesktopStringValue(const std::string& text);

// The desktop entry of the program at `programPath` (absolute) with `icon` (a theme icon name or
// an absolute file path): opens one file per start ("%f"), lists the MOBI type, so the program is
// offered in "Open with" for it.
std::string DesktopEntryText(const std::string& programPath, const std::string& icon);

// The shared-mime-info package that declares the MOBI type: its description, the "*.mobi"
// pattern and the "BOOKMOBI" type/creator at byte 60 of the Palm database header.
std::string MobiMimePackageText();
// "Quillet.mobi.xml"
std::string MobiMimePackageFileName();

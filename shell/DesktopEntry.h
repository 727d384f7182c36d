#pragma once

#include <string>

// The texts by which the desktop (freedesktop.org conventions) knows the reader: its desktop
// entry, which claims every book type the reader opens, and the shared-mime-info package that
// declares the few of those types the shared database lacks.

extern const char* const kDesktopAppName;   // "Quillet"
extern const char* const kDesktopFileName;  // "quillet.desktop"
extern const char* const kDesktopIconName;  // "quillet": the icon theme's name
extern const char* const kMimePackageName;  // "quillet.xml"

// One argument of an Exec line: quoted when it holds a character the Exec rules reserve, with
// '"', '`', '$' and '\\' escaped inside the quotes, and '%' doubled (a lone '%' starts a field
// code). The result is written through DesktopStringValue.
std::string QuoteExecArgument(const std::string& argument);

// A desktop entry string value: '\\' doubled, line breaks, tabs and returns as \n \t \r.
std::string DesktopStringValue(const std::string& text);

// The desktop entry of the program at `programPath` (a name found on $PATH, or an absolute
// path) with `icon` (a theme icon name or an absolute file path): opens one file per start
// ("%f") and lists every book type, so the program is offered in "Open with" for them.
std::string DesktopEntryText(const std::string& programPath, const std::string& icon);

// The MIME types of the entry's MimeType line, ";"-separated with a final ";".
std::string DesktopMimeTypeList();

// The shared-mime-info package that declares the book types the shared database lacks.
std::string MimePackageText();

/*
 * Builds, as strings, the two texts the desktop reads: the desktop entry and the shared-mime-info
 * package. Both walk ReaderBookTypes, so the MimeType line and the declared types come from one
 * list. The Exec value is made in two layers. QuoteExecArgument applies the Exec quoting rules
 * first, then DesktopStringValue applies the string-value escapes on top, so the order of the two
 * calls matters. Nothing is written to disk here.
 */
#include "shell/DesktopEntry.h"

#include <cstring>

#include "shell/BookExtensions.h"

const char* const kDesktopAppName = "Quillet";
const char* const kDesktopFileName = "quillet.desktop";
const char* const kDesktopIconName = "quillet";
const char* const kMimePackageName = "quillet.xml";

std::string QuoteExecArgument(const std::string& argument) {
    // The reserved characters of an Exec argument; any of them (or an empty argument) needs quotes.
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = argument.empty();
    std::string body;
    for (const char c : argument) {
        // The '\0' test is needed because strchr also finds the terminator, so a NUL byte would
        // otherwise count as reserved. Since '"', '`', '$' and '\\' are all in kReserved, the
        // escapes below only ever appear inside quotes.
        if (c != '\0' && std::strchr(kReserved, c)) quote = true;
        if (c == '%') {
            body += "%%";
        } else if (c == '"' || c == '`' || c == '$' || c == '\\') {
            body += '\\';
            body += c;
        } else {
            body += c;
        }
    }
    // Examples: my book gives "my book"; 100% gives 100%% unquoted, since '%' is not reserved; an
    // empty argument gives "".
    return quote ? "\"" + body + "\"" : body;
}

std::string DesktopStringValue(const std::string& text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::string DesktopMimeTypeList() {
    std::string list;
    // Every type adds its own ';', so two types A and B give "A;B;" and no types give "".
    for (const BookFileType& type : ReaderBookTypes())
        list += type.mimeType + ";";
    return list;
}

std::string DesktopEntryText(const std::string& programPath, const std::string& icon) {
    // Example: the path a$b becomes "a\$b" after quoting and "a\\$b" in the file, because the
    // string-value rule doubles the backslash.
    const std::string program = DesktopStringValue(QuoteExecArgument(programPath));
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.4\n";
    text += std::string("Name=") + kDesktopAppName + "\n";
    text += "GenericName=E-book Reader\n";
    text += "Comment=Read e-books: MOBI, EPUB, FB2, HTML, RTF, CHM, plain text and more\n";
    text += "Exec=" + program + " %f\n";
    // TryExec is a plain path or name, not an Exec command line: no quoting.
    text += "TryExec=" + DesktopStringValue(programPath) + "\n";
    text += "Icon=" + DesktopStringValue(icon) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Office;Viewer;\n";
    text += "Keywords=ebook;e-book;book;reader;mobi;epub;fb2;\n";
    text += "MimeType=" + DesktopMimeTypeList() + "\n";
    return text;
}

std::string MimePackageText() {
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const BookFileType& type : ReaderBookTypes()) {
        // Only types with a declared comment get a block here; a type without one is still claimed
        // by the entry's MimeType line.
        if (type.declaredComment.empty()) continue;
        text += "  <mime-type type=\"" + type.mimeType + "\">\n";
        text += "    <comment>" + type.declaredComment + "</comment>\n";
        if (!type.subClassOf.empty())
            text += "    <sub-class-of type=\"" + type.subClassOf + "\"/>\n";
        if (!type.magic.empty()) {
            text += "    <magic priority=\"50\">\n";
            text += "      <match type=\"string\" value=\"" + type.magic + "\" offset=\"" +
                    std::to_string(type.magicOffset) + "\"/>\n";
            text += "    </magic>\n";
        }
        for (const std::string& pattern : type.patterns)
            text += "    <glob pattern=\"" + pattern + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}

#include "shell/DesktopEntry.h"

#include <cstring>

const char* const kDesktopAppName = "Quillet";
const char* const kDesktopProgId = "Quillet.mobi";
const char* const kMobiTypeDescription = "mobi file";
const char* const kMobiExtension = ".mobi";
const char* const kMobiMimeType = "application/x-mobipocket-ebook";
const char* const kDesktopFileName = "quillet.desktop";
const char* const kDesktopIconName = "quillet";

std::string QuoteExecArgument(const std::string& argument) {
    // The reserved characters of an Exec argument; any of them (or an empty argument) needs quotes.
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = argument.empty();
    std::string body;
    for (const char c : argument) {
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

std::string DesktopEntryText(const std::string& programPath, const std::string& icon) {
    const std::string program = DesktopStringValue(QuoteExecArgument(programPath));
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += std::string("Name=") + kDesktopAppName + "\n";
    text += "GenericName=E-book Reader\n";
    text += "Comment=Read MOBI books page by page\n";
    text += "Exec=" + program + " %f\n";
    // TryExec is a plain path, not an Exec command line: no quoting.
    text += "TryExec=" + DesktopStringValue(programPath) + "\n";
    text += "Icon=" + DesktopStringValue(icon) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Office;Viewer;\n";
    text += std::string("MimeType=") + kMobiMimeType + ";\n";
    return text;
}

std::string MobiMimePackageText() {
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += std::string("  <mime-type type=\"") + kMobiMimeType + "\">\n";
    text += std::string("    <comment>") + kMobiTypeDescription + "</comment>\n";
    text += "    <magic priority=\"60\">\n";
    text += "      <match type=\"string\" value=\"BOOKMOBI\" offset=\"60\"/>\n";
    text += "    </magic>\n";
    text += std::string("    <glob pattern=\"*") + kMobiExtension + "\"/>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

std::string MobiMimePackageFileName() {
    return std::string(kDesktopProgId) + ".xml";
}

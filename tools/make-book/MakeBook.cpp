// quillet-make-book: turns a plain UTF-8 text into a MOBI, PalmDOC or eReader book with the
// project's own PDB writer (the one the tests use), or an HTML text into an EPUB book cut into
// chapters. It made samples/alice-chapter1.mobi.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/books/EpubWriter.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// Printed by Usage for any unknown flag, a missing flag value, a bad format or compression, or a
// wrong count of file arguments.
const char kUsage[] =
    "usage: quillet-make-book [--format mobi|palmdoc|ereader|epub] "
    "[--compression none|palmdoc|zlib|huff] [--title TEXT] [--author TEXT] [--language CODE] "
    "[--html] [--cover] [--record-size N] [--trailing-entries] TEXT_FILE OUT_FILE\n"
    "  --format epub: TEXT_FILE is HTML (cut into chapters at its MOBI page breaks) when it\n"
    "  starts with '<', else plain text made HTML as --html does\n";

// Returns 1 so that main can simply `return Usage();`. Read and write failures return 2 instead.
int Usage() {
    std::fputs(kUsage, stderr);
    return 1;
}

// Escapes only &, < and >, which is enough for element text; for example, "A<B & C" becomes
// "A&lt;B &amp; C". Quotes pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Blocks separated by blank lines become paragraphs; the first block is the title, short
// one-line blocks (the author, chapter headings) are headings.
std::string TextToHtml(const std::string& text, const std::string& title) {
    std::vector<std::string> blocks;
    std::istringstream in(text);
    std::string line, block;
    // Non-empty lines join into one block with single spaces, and a blank line ends the block. A
    // trailing '\r' is dropped first, so CRLF files give the same blocks as LF files.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (!block.empty()) blocks.push_back(block);
            block.clear();
        } else {
            block += (block.empty() ? "" : " ") + line;
        }
    }
    // Keeps the last block when the text does not end with a blank line.
    if (!block.empty()) blocks.push_back(block);
    std::string html = "<html><head><title>" + Escape(title) + "</title></head><body>\n";
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string& b = blocks[i];
        // Every block holds at least one non-empty line, so b.back() exists. A heading is under 60
        // characters and does not end in . ! ? or a double quote. "Down the Rabbit-Hole" (20
        // characters) becomes h2, while "CHAPTER I." becomes p because of its '.'.
        bool heading = b.size() < 60 && std::strchr(".!?\"", b.back()) == nullptr;
        // The first block is h1 whatever its length or ending.
        const char* tag = i == 0 ? "h1" : heading ? "h2" : "p";
        html += std::string("<") + tag + ">" + Escape(b) + "</" + tag + ">\n";
    }
    return html + "</body></html>\n";
}

// libpng write callback: appends each piece of encoded output to the std::string that MakeCoverPng
// registered as the io pointer.
void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// A small plain cover: a cream page with a dark frame and two title bars.
std::string MakeCoverPng() {
    const int width = 96, height = 144;
    std::string out;
    // Declared before setjmp: a longjmp must not skip destructors.
    std::vector<png_byte> row(width * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error longjmps back here. The structs are freed and an empty string is returned, so
    // the caller gets an empty cover image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &out, WritePngBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The frame is 4 pixels wide on every edge. The bars cover rows 30–39 and 50–55, inset
            // 14 pixels from each side. A later assignment overrides an earlier one, so the bar
            // colour wins over the frame colour.
            bool frame = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            bool bar = x >= 14 && x < width - 14 && ((y >= 30 && y < 40) || (y >= 50 && y < 56));
            png_byte r = 0xF4, g = 0xEB, b = 0xD0;
            if (frame) r = 0x40, g = 0x30, b = 0x60;
            if (bar) r = 0x80, g = 0x20, b = 0x30;
            // Interleaved RGB, three bytes per pixel, matching PNG_COLOR_TYPE_RGB at bit depth 8.
            row[x * 3] = r;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Emits the most significant byte first; for example, 0x01020304 gives the bytes 01 02 03 04.
std::string BigEndian32(uint32_t v) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(v >> shift);
    return out;
}

// ok reports the input stream's state after the whole file is streamed out, so a file that cannot
// be opened sets ok to false.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in);
    return text.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Uses the same exit codes as main: 2 for a read or write failure, 0 for success.
int WriteEpub(const std::string& input, const std::string& output, std::string title,
              const std::string& author) {
    bool ok = false;
    std::string text = ReadFile(input, ok);
    if (!ok) {
        std::fprintf(stderr, "quillet-make-book: cannot read %s\n", input.c_str());
        return 2;
    }
    if (title.empty()) title = "Untitled";
    // The input counts as HTML only when its first non-whitespace character is '<'. Empty or
    // whitespace-only input goes through TextToHtml and gives an empty body.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '<') text = TextToHtml(text, title);
    // Title and author are escaped here, but the HTML body is passed through as it is.
    if (!WriteFile(output, MakeEpubFromHtml(text, Escape(title), Escape(author)))) {
        std::fprintf(stderr, "quillet-make-book: cannot write %s\n", output.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PdbBookRecipe recipe;
    std::string format = "mobi", compression, title, author, language;
    bool html = false, cover = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument and advances i so the loop skips it. Returns false when the
        // flag is the last argument, for example a trailing "--title".
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        std::string number;
        if (arg == "--format") {
            if (!value(format)) return Usage();
        } else if (arg == "--compression") {
            if (!value(compression)) return Usage();
        } else if (arg == "--title") {
            if (!value(title)) return Usage();
        } else if (arg == "--author") {
            if (!value(author)) return Usage();
        } else if (arg == "--language") {
            if (!value(language)) return Usage();
        } else if (arg == "--record-size") {
            // atoi gives 0 for non-numeric text, so "abc", "0" and negative values are rejected,
            // while "12x" is accepted as 12.
            if (!value(number) || std::atoi(number.c_str()) <= 0) return Usage();
            recipe.recordSize = static_cast<uint32_t>(std::atoi(number.c_str()));
        } else if (arg == "--html") {
            html = true;
        } else if (arg == "--cover") {
            cover = true;
        } else if (arg == "--trailing-entries") {
            recipe.extraDataFlags = 0x3;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            files.push_back(arg);
        }
    }
    // Exactly two positional arguments are required: the input text, then the output book.
    if (files.size() != 2) return Usage();
    // EPUB returns before compression and kind are checked, so --compression, --html, --cover,
    // --language, --record-size and --trailing-entries have no effect on it.
    if (format == "epub") return WriteEpub(files[0], files[1], title, author);

    if (format == "mobi")
        recipe.kind = PdbBookKind::Mobi;
    else if (format == "palmdoc")
        recipe.kind = PdbBookKind::PalmDoc;
    else if (format == "ereader")
        recipe.kind = PdbBookKind::EReader;
    else
        return Usage();
    // The default is zlib for eReader and palmdoc otherwise. zlib is allowed only for eReader and
    // huff only for MOBI; any other pairing prints the usage.
    if (compression.empty()) compression = format == "ereader" ? "zlib" : "palmdoc";
    if (compression == "none")
        recipe.compression = kWriteUncompressed;
    else if (compression == "palmdoc")
        recipe.compression = kWritePalmDoc;
    else if (compression == "zlib" && format == "ereader")
        recipe.compression = kWriteZlib;
    else if (compression == "huff" && format == "mobi")
        recipe.compression = kWriteHuffCdic;
    else
        return Usage();

    // Only the open is checked here, not the read that follows.
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "quillet-make-book: cannot read %s\n", files[0].c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (title.empty()) title = "Untitled";
    recipe.text = html ? TextToHtml(text.str(), title) : text.str();
    recipe.fullName = title;
    // The database name is the title's first 31 characters with spaces and apostrophes replaced by
    // underscores; for example, "Alice's Adventures" becomes "Alice_s_Adventures".
    recipe.databaseName = title.substr(0, 31);
    for (char& c : recipe.databaseName)
        if (c == ' ' || c == '\'') c = '_';
    // EXTH entries are pushed in the order author, language, title, with the cover entry last when
    // a cover is added.
    if (!author.empty()) recipe.exth.push_back({100, author});
    if (!language.empty()) recipe.exth.push_back({524, language});
    recipe.exth.push_back({503, title});
    // A PalmDoc book gets no cover even with --cover. The PNG can be empty if libpng failed.
    if (cover && recipe.kind != PdbBookKind::PalmDoc) {
        recipe.images.push_back(MakeCoverPng());
        recipe.imageNames.push_back("cover.png");
        recipe.exth.push_back({201, BigEndian32(0)});
    }

    std::string book = WritePdbBook(recipe);
    // The output file is opened only after the whole book is built, so an error earlier in main
    // never creates or truncates it.
    std::ofstream out(files[1], std::ios::binary);
    out.write(book.data(), static_cast<std::streamsize>(book.size()));
    if (!out) {
        std::fprintf(stderr, "quillet-make-book: cannot write %s\n", files[1].c_str());
        return 2;
    }
    return 0;
}

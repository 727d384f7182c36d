#include "tools/png/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// zlib's level for screens: 1 to 3 cost about the same size on pages of text; 6 (the default)
// takes three times as long.
constexpr int kScreenCompressionLevel = 2;

// Rows of 8-bit samples, top row first, one after the other.
struct PngRows {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_GRAY;
    int samplesPerPixel = 1;
    int compressionLevel = -1;  // -1: zlib's default
    const png_byte* bytes = nullptr;
};

// Writes the rows to an open file. Only plain values live in this frame, since libpng reports
// errors by jumping back into it (a string here could be clobbered).
bool WriteRows(FILE* file, const PngRows& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        if (rows.compressionLevel >= 0) png_set_compression_level(png, rows.compressionLevel);
        png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 8,
                     rows.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const size_t rowBytes = size_t(rows.width) * size_t(rows.samplesPerPixel);
        for (int y = 0; y < rows.height; ++y)
            png_write_row(png, const_cast<png_bytep>(rows.bytes + size_t(y) * rowBytes));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

bool WritePngFile(const std::string& path, const PngRows& rows, std::string& error) {
    if (rows.width <= 0 || rows.height <= 0) {
        error = "nothing to write";
        return false;
    }
    const bool toStdout = path == "-";
    errno = 0;
    FILE* file = toStdout ? stdout : std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno ? errno : EIO);
        return false;
    }
    bool ok = WriteRows(file, rows);
    if ((toStdout ? std::fflush(file) : std::fclose(file)) != 0) ok = false;
    if (!ok) error = errno ? std::strerror(errno) : "cannot be written";
    return ok;
}

}  // namespace

bool WriteGrayPng(const std::string& path, const KsGlyphBitmap& bitmap, std::string& error) {
    PngRows rows;
    rows.width = bitmap.GetWidth();
    rows.height = bitmap.GetHeight();
    rows.bytes = rows.height > 0 ? bitmap.Row(0) : nullptr;
    return WritePngFile(path, rows, error);
}

bool WriteRgbaPng(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels, std::string& error) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        error = "nothing to write";
        return false;
    }
    // Rows in PNG byte order; alpha is the opposite of the engine's transparency.
    std::vector<png_byte> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t pixel = pixels[i];
        bytes[i * 4] = png_byte(pixel >> 16);
        bytes[i * 4 + 1] = png_byte(pixel >> 8);
        bytes[i * 4 + 2] = png_byte(pixel);
        bytes[i * 4 + 3] = png_byte(0xFF - (pixel >> 24));
    }
    PngRows rows;
    rows.width = width;
    rows.height = height;
    rows.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rows.samplesPerPixel = 4;
    rows.bytes = bytes.data();
    return WritePngFile(path, rows, error);
}

std::vector<uint32_t> DrawBufPixels(const KsDrawBuf& buffer) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(buffer.GetWidth()) * size_t(buffer.GetHeight()));
    for (int y = 0; y < buffer.GetHeight(); ++y)
        for (int x = 0; x < buffer.GetWidth(); ++x)
            pixels.push_back(buffer.GetPixel(x, y) & 0xFFFFFF);
    return pixels;
}

bool WriteDrawBufPng(const std::string& path, const KsDrawBuf& buffer, std::string& error) {
    // Opaque RGB, compressed for speed rather than size: a screen of text is written in a third
    // of the time for a file about a tenth larger.
    std::vector<png_byte> bytes;
    bytes.reserve(size_t(buffer.GetWidth()) * size_t(buffer.GetHeight()) * 3);
    for (int y = 0; y < buffer.GetHeight(); ++y)
        for (int x = 0; x < buffer.GetWidth(); ++x) {
            const uint32_t pixel = buffer.GetPixel(x, y);
            bytes.push_back(png_byte(pixel >> 16));
            bytes.push_back(png_byte(pixel >> 8));
            bytes.push_back(png_byte(pixel));
        }
    PngRows rows;
    rows.width = buffer.GetWidth();
    rows.height = buffer.GetHeight();
    rows.colorType = PNG_COLOR_TYPE_RGB;
    rows.samplesPerPixel = 3;
    rows.compressionLevel = kScreenCompressionLevel;
    rows.bytes = bytes.data();
    return WritePngFile(path, rows, error);
}

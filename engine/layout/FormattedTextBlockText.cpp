/*
 * Copies a formatted text's items and lines into an ldomBlockText, replacing whatever it held.
 * Each source item gives one item in the same order, so a word's srcIndex still names its item
 * after the copy. Each line gives its position, its height and the extent of each of its words.
 */
#include "engine/layout/FormattedTextBlockText.h"

void FillBlockText(const FormattedText& text, ldomBlockText& blockText) {
    blockText.items.clear();
    blockText.lines.clear();
    blockText.items.reserve(size_t(text.GetSourceCount()));
    for (int i = 0; i < text.GetSourceCount(); ++i) {
        const SourceLine& source = text.GetSource(i);
        ldomBlockTextItem item;
        item.node = source.node;
        item.offsetInNode = int(source.offset);
        item.isImage = source.isImage();
        // Image items and items without text keep an empty text.
        if (!item.isImage && source.text) item.text = string16(source.text, source.length);
        item.font = source.font;
        item.letterSpacing = source.letterSpacing;
        blockText.items.push_back(std::move(item));
    }
    blockText.lines.reserve(size_t(text.GetLineCount()));
    for (int i = 0; i < text.GetLineCount(); ++i) {
        const FormattedLine& source = text.GetLine(i);
        ldomBlockTextLine line;
        line.x = source.x;
        line.y = source.y;
        line.height = source.height;
        line.words.reserve(source.words.size());
        // A FormattedWord of an image keeps the image height in its offset, so image words get
        // offset 0 and length 1 and count as a single position.
        for (const FormattedWord& word : source.words)
            line.words.push_back({int(word.srcIndex), word.x, word.width,
                                  word.isImage() ? 0 : int(word.offset),
                                  word.isImage() ? 1 : int(word.length)});
        blockText.lines.push_back(std::move(line));
    }
}

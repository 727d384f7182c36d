/*
 * Loads a book into a reader view, from bytes or from a file, lays it out with RenderDocument and
 * returns the view, pages and page-splitter lines in a LaidOutBook. A failed load or layout is
 * recorded as a non-fatal test failure and yields null. DocumentWords and PageWords turn the
 * document tree and the laid-out pages into word lists through SplitWords, and ElementAt walks to
 * an element by child indexes.
 */
#include "tests/support/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include "engine/core/StringConvert.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/layout/DocumentRender.h"
#include "engine/layout/LayoutDump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

std::unique_ptr<LaidOutBook> LayOut(KsRef<KsDocView> view, int width, int height, int fontSize) {
    auto book = std::make_unique<LaidOutBook>();
    book->view = view;
    book->width = width;
    book->height = height;
    view->updateLayoutParams(width, height);
    KsRenderParams params;
    params.width = width;
    params.height = height;
    params.font = view->getMainFont();
    // A positive fontSize swaps in a font of that size with the main font's family and typeface,
    // weight 400, not italic; 0 or less keeps the view's main font.
    if (params.font && fontSize > 0)
        params.font = GetFontManager()->GetFont(fontSize, 400, false, params.font->getFontFamily(),
                                                params.font->getTypeFace());
    params.showCover = view->getShowCover();
    params.coverPageHeight = height;
    params.settings = view->getSettings();
    // RenderDocument fills the book's pages and lines in place; on failure the partly filled book
    // is dropped.
    if (!RenderDocument(*view->getDocument(), book->pages, params, &book->lines)) {
        ADD_FAILURE() << "nothing laid out (no fonts?)";
        return nullptr;
    }
    return book;
}

// Blocks are apart from what surrounds them; inline content (by render method, or by display
// inside blocks laid out as text) runs on.
void CollectWords(const ldomNode* node, string16& text, int depth) {
    // The depth cap ends the recursion past 2000 levels, and deeper content is left out.
    if (!node || depth > 2000) return;
    if (node->isText()) {
        text.Append(node->text());
        return;
    }
    const RenderMethod method = node->renderMethod();
    if (method == RenderMethod::Invisible) return;
    const CssDisplay display = node->getDocument()->nodeDisplay(node);
    // A line break ends a paragraph too.
    const bool block = (method != RenderMethod::Inline && method != RenderMethod::RunIn &&
                        display != CssDisplay::Inline && display != CssDisplay::RunIn) ||
                       node->nameId() == el_br;
    // An element is inline when either its render method or its display is inline or run-in, so
    // adjacent inline runs join ("<b>wo</b>rd" gives "word"), while blocks and line breaks get a
    // space on each side.
    if (block) text.Append(' ');
    for (int i = 0; i < node->childCount(); ++i)
        CollectWords(node->childAt(i), text, depth + 1);
    if (block) text.Append(' ');
}

}  // namespace

std::unique_ptr<LaidOutBook> LayOutBook(const std::string& bytes, int width, int height,
                                        int fontSize) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    if (!view->openStream(MemoryStreamOf(bytes)) || !view->getDocument()) {
        ADD_FAILURE() << "the book does not load";
        return nullptr;
    }
    return LayOut(view, width, height, fontSize);
}

std::unique_ptr<LaidOutBook> LayOutBookFile(const std::string& path, int width, int height,
                                            int fontSize) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->LoadDocument(U16(path.c_str()));
    if (!view->getDocument()) {
        ADD_FAILURE() << path << " does not load";
        return nullptr;
    }
    return LayOut(view, width, height, fontSize);
}

std::vector<std::string> DocumentWords(ldomDocument& document) {
    string16 text;
    CollectWords(document.getRootNode(), text, 0);
    return SplitWords(String16ToUtf8(text).CStr());
}

std::vector<std::string> PageWords(ldomDocument& document, const KsPageList& pages) {
    string16 text;
    // Page texts are appended with nothing between them, so a word break at a page end comes from
    // the page text itself.
    for (const string16& page : PageTexts(document, pages))
        text.Append(page);
    return SplitWords(String16ToUtf8(text).CStr());
}

ldomNode* ElementAt(ldomDocument& document, const std::string& path) {
    ldomNode* node = document.getRootNode();
    size_t at = 0;
    // For "0/1/0": the root's first element child, then its second element child, then that one's
    // first; text children are not counted. An index past the last element gives null, an empty
    // path gives the root, and a segment that is not a number makes std::stoi throw.
    while (node && at < path.size()) {
        const size_t slash = path.find('/', at);
        const int index = std::stoi(path.substr(at, slash - at));
        ldomNode* next = nullptr;
        for (int i = 0, n = 0; i < node->childCount(); ++i) {
            ldomNode* child = node->childAt(i);
            if (child && child->isElement() && n++ == index) {
                next = child;
                break;
            }
        }
        node = next;
        at = slash == std::string::npos ? path.size() : slash + 1;
    }
    return node;
}

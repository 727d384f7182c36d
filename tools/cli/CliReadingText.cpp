/*
 * Flattens a document's tree into plain text in reading order. ReadingOrderText walks the root's
 * children depth-first with a ReadingText visitor. For each element it decides whether the element
 * is hidden or starts a block: from the element's render method when the document has cached
 * styles, otherwise from fixed name lists. Text nodes feed append, which collapses blanks into one
 * pending space inside the current paragraph. Block boundaries call endParagraph, which moves the
 * paragraph into the output. finish flushes the last paragraph and hands the output over.
 */
#include "tools/cli/CliReadingText.h"

#include <cstring>

#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"

namespace {

// Elements that hold no reading text, and those that start a block, when there are no styles.
const char* const kHiddenNames[] = {"head", "description", "binary", "style", "script"};
const char* const kBlockNames[] = {
    "p",        "div",        "h1",          "h2",         "h3", "h4",     "h5",
    "h6",       "li",         "ul",          "ol",         "dl", "dt",     "dd",
    "title",    "subtitle",   "section",     "body",       "v",  "stanza", "poem",
    "epigraph", "cite",       "text-author", "table",      "tr", "td",     "th",
    "pre",      "blockquote", "annotation",  "empty-line", "hr", "caption"};

bool NameIn(const ldomNode& node, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (node.isNodeName(names[i])) return true;
    return false;
}

class ReadingText {
public:
    explicit ReadingText(bool styled) : styled_(styled) {}

    // preformatted is passed down the tree, so everything under a pre element keeps its line
    // breaks.
    void visit(const ldomNode& node, bool preformatted) {
        if (node.isText()) {
            append(String16ToUtf8(node.text()).CStr(), preformatted);
            return;
        }
        bool hidden = false;
        bool block = false;
        if (styled_) {
            const RenderMethod method = node.renderMethod();
            hidden = method == RenderMethod::Invisible;
            // Hidden elements return before block matters, so in practice every visible render
            // method other than Inline and RunIn starts a block.
            block = method != RenderMethod::Inline && method != RenderMethod::RunIn;
        } else {
            hidden = NameIn(node, kHiddenNames, std::size(kHiddenNames));
            block = NameIn(node, kBlockNames, std::size(kBlockNames));
        }
        if (hidden) return;
        // A br adds a kept line break even outside pre text, and its children are not visited.
        if (node.isNodeName("br")) {
            append("\n", true);
            return;
        }
        preformatted = preformatted || node.isNodeName("pre");
        // Ending the paragraph both before and after a block keeps its text from merging with the
        // inline text around it; an empty paragraph adds nothing.
        if (block) endParagraph();
        for (int i = 0; i < node.childCount(); ++i)
            if (const ldomNode* child = node.childAt(i)) visit(*child, preformatted);
        if (block) endParagraph();
    }

    std::string finish() {
        endParagraph();
        return std::move(out_);
    }

private:
    void append(const std::string& text, bool preformatted) {
        for (char c : text) {
            // A newline counts as a blank only outside preformatted text.
            const bool blank = c == ' ' || c == '\t' || c == '\r' || (c == '\n' && !preformatted);
            if (blank) {
                // Blanks at the start of a paragraph set no pending space, so leading whitespace
                // is dropped. Example: "  a \n b" outside pre gives "a b".
                pendingSpace_ = !paragraph_.empty();
                continue;
            }
            if (c == '\n') {
                paragraph_ += '\n';
                pendingSpace_ = false;
                continue;
            }
            // No space goes after a kept line break, so a preformatted line keeps its own
            // indentation.
            if (pendingSpace_ && !paragraph_.empty() && paragraph_.back() != '\n')
                paragraph_ += ' ';
            pendingSpace_ = false;
            paragraph_ += c;
        }
    }

    void endParagraph() {
        // Trailing kept line breaks, from a br or the end of a pre, are trimmed so paragraphs end
        // on text.
        while (!paragraph_.empty() && paragraph_.back() == '\n')
            paragraph_.pop_back();
        pendingSpace_ = false;
        if (paragraph_.empty()) return;
        // The output already ends in "\n", so this adds the blank line between paragraphs: "A"
        // then "B" gives "A\n\nB\n".
        if (!out_.empty()) out_ += "\n";
        out_ += paragraph_;
        out_ += "\n";
        paragraph_.clear();
    }

    bool styled_;
    bool pendingSpace_ = false;
    std::string paragraph_;
    std::string out_;
};

}  // namespace

std::string ReadingOrderText(ldomDocument& document) {
    ldomNode* root = document.getRootNode();
    if (!root) return "";
    // Cached styles mean render methods were computed; with none, the name lists decide.
    ReadingText text(document.cachedStyleCount() > 0);
    // The root holds the document element; its own render method says nothing.
    for (int i = 0; i < root->childCount(); ++i)
        if (const ldomNode* child = root->childAt(i)) text.visit(*child, false);
    return text.finish();
}

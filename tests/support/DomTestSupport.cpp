/*
 * Builds and inspects ldomDocument trees for tests. AppendMarkup scans a small tag syntax by hand,
 * keeping a stack of open elements, and inserts text, elements and attributes straight into the
 * tree. DumpNode and DumpChildren recurse to write a tree back as markup, while ParseMarkupText
 * runs the real import over a memory stream. TreeText, ChildrenTreeText, DocumentBlockText and
 * BlockSeparatedText flatten a tree into comparable text, either walking document order with
 * ldomPathPosition or recursing.
 */
#include "tests/support/DomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/dom/ldomTreeDump.h"
#include "engine/load/KsDocumentImport.h"
#include "engine/streams/KsMemoryStream.h"
#include "tests/support/TestSupport.h"

std::unique_ptr<ldomDocument> MakeTestDocument() {
    auto document = std::make_unique<ldomDocument>();
    // The name tables are loaded first, so that name lookups made on the new document can find the
    // built-in names.
    loadBuiltinNameTables(*document);
    return document;
}

namespace {

// A name stops at NUL, space, tab, newline, '>', '/' or '='.
bool IsNameChar(char c) {
    return c && c != ' ' && c != '>' && c != '/' && c != '=' && c != '\t' && c != '\n';
}

// Text before the first colon is looked up as a namespace. "xlink:href" gives the index of "xlink"
// and the local name "href". A name without a colon, or one starting with a colon, keeps namespace
// 0 and the whole text.
void SplitPrefix(ldomDocument& doc, const std::string& qualified, uint16_t& ns,
                 std::string& local) {
    size_t colon = qualified.find(':');
    ns = 0;
    local = qualified;
    if (colon != std::string::npos && colon > 0) {
        ns = doc.getNsNameIndex(qualified.substr(0, colon).c_str());
        local = qualified.substr(colon + 1);
    }
}

}  // namespace

ldomNode* AppendMarkup(ldomNode* parent, const std::string& markup, PersistNodes persist) {
    ldomDocument* doc = parent->getDocument();
    // The stack starts with `parent`, which is never popped. A close tag pops whatever is on top,
    // without checking its name.
    std::vector<ldomNode*> open{parent};
    ldomNode* first = nullptr;
    size_t i = 0;
    // Records a non-fatal test failure and returns null for the caller to return. Nodes already
    // inserted stay in the tree.
    auto fail = [&markup](const char* why) {
        ADD_FAILURE() << "bad test markup (" << why << "): " << markup;
        return nullptr;
    };
    while (i < markup.size()) {
        // Text runs up to the next '<' and is inserted as it stands.
        if (markup[i] != '<') {
            size_t end = markup.find('<', i);
            if (end == std::string::npos) end = markup.size();
            ldomNode* text = open.back()->insertText(string8(markup.substr(i, end - i).c_str()));
            if (!first) first = text;
            i = end;
            continue;
        }
        if (markup.compare(i, 2, "</") == 0) {
            size_t end = markup.find('>', i);
            // A size below 2 means only `parent` is left, so this close tag matches nothing.
            if (end == std::string::npos || open.size() < 2) return fail("close");
            if (persist == PersistNodes::Yes) open.back()->persist();
            open.pop_back();
            i = end + 1;
            continue;
        }
        ++i;
        size_t start = i;
        // The tag name runs up to the first character that cannot be part of a name.
        while (i < markup.size() && IsNameChar(markup[i]))
            ++i;
        uint16_t ns;
        std::string local;
        SplitPrefix(*doc, markup.substr(start, i - start), ns, local);
        ldomNode* element =
            open.back()->insertElement(-1, ns, doc->getElementNameIndex(local.c_str()));
        if (!first) first = element;
        for (;;) {
            // Only spaces and newlines are skipped between attributes.
            while (i < markup.size() && (markup[i] == ' ' || markup[i] == '\n'))
                ++i;
            if (i >= markup.size()) return fail("unterminated tag");
            // '>' pushes the element so that the nodes that follow become its children; "/>"
            // closes it at once without pushing it.
            if (markup[i] == '>') {
                ++i;
                open.push_back(element);
                break;
            }
            if (markup.compare(i, 2, "/>") == 0) {
                i += 2;
                if (persist == PersistNodes::Yes) element->persist();
                break;
            }
            size_t nameStart = i;
            while (i < markup.size() && IsNameChar(markup[i]))
                ++i;
            std::string attrName = markup.substr(nameStart, i - nameStart);
            if (attrName.empty() || i >= markup.size() || markup[i] != '=')
                return fail("attribute");
            ++i;
            // The quote must come right after '='. The value runs to the next instance of the same
            // quote character.
            char quote = markup[i];
            size_t valueEnd = markup.find(quote, i + 1);
            if ((quote != '"' && quote != '\'') || valueEnd == std::string::npos)
                return fail("attribute value");
            std::string value = markup.substr(i + 1, valueEnd - i - 1);
            i = valueEnd + 1;
            uint16_t attrNs;
            std::string attrLocal;
            SplitPrefix(*doc, attrName, attrNs, attrLocal);
            element->setAttributeValue(attrNs, doc->getAttrNameIndex(attrLocal.c_str()),
                                       Utf8ToString16(value.c_str()));
        }
    }
    // Every element opened by the markup must have been closed by its end.
    if (open.size() != 1) return fail("unclosed element");
    return first;
}

// Attributes are written in stored order and their values are not escaped.
std::string DumpNode(const ldomNode* node) {
    if (!node) return "(null)";
    if (node->isText()) {
        string8 text = node->text8();
        return std::string(text.CStr(), size_t(text.Length()));
    }
    ldomDocument* doc = node->getDocument();
    std::string out = "<";
    auto qualified = [doc](uint16_t ns, const string16& name) {
        std::string result;
        if (ns) result = String16ToUtf8(doc->getNsName(ns)).CStr() + std::string(":");
        return result + String16ToUtf8(name).CStr();
    };
    std::string name = qualified(node->nsId(), node->name());
    out += name;
    for (int i = 0; i < node->attrCount(); ++i) {
        ldomAttribute attr = node->attrAt(i);
        out += " " + qualified(attr.nsId, doc->getAttrName(attr.id)) + "=\"" +
               String16ToUtf8(doc->getAttrValue(attr.valueIndex)).CStr() + "\"";
    }
    // An element without children always takes the self-closing form, so "<p></p>" dumps as
    // "<p/>".
    if (node->childCount() == 0) return out + "/>";
    return out + ">" + DumpChildren(node) + "</" + name + ">";
}

std::string DumpChildren(const ldomNode* node) {
    std::string out;
    for (int i = 0; i < node->childCount(); ++i)
        out += DumpNode(node->childAt(i));
    return out;
}

std::unique_ptr<ldomDocument> ParseMarkupText(const std::string& text, KsPartParser format) {
    auto document = MakeTestDocument();
    KsDocumentImport import(*document);
    KsBookPart part;
    // The text's bytes are copied into the stream.
    part.stream = CreateMemoryStream(text.data(), text.size(), MemoryCopy::Copy, KS_MODE_READ);
    part.parser = format;
    const KsImportStatus status = import.import(part);
    import.finish();
    // EXPECT rather than ASSERT, so the document is still returned after a rejection.
    EXPECT_NE(status, KsImportStatus::Rejected)
        << "not accepted as markup: " << text.substr(0, 200);
    return document;
}

std::string TreeText(const ldomNode* node) {
    string8 text = DumpTree(node);
    return std::string(text.CStr(), size_t(text.Length()));
}

// Walks in document order and uses the first element of that name. With none, the test fails and
// the result is empty.
std::string ChildrenTreeText(ldomDocument& document, const char* elementName) {
    ldomPathPosition cursor(ldomPosition(document.getRootNode(), -1));
    while (cursor.nextNode()) {
        ldomNode* node = cursor.getNode();
        if (!node->isNodeName(elementName)) continue;
        std::string out;
        for (int i = 0; i < node->childCount(); ++i)
            out += TreeText(node->childAt(i));
        return out;
    }
    ADD_FAILURE() << "no element " << elementName;
    return std::string();
}

std::string DocumentBlockText(ldomDocument& document, HiddenText hidden) {
    std::string text;
    // When the name table lacks "hidden", the id is 0 and SkipStyled acts as Skip.
    const uint16_t hiddenId = document.findAttrNameIndex(u"hidden");
    ldomPathPosition cursor(ldomPosition(document.getRootNode(), -1));
    for (bool more = cursor.nextNode(); more;) {
        const ldomNode* node = cursor.getNode();
        if (node->isText()) {
            text += U8(node->text());
            more = cursor.nextNode();
            continue;
        }
        const CssDisplay display = document.nodeDisplay(node);
        const bool markedHidden = hidden == HiddenText::SkipStyled && hiddenId != 0 &&
                                  node->hasAttr(kAnyNamespace, hiddenId);
        // Hidden subtrees are skipped whole unless hidden is Keep or, under SkipStyled, the
        // element carries the hidden attribute.
        if (hidden != HiddenText::Keep && display == CssDisplay::None && !markedHidden) {
            more = cursor.nextAfterSubtree();
            continue;
        }
        // The newline is added on entering a block, before its content; display Inherit counts as
        // inline.
        if ((display != CssDisplay::Inline && display != CssDisplay::Inherit) ||
            node->isNodeName("br"))
            text += "\n";
        more = cursor.nextNode();
    }
    return text;
}

namespace {

bool IsInlineElement(const ldomNode* node) {
    // Elements are taken as inline by name alone, whatever their style.
    for (const char* name :
         {"a", "b", "i", "u", "strikethrough", "strong", "emphasis", "sub", "sup", "img", "span"})
        if (node->isNodeName(name)) return true;
    return false;
}

void AppendBlockSeparatedText(const ldomNode* node, std::string& out) {
    if (node->isText()) {
        const string8 text = node->text8();
        out.append(text.CStr(), size_t(text.Length()));
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        AppendBlockSeparatedText(node->childAt(i), out);
    // The space follows the children. A div holding two paragraphs "a" and "b" gives "a b  ": one
    // space after each paragraph and one after the div.
    if (!IsInlineElement(node)) out += ' ';
}

}  // namespace

std::string BlockSeparatedText(const ldomNode* node) {
    std::string text;
    // A null node yields the empty string.
    if (node) AppendBlockSeparatedText(node, text);
    return text;
}

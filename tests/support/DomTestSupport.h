#pragma once

#include <memory>
#include <string>

#include "engine/books/KsBookPart.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/KsDocumentImport.h"

// A fresh document with the built-in element, attribute and namespace tables.
std::unique_ptr<ldomDocument> MakeTestDocument();

enum class PersistNodes { Yes, No };

// Appends the nodes of a small markup text under `parent`:
//   <name attr="value" other='v'>text<child/></name>
// Prefixes ("ns:name") name namespaces; entities are not decoded. Elements are persisted when
// closed unless asked otherwise. Returns the first node added, or null (with a test failure) on
// malformed markup.
ldomNode* AppendMarkup(ldomNode* parent, const std::string& markup,
                       PersistNodes persist = PersistNodes::Yes);

// The subtree as markup: elements with their attributes in order, text as it is.
std::string DumpNode(const ldomNode* node);
// The children of a node, dumped one after the other.
std::string DumpChildren(const ldomNode* node);

// Parses a markup text (the bytes of a file named "test.html" or "test.xml") into a new
// document; fails the test when the format check refuses it.
std::unique_ptr<ldomDocument> ParseMarkupText(const std::string& text, KsPartParser format);
// The indented tree text of the node and its subtree (see DumpTree), or of the children of
// the document's first element of that name.
std::string TreeText(const ldomNode* node);
std::string ChildrenTreeText(ldomDocument& document, const char* elementName);

// The text of a document's tree, a line break at every block and line break element. Without
// computed styles, elements the name tables do not know (such as MOBI's "font") are taken as
// inline, as HTML has them. HiddenText::Skip leaves out elements whose display is none (with
// computed styles: what the book's stylesheets hide); SkipStyled keeps those of them that carry
// the hidden attribute (reference texts made by other tools hold EPUB 3 page lists so marked).
enum class HiddenText { Keep, Skip, SkipStyled };
std::string DocumentBlockText(ldomDocument& document, HiddenText hidden = HiddenText::Keep);

// The view's one import path over a scratch document: the parser a book container asks to read
// its own files (package, contents; BookFileParser) in tests of the containers.
struct ScratchImport {
    std::unique_ptr<ldomDocument> document = MakeTestDocument();
    KsDocumentImport import{*document};
};

// The texts below a node as a reader sees its words: a space after every block element, so that
// paragraphs and cells do not run together; inline elements (emphasis, links, spans, pictures)
// add none.
std::string BlockSeparatedText(const ldomNode* node);

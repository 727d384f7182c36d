/*
 * Builds the document tree from parser callbacks using a stack of frames, one for each open
 * element. The root's frame is pushed by OnStart, OnTagOpen pushes a frame, OnTagBody computes
 * style and text handling, and OnTagClose pops frames up to the one with the matching name. As
 * each frame closes, its element gets any linked stylesheet, a table-of-contents entry if it is a
 * section, its render method, and is persisted. Elements nested past kMaxElementDepth are not
 * created: their content stays in the current element, and a count of their closes per name makes
 * the matching closes do nothing. finish closes whatever is left and styles the root again.
 */
#include "engine/dom/ldomDocumentWriter.h"

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPosition.h"
#include "engine/dom/ldomWriterStyles.h"
#include "engine/dom/ldomWriterText.h"
#include "engine/dom/ldomXRange.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/KsFileFormatParser.h"

namespace {

// Longest table-of-contents title taken from a section's title.
constexpr int kMaxTocTitleLength = 1024;

}  // namespace

// Covers block, list-item and every table display lying between Table and TableCaption in the
// enum's order. Blank text before the first child of such an element is dropped.
bool IsBlockDisplayForText(CssDisplay display) {
    return display == CssDisplay::Block || display == CssDisplay::ListItem ||
           (display >= CssDisplay::Table && display <= CssDisplay::TableCaption);
}

ldomDocumentWriter::ldomDocumentWriter(ldomDocument* document, WriterHeaderOnly headerOnly,
                                       ldomWriterStyles* styles)
    : document_(document), styles_(styles), headerOnly_(headerOnly == WriterHeaderOnly::Yes) {
    // Name ids are looked up once, so the per-element checks compare numbers.
    sectionId_ = document_->getElementNameIndex("section");
    bodyId_ = document_->getElementNameIndex("body");
    titleId_ = document_->getElementNameIndex("title");
    styleSheetAttrId_ = document_->getAttrNameIndex("StyleSheet");
    linkId_ = document_->getElementNameIndex("link");
    headId_ = document_->getElementNameIndex("head");
    ldomNode* root = document_->getRootNode();
    // The root gets its style and Block render method before any content arrives.
    if (styles_ && root) {
        styles_->initNodeStyle(root);
        root->setRenderMethod(RenderMethod::Block);
    }
}

// A writer that was not finished leaves its open elements as they are.
ldomDocumentWriter::~ldomDocumentWriter() = default;

void ldomDocumentWriter::finish() {
    // Repeated calls do nothing.
    if (finished_) return;
    finished_ = true;
    closeAllFrames();
    if (styles_) {
        // Pops the level pushed when the first non-fragment stylesheet closed.
        if (fb2StyleSheetPushed_) styles_->popStyleSheet();
        fb2StyleSheetPushed_ = false;
        if (ldomNode* root = document_->getRootNode()) styles_->initNodeStyle(root);
        // Every element got its render method as its frame closed, children first (the root's
        // frame last): the whole tree is done.
    }
    if (flattenedOpens_)
        LogWarn("%llu elements nested deeper than %d levels were not created",
                static_cast<unsigned long long>(flattenedOpens_), kMaxElementDepth);
    document_->logMemoryUsage();
}

ldomNode* ldomDocumentWriter::currentElement() const {
    ldomWriterFrame* frame = currentFrame();
    // With no frames open, the root is the current element.
    return frame ? frame->element : document_->getRootNode();
}

uint16_t ldomDocumentWriter::currentElementId() const {
    ldomNode* element = currentElement();
    return element ? element->nameId() : 0;
}

uint16_t ldomDocumentWriter::elementId(const unit16* tagName) {
    return document_->getElementNameIndex(string16(tagName ? tagName : u""));
}

void ldomDocumentWriter::updateFlags() {
    ldomWriterFrame* frame = currentFrame();
    // Recomputed after every open and close, so flags_ always follows the innermost frame.
    flags_ = frame && frame->preformatted ? TXT_PREFORMATTED : 0;
}

void ldomDocumentWriter::OnStart(KsFileFormatParser* parser) {
    parser_ = parser;
    // In header-only mode, closing the "description" element stops the parser.
    stopTagId_ = headerOnly_ ? document_->getElementNameIndex("description") : -2;
    ldomNode* root = document_->getRootNode();
    if (!root) return;
    auto frame = std::make_unique<ldomWriterFrame>();
    // The parent is whatever frame is current, which is null when the stack is empty.
    frame->parent = currentFrame();
    frame->element = root;
    frame->props = document_->getElementTypePtr(root->nameId());
    frame->allowText = frame->props && frame->props->allowText;
    frames_.push_back(std::move(frame));
}

void ldomDocumentWriter::OnStop() {
    closeAllFrames();
}

ldomNode* ldomDocumentWriter::openElement(const unit16* nsPrefix, uint16_t nameId) {
    openSkipped_ = false;
    ldomWriterFrame* parent = currentFrame();
    ldomNode* parentElement = parent ? parent->element : document_->getRootNode();
    ldomNode* element = nullptr;
    if (depth_ < kMaxElementDepth && parentElement) {
        const uint16_t nsId =
            nsPrefix && *nsPrefix ? document_->getNsNameIndex(string16(nsPrefix)) : 0;
        // The new element is appended as the parent's last child.
        element = parentElement->insertElement(-1, nsId, nameId);
    }
    // On this path, openSkipped_ makes the following OnAttribute and OnTagBody ignore the skipped
    // element. flattenedCloses_ lets its close be swallowed.
    if (!element) {
        // Too deep (or no room left): the content stays in the current element and the
        // element's close must not close anything.
        if (!flattenedOpens_ && depth_ >= kMaxElementDepth)
            LogWarn("Elements nested deeper than %d levels: deeper elements are not created",
                    kMaxElementDepth);
        ++flattenedOpens_;
        ++flattenedCloses_[nameId];
        openSkipped_ = true;
        return nullptr;
    }
    auto frame = std::make_unique<ldomWriterFrame>();
    frame->parent = parent;
    frame->element = element;
    frame->props = document_->getElementTypePtr(nameId);
    // An element type without properties allows text unless it has no parent frame.
    frame->allowText = frame->props ? frame->props->allowText : parent != nullptr;
    frame->isSection = nameId == sectionId_;
    // Preformatting is inherited from the parent frame.
    frame->preformatted = (frame->props && frame->props->whiteSpace == CssWhiteSpace::Pre) ||
                          (parent && parent->preformatted);
    // The first body gets the document's table-of-contents root, so sections inside it can hang
    // their entries from it.
    if (nameId == bodyId_ && firstBody_) {
        frame->tocEntry = document_->getToc();
        firstBody_ = false;
    }
    frames_.push_back(std::move(frame));
    ++depth_;
    return element;
}

ldomNode* ldomDocumentWriter::OnTagOpen(const unit16* nsPrefix, const unit16* tagName) {
    ldomNode* element = openElement(nsPrefix, elementId(tagName));
    if (element) updateFlags();
    return element;
}

void ldomDocumentWriter::startBody() {
    ldomWriterFrame* frame = currentFrame();
    if (!frame) return;
    frame->bodyStarted = true;
    CssDisplay display;
    if (styles_) {
        // Style is computed here because attributes arrive between the open and the body.
        styles_->initNodeStyle(frame->element);
        display = styles_->computedDisplay(frame->element);
    } else {
        display = document_->nodeDisplay(frame->element);
    }
    frame->dropLeadingSpace = IsBlockDisplayForText(display);
    // A nested section needs its parent section's entry before its own, so the parent's entry is
    // made when the first child section starts. Because the parent's entry is made first, entries
    // follow document order.
    if (frame->isSection && frame->parent && frame->parent->isSection && !frame->parent->tocEntry)
        makeTocEntry(frame->parent);
}

void ldomDocumentWriter::OnTagBody() {
    if (!openSkipped_) startBody();
    openSkipped_ = false;
}

void ldomDocumentWriter::OnAttribute(const unit16* nsPrefix, const unit16* name,
                                     const unit16* value) {
    ldomWriterFrame* frame = currentFrame();
    // Attributes of skipped elements and of the root are ignored.
    if (openSkipped_ || !frame || frame->element == document_->getRootNode() || !name) return;
    const uint16_t nsId = nsPrefix && *nsPrefix ? document_->getNsNameIndex(string16(nsPrefix)) : 0;
    const uint16_t attrId = document_->getAttrNameIndex(string16(name));
    if (!document_->setAttribute(frame->element, nsId, attrId, string16(value ? value : u"")))
        return;
    // A StyleSheet attribute applies its sheet at once. The pushed flag makes the frame's close
    // pop it.
    if (attrId == styleSheetAttrId_ && styles_)
        frame->pushedStyleSheet |= styles_->applyNodeStyleSheet(frame->element);
}

void ldomDocumentWriter::addText(const unit16* text, int length, int) {
    ldomWriterFrame* frame = currentFrame();
    if (!frame || length <= 0) return;
    // Blank text such as a newline right after a block-like opening tag, before any child, is not
    // stored.
    if (frame->dropLeadingSpace && frame->element->childCount() == 0 && !frame->preformatted &&
        IsBlankText(text, length))
        return;
    frame->element->insertText(String16ToUtf8(text, length));
}

void ldomDocumentWriter::OnText(const unit16* text, int length, int flags) {
    ldomWriterFrame* frame = currentFrame();
    if (!frame || !frame->allowText) return;
    // Inside a preformatted element, blank text that the parser did not itself flag as
    // preformatted is dropped.
    if ((flags_ & TXT_PREFORMATTED) && !(flags & TXT_PREFORMATTED) && IsBlankText(text, length))
        return;
    addText(text, length, flags);
}

// Consumes one pending close for the name. With two skipped "div" opens, the first two "div"
// closes are swallowed. A name is erased when its count reaches zero.
bool ldomDocumentWriter::takeFlattenedClose(uint16_t nameId) {
    auto found = flattenedCloses_.find(nameId);
    if (found == flattenedCloses_.end()) return false;
    if (--found->second == 0) flattenedCloses_.erase(found);
    return true;
}

void ldomDocumentWriter::applyLinkedStyleSheet(ldomNode* element) {
    // Every element passes here as it closes: names are compared by id.
    if (element->nameId() != linkId_) return;
    ldomNode* parent = element->parent();
    if (!parent || parent->nameId() != headId_) return;
    string16 rel = element->attrValue("rel");
    string16 type = element->attrValue("type");
    // rel and type are lowered in copies and must equal "stylesheet" and "text/css".
    if (rel.ToLower() != "stylesheet" || type.ToLower() != "text/css") return;
    const string16& href = element->attrValue("href");
    if (href.Empty()) return;
    // The href is joined to the document's code base property when one is set.
    string16 codeBase = document_->getProps()->readTextOr("doc.file.code.base", "");
    string16 path = codeBase.Empty() ? href : CombinePaths(codeBase, href);
    LogDebug("Internal stylesheet file: %s", String16ToUtf8(path).CStr());
    if (styles_) {
        styles_->setLinkedStyleSheet(path);
        styles_->applyDocumentStyleSheet();
    }
}

void ldomDocumentWriter::OnTagClose(const unit16*, const unit16* tagName) {
    if (!currentFrame()) {
        // A close with no frame open is only recorded as a mismatch.
        mismatch_ = true;
        return;
    }
    const uint16_t id = document_->findElementNameIndex(string16(tagName ? tagName : u""));
    // The close of a skipped element is consumed before any other handling.
    if (takeFlattenedClose(id)) return;
    const bool styleSheetName = EqualsAscii(tagName, "stylesheet");
    bool fragmentStyleSheet = false;
    if (styleSheetName) {
        ldomWriterFrame* frame = currentFrame();
        ldomNode* parent = frame->element->parent();
        // A stylesheet directly inside a DocFragment applies to that fragment. The push is
        // recorded on the fragment's frame, so the sheet is popped when the fragment closes.
        if (frame->parent && parent && parent->isNodeName("DocFragment")) {
            fragmentStyleSheet = true;
            if (styles_ &&
                styles_->applyFragmentStyleSheet(frame->element, frame->parent->pushedStyleSheet))
                frame->parent->pushedStyleSheet = true;
        }
    }
    // A close not matching the innermost element is recorded as a mismatch, but frames are still
    // closed up to the matching one.
    if (id != currentElementId()) mismatch_ = true;
    closeFramesUpTo(id);
    updateFlags();
    if (id == stopTagId_ && parser_) parser_->Stop();
    // The first stylesheet outside a fragment pushes one document-level sheet level, popped in
    // finish.
    if (styleSheetName && !fragmentStyleSheet && !fb2StyleSheetPushed_ && styles_) {
        styles_->pushStyleSheet();
        fb2StyleSheetPushed_ = true;
        styles_->applyDocumentStyleSheet();
    }
}

// Searches the stack from the innermost frame for an element with this name, stopping at the root.
// For example, with frames root, body, p, b, the close "p" closes b, then p. When the name is not
// found, nothing is closed.
bool ldomDocumentWriter::closeFramesUpTo(uint16_t nameId) {
    if (!nameId) return false;
    ldomNode* root = document_->getRootNode();
    size_t level = frames_.size();
    while (level > 0) {
        ldomWriterFrame* frame = frames_[level - 1].get();
        if (frame->element == root) return false;  // the root frame is never closed by a tag
        if (frame->element->nameId() == nameId) break;
        --level;
    }
    if (level == 0) return false;
    // level is the one-based position of the matched frame, so that frame and every frame above it
    // are closed.
    while (frames_.size() >= level)
        closeInnermostFrame();
    return true;
}

void ldomDocumentWriter::closeInnermostFrame() {
    if (frames_.empty()) return;
    ldomWriterFrame* frame = frames_.back().get();
    ldomNode* element = frame->element;
    const bool isRoot = element == document_->getRootNode();
    // The steps below run only when onElementClose returns true.
    if (onElementClose(*frame)) {
        applyLinkedStyleSheet(element);
        if (frame->isSection && !frame->tocEntry) makeTocEntry(frame);
        if (styles_) {
            // An element closed without ever getting OnTagBody still gets its style before its
            // render method.
            if (!frame->bodyStarted) startBody();
            styles_->initNodeRenderMethod(element);
        }
        // Persisted last, after its style, render method and table-of-contents entry are set.
        element->persist();
    }
    // Any sheet this frame pushed is popped whether or not the steps above ran.
    if (styles_ && frame->pushedStyleSheet) styles_->popStyleSheet();
    frames_.pop_back();
    // The root's frame was never counted in depth_.
    if (!isRoot) --depth_;
}

void ldomDocumentWriter::closeAllFrames() {
    while (!frames_.empty())
        closeInnermostFrame();
    updateFlags();
}

// Paths are built lazily, outermost first, reusing any parent path already made. The root's path
// stays empty, so each path is the parent's path plus "/" plus the element's step.
const string16& ldomDocumentWriter::framePath(ldomWriterFrame* frame) {
    // Frames whose path is still to make, outermost last.
    std::vector<ldomWriterFrame*> pending;
    for (ldomWriterFrame* f = frame; f && !f->pathMade; f = f->parent)
        pending.push_back(f);
    ldomNode* root = document_->getRootNode();
    for (size_t i = pending.size(); i-- > 0;) {
        ldomWriterFrame* f = pending[i];
        f->pathMade = true;
        if (f->element == root) continue;
        // The step counts the siblings written so far: the number appears from the second
        // same-named sibling on, and a step without one names the first.
        f->path = f->parent ? f->parent->path : string16();
        f->path.Append('/');
        f->path.Append(PathStepOf(f->element));
    }
    return frame->path;
}

void ldomDocumentWriter::makeTocEntry(ldomWriterFrame* frame) {
    if (!frame->isSection || frame->tocEntry) return;
    ldomWriterFrame* parent = frame->parent;
    if (!parent || !parent->tocEntry) return;
    string16 title;
    // The title is the text of the section's first title child: up to kMaxTocTitleLength
    // characters, pieces joined by spaces, then spaces collapsed. Without a title child it stays
    // empty.
    if (ldomNode* titleElement = frame->element->findChild(kAnyNamespace, titleId_, -1)) {
        title = ldomXRange::ofNode(titleElement).getRangeText(' ', kMaxTocTitleLength);
        title.CollapseSpaces(SpaceCollapse::None);
    }
    // The entry points at the start of the section element.
    frame->tocEntry =
        parent->tocEntry->addChild(title, ldomPosition(frame->element, 0), framePath(frame));
}

bool ldomDocumentWriter::OnBinaryData(const string16& name, const uint8_t* data, int size) {
    return document_->addBlob(name, data, size);
}

void ldomDocumentWriter::OnMetaProperty(const char* name, const string8& value) {
    // Properties with a null or empty name are not stored.
    if (name && *name) document_->getProps()->writeText(name, Utf8ToString16(value));
}

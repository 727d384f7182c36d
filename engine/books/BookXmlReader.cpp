/*
 * Turns the parser's tag, attribute and text events into startElement, endElement and text calls
 * on the subclass. An opened tag stays pending, collecting up to kMaxXmlAttributesPerTag
 * attributes, until the next tag, text, close or stop finishes it; only then is depth counted and
 * startElement called, and tags beginning with "?" never count. open_ names the tracked levels
 * while depth_ counts all of them, and OnStop closes whatever is still open, innermost first.
 */
#include "engine/books/BookXmlReader.h"

#include <algorithm>

#include "engine/core/Limits.h"

namespace {

const string16& EmptyName() {
    static const string16 empty;
    return empty;
}

// A null wanted name matches nothing.
bool IsNamed(const string16& name, const char* wanted) {
    return wanted && name == wanted;
}

}  // namespace

void BookXmlReader::OnStart(KsFileFormatParser* parser) {
    KsXMLParserCallback::OnStart(parser);
    open_.clear();
    depth_ = 0;
    pending_ = false;
}

void BookXmlReader::OnStop() {
    if (pending_) OnTagBody();
    while (depth_ > 0)
        closeInnermost();
}

ldomNode* BookXmlReader::OnTagOpen(const unit16* /*nsPrefix*/, const unit16* tagName) {
    // A tag stays pending until the next event, so all its attributes are collected before
    // startElement sees them.
    if (pending_) OnTagBody();
    pendingName_ = string16(tagName);
    attributes_.clear();
    pending_ = true;
    return nullptr;
}

void BookXmlReader::OnAttribute(const unit16* nsPrefix, const unit16* name, const unit16* value) {
    if (!pending_ || attributes_.size() >= size_t(kMaxXmlAttributesPerTag)) return;
    attributes_.push_back({string16(nsPrefix), string16(name), string16(value)});
}

void BookXmlReader::OnTagBody() {
    if (!pending_) return;
    pending_ = false;
    // Processing instructions ("?xml") are not elements.
    if (pendingName_.StartsWith("?")) return;
    ++depth_;
    // Levels past kMaxReaderDepth raise depth_ but keep no name, so open_ is shorter than depth_
    // there.
    if (depth_ <= kMaxReaderDepth) open_.push_back(pendingName_);
    startElement(pendingName_, depth_);
}

void BookXmlReader::OnTagClose(const unit16* /*nsPrefix*/, const unit16* tagName) {
    if (pending_) OnTagBody();
    const string16 name(tagName);
    if (name.StartsWith("?")) return;
    if (depth_ > int(open_.size())) {
        // Inside untracked depth only the innermost element can close.
        closeInnermost();
        return;
    }
    auto match = std::find(open_.rbegin(), open_.rend(), name);
    if (match == open_.rend()) return;
    // Number of names to keep: with open_ = html, body, div, p and a close of "body", the match is
    // at index 1, keep is 1, and p, div and body close in that order.
    const size_t keep = size_t(open_.rend() - match) - 1;
    while (open_.size() > keep)
        closeInnermost();
}

void BookXmlReader::closeInnermost() {
    if (depth_ <= 0) return;
    const string16 name = depth_ <= int(open_.size()) && !open_.empty() ? open_.back() : string16();
    endElement(name, depth_);
    if (depth_ <= int(open_.size()) && !open_.empty()) open_.pop_back();
    --depth_;
}

void BookXmlReader::OnText(const unit16* text, int length, int /*flags*/) {
    if (pending_) OnTagBody();
    // Text past kMaxReaderDepth is dropped.
    if (depth_ > 0 && depth_ <= kMaxReaderDepth && length > 0) this->text(text, length);
}

string16 BookXmlReader::attribute(const char* name, const char* prefix) const {
    for (const Attribute& a : attributes_)
        if (IsNamed(a.name, name) && (!prefix || IsNamed(a.prefix, prefix))) return a.value;
    return string16();
}

bool BookXmlReader::hasAttribute(const char* name) const {
    for (const Attribute& a : attributes_)
        if (IsNamed(a.name, name)) return true;
    return false;
}

const string16& BookXmlReader::openElement(int up) const {
    if (up < 0 || up >= int(open_.size()) || depth_ > int(open_.size())) return EmptyName();
    return open_[open_.size() - 1 - size_t(up)];
}

void AppendLimited(string16& value, const unit16* text, int length, int32_t limit) {
    const int32_t room = limit - value.Length();
    if (room > 0) value.Append(text, std::min<int32_t>(room, length));
}

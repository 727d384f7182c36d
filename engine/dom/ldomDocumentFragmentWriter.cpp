/*
 * Filters the parse callbacks of one HTML file of a book and forwards only its base element's
 * subtree to a parent writer, so that several files parse into one document. Before each file the
 * caller fills the path-to-prefix map and calls setCodeBase, and the parser then calls OnStart.
 * Outside the base element, only the attributes of "link" tags and the text of "style" elements
 * are recorded. When the base element opens, the writer emits the wrapper element with its
 * StyleSheet and id attributes, then a generated "stylesheet" element, then the base element
 * itself. Inside the base element, ids and href/src values get the file's prefix and everything
 * else passes through until the base element closes.
 */
#include "engine/dom/ldomDocumentFragmentWriter.h"

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/StringUtils.h"
#include "engine/streams/PathUtils.h"

namespace {

// Case-sensitive match of a NUL-terminated UTF-16 name against an ASCII literal. Both must end
// together, so "linked" does not match "link"; a null name never matches.
bool Is(const unit16* text, const char* ascii) {
    if (!text) return false;
    for (; *ascii; ++ascii, ++text)
        if (*text != unit16(uint8_t(*ascii))) return false;
    return *text == 0;
}

// A null name never matches.
bool Is(const unit16* text, const string16& name) {
    return text && name == string16(text);
}

}  // namespace

ldomDocumentFragmentWriter::ldomDocumentFragmentWriter(KsXMLParserCallback* parent,
                                                       const string16& baseTagName,
                                                       const string16& wrapperTagName,
                                                       const string16& codeBase)
    : parent_(parent), baseTag_(baseTagName), wrapperTag_(wrapperTagName), codeBaseDir_(codeBase) {}

// The file's own prefix is looked up here, so every addPathPrefix call must come before this one.
// A file missing from the map gets an empty prefix and keeps its ids unchanged.
void ldomDocumentFragmentWriter::setCodeBase(const string16& filePath) {
    filePath_ = filePath;
    auto found = pathPrefixes_.find(pathKey(filePath));
    codeBasePrefix_ = found != pathPrefixes_.end() ? found->second : string16();
    if (codeBasePrefix_.Empty())
        LogDebug("codeBasePrefix is empty for path %s", String16ToUtf8(filePath).CStr());
    codeBaseDir_ = ExtractPath(filePath, EmptyPath::Dot);
    // Cleared so that the first stylesheet link of the new file becomes its StyleSheet attribute.
    styleSheetValue_.Clear();
}

string16 ldomDocumentFragmentWriter::inCodeBase(const string16& path) const {
    // A file at the top of the book has the folder ".\", which is no folder for the path map.
    if (codeBaseDir_.Empty() || codeBaseDir_ == ".\\" || codeBaseDir_ == "./") return path;
    // "../Images/a.jpg" of a file in OEBPS/Text/ is OEBPS/Images/a.jpg of the book.
    return JoinContainerPath(codeBaseDir_, path);
}

// addPathPrefix stores keys through this too, so stored keys and looked-up keys are folded the
// same way.
string16 ldomDocumentFragmentWriter::pathKey(const string16& path) const {
    if (!pathsIgnoreCase_) return path;
    string16 lower(path);
    lower.ToLower();
    return lower;
}

string16 ldomDocumentFragmentWriter::convertId(const string16& id) const {
    // With prefix "ch3", id "note1" becomes "ch3_note1".
    if (codeBasePrefix_.Empty()) return id;
    return codeBasePrefix_ + string16("_") + id;
}

string16 ldomDocumentFragmentWriter::convertHref(const string16& href) const {
    // Absolute links and links with a scheme are returned before any decoding or splitting.
    if (href.Find("://") >= 0 || HasUrlScheme(href)) return href;
    // Split first: an anchor of this file ("#x") has no file part to join to the folder.
    const int32_t hash = href.FindUnit('#');
    const string16 file = hash >= 0 ? href.Substr(0, hash) : href;
    const string16 anchor = hash >= 0 ? href.Substr(hash + 1) : string16();
    string16 prefix;
    if (!file.Empty()) {
        // The file part is percent-decoded before it is joined and looked up, so the map is keyed
        // by plain paths.
        const string16 path = inCodeBase(UrlDecode(file));
        auto found = pathPrefixes_.find(pathKey(path));
        if (found == pathPrefixes_.end()) {
            // A file that is not merged (an image, a stylesheet, a page outside the reading
            // order) is named by its path in the book, so that it opens from the book's
            // container whatever folder the linking file was in.
            return hash >= 0 ? path + href.Substr(hash) : path;
        }
        // With folder "OEBPS/Text/" and "OEBPS/Text/ch2.xhtml" mapped to "ch2", "ch2.xhtml#fn4"
        // becomes "#ch2_fn4".
        prefix = found->second;
    } else {
        prefix = codeBasePrefix_;
    }
    // A mapped file whose prefix is empty keeps the link exactly as written.
    if (prefix.Empty()) return href;
    string16 result("#");
    result.Append(prefix);
    // A link without an anchor becomes "#prefix", the id that OnTagOpen gives the wrapper element.
    if (!anchor.Empty()) {
        result.Append('_');
        result.Append(anchor);
    }
    return result;
}

// Only per-file state is reset here. The prefix map, the code base and the collected link hrefs
// survive from setCodeBase.
void ldomDocumentFragmentWriter::OnStart(KsFileFormatParser* parser) {
    parser_ = parser;
    insideBase_ = false;
    styleText_.Clear();
    insideStyle_ = false;
}

void ldomDocumentFragmentWriter::OnStop() {
    // Closes the wrapper if the file ended while still inside its base element, so the parent's
    // open wrapper element is closed.
    if (insideBase_ && !wrapperTag_.Empty()) parent_->OnTagClose(u"", wrapperTag_.CStr());
    insideBase_ = false;
}

ldomNode* ldomDocumentFragmentWriter::OnTagOpen(const unit16* nsPrefix, const unit16* tagName) {
    // Once inside the base element, every open is forwarded. Before it, nothing is created and the
    // parser gets no node.
    if (insideBase_) return parent_->OnTagOpen(nsPrefix, tagName);
    if (Is(tagName, "link")) linkState_ |= kInLink;
    if (Is(tagName, "style")) insideStyle_ = true;
    if (!Is(tagName, baseTag_)) return nullptr;
    insideBase_ = true;
    if (wrapperTag_.Empty()) return nullptr;
    // The attributes must reach the parent after this open and before OnTagBody, so that they land
    // on the wrapper.
    wrapperNode_ = parent_->OnTagOpen(u"", wrapperTag_.CStr());
    if (!styleSheetValue_.Empty()) {
        LogDebug("Setting StyleSheet attribute to %s for document fragment",
                 String16ToUtf8(styleSheetValue_).CStr());
        parent_->OnAttribute(u"", u"StyleSheet", styleSheetValue_.CStr());
    }
    if (!codeBasePrefix_.Empty()) parent_->OnAttribute(u"", u"id", codeBasePrefix_.CStr());
    parent_->OnTagBody();
    // Given linked sheets a.css and b.css, a.css became the StyleSheet attribute and b.css becomes
    // an @import line here. The file's inline style text follows the imports.
    if (!styleText_.Empty() || !furtherHrefs_.empty()) {
        parent_->OnTagOpen(u"", u"stylesheet");
        parent_->OnAttribute(u"", u"href", codeBaseDir_.CStr());
        parent_->OnTagBody();
        string16 css;
        for (const string16& href : furtherHrefs_) {
            css.AppendLatin1("@import url(\"");
            css.Append(href);
            css.AppendLatin1("\");\n");
        }
        css.Append(Utf8ToString16(styleText_));
        furtherHrefs_.clear();
        parent_->OnText(css.CStr(), css.Length(), 0);
        parent_->OnTagClose(u"", u"stylesheet");
    }
    // The base element is opened again inside the wrapper. The returned node is the wrapper, not
    // this element.
    parent_->OnTagOpen(u"", baseTag_.CStr());
    parent_->OnTagBody();
    return wrapperNode_;
}

void ldomDocumentFragmentWriter::OnTagBody() {
    if (insideBase_) parent_->OnTagBody();
    // A link's attributes count only until its tag body starts, so flags from one link never
    // combine with another's.
    linkState_ = 0;
}

void ldomDocumentFragmentWriter::OnAttribute(const unit16* nsPrefix, const unit16* name,
                                             const unit16* value) {
    const string16 text(value ? value : u"");
    if (insideBase_) {
        if (Is(name, "href") || Is(name, "src"))
            parent_->OnAttribute(nsPrefix, name, convertHref(text).CStr());
        else if (Is(name, "id") || Is(name, "name"))
            parent_->OnAttribute(nsPrefix, name, convertId(text).CStr());
        else
            parent_->OnAttribute(nsPrefix, name, value);
        return;
    }
    // Outside the base element, only the attributes of a "link" tag are looked at.
    if (!(linkState_ & kInLink)) return;
    string16 lower = text;
    lower.ToLower();
    // rel and type values are compared case-insensitively.
    if (Is(name, "rel") && lower == "stylesheet") {
        linkState_ |= kRelStyleSheet;
    } else if (Is(name, "type") && lower == "text/css") {
        linkState_ |= kTypeCss;
    } else if (Is(name, "href") && !text.Empty()) {
        linkState_ |= kHrefSeen;
        // Only the first stylesheet href is joined to the file's folder. Later ones stay as
        // written for the @import lines.
        pendingHref_ = styleSheetValue_.Empty() ? inCodeBase(text) : text;
    }
    // The link counts only once all four bits are set, in any order. For example, rel gives 1|2 =
    // 3, type gives 7 and href gives 15. A link without type="text/css" never qualifies.
    if (linkState_ == kStyleSheetLink) {
        if (styleSheetValue_.Empty())
            styleSheetValue_ = pendingHref_;
        else
            furtherHrefs_.push_back(pendingHref_);
        LogDebug("CSS file href: %s", String16ToUtf8(pendingHref_).CStr());
        // Reset so that later attributes of the same link cannot add its href twice.
        linkState_ = 0;
    }
}

void ldomDocumentFragmentWriter::OnText(const unit16* text, int length, int flags) {
    // insideStyle_ is only set outside the base element, so style text inside the body is
    // forwarded like any other text.
    if (insideStyle_) {
        styleText_.Append(String16ToUtf8(text, length));
        return;
    }
    if (insideBase_) parent_->OnText(text, length, flags);
}

void ldomDocumentFragmentWriter::OnTagClose(const unit16* nsPrefix, const unit16* tagName) {
    // Any close ends a "style" or "link" being recorded.
    insideStyle_ = false;
    linkState_ = 0;
    if (!insideBase_) return;
    // The base element's close also closes the wrapper and ends forwarding for the rest of the
    // file.
    if (Is(tagName, baseTag_)) {
        parent_->OnTagClose(nsPrefix, tagName);
        if (!wrapperTag_.Empty()) parent_->OnTagClose(u"", wrapperTag_.CStr());
        insideBase_ = false;
        return;
    }
    parent_->OnTagClose(nsPrefix, tagName);
}

// Binary data and metadata are forwarded whether or not the base element is open.
bool ldomDocumentFragmentWriter::OnBinaryData(const string16& name, const uint8_t* data, int size) {
    return parent_->OnBinaryData(name, data, size);
}

void ldomDocumentFragmentWriter::OnMetaProperty(const char* name, const string8& value) {
    parent_->OnMetaProperty(name, value);
}

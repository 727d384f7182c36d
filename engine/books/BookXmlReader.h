#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/text/KsXMLParserCallback.h"

// Base of the readers of a book container's own XML files (the EPUB container file, package,
// NCX, navigation document and encryption list): it turns the parser's events into elements with
// their attributes and keeps the stack of open elements. Names are compared without their
// namespace prefix. The parsers report tags exactly as they are written, so a closing tag closes
// every element opened after the nearest open element of its name, and one that matches nothing
// is ignored. Nesting deeper than kMaxReaderDepth is counted but not tracked.
class BookXmlReader : public KsXMLParserCallback {
public:
    static constexpr int kMaxReaderDepth = 256;

    struct Attribute {
        string16 prefix;
        string16 name;
        string16 value;
    };

    void OnStart(KsFileFormatParser* parser) override;
    void OnStop() override;
    ldomNode* OnTagOpen(const unit16* nsPrefix, const unit16* tagName) override;
    void OnTagBody() override;
    void OnTagClose(const unit16* nsPrefix, const unit16* tagName) override;
    void OnAttribute(const unit16* nsPrefix, const unit16* name, const unit16* value) override;
    void OnText(const unit16* text, int length, int flags) override;
    bool OnBinaryData(const string16&, const uint8_t*, int) override { return false; }

protected:
    // An element and its attributes; `depth` counts the root as 1.
    virtual void startElement(const string16& name, int depth) = 0;
    virtual void endElement(const string16& name, int depth) = 0;
    // Text inside the innermost open element.
    virtual void text(const unit16* /*text*/, int /*length*/) {}

    // The value of the open tag's attribute of that name (any prefix, or only that prefix when
    // one is given); empty when absent. Valid inside startElement.
    string16 attribute(const char* name, const char* prefix = nullptr) const;
    bool hasAttribute(const char* name) const;
    // The name of the open element `up` levels above the innermost one (0 = the innermost), or
    // an empty string.
    const string16& openElement(int up) const;
    int depth() const { return depth_; }

private:
    void closeInnermost();

    std::vector<string16> open_;  // names of the tracked open elements, outermost first
    int depth_ = 0;               // open elements, tracked or not
    std::vector<Attribute> attributes_;
    string16 pendingName_;
    bool pending_ = false;
};

// Appends text to a value being collected, up to `limit` units; the rest is dropped.
void AppendLimited(string16& value, const unit16* text, int length, int32_t limit);

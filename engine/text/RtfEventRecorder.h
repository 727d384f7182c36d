#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/text/KsXMLParserCallback.h"

// Keeps the element and text events of a footnote or endnote while the text around it goes on,
// so that they can be written later, into the notes at the end of the document. It holds at most
// a given number of text units; past that it records nothing more and says so.
class RtfEventRecorder final : public KsXMLParserCallback {
public:
    explicit RtfEventRecorder(int maxUnits) : roomUnits_(maxUnits) {}

    void OnStop() override {}
    ldomNode* OnTagOpen(const unit16* nsPrefix, const unit16* tagName) override;
    void OnTagBody() override;
    void OnTagClose(const unit16* nsPrefix, const unit16* tagName) override;
    void OnAttribute(const unit16* nsPrefix, const unit16* name, const unit16* value) override;
    void OnText(const unit16* text, int length, int flags) override;
    // Pictures are stored by the parser's own callback; a recorder never gets one.
    bool OnBinaryData(const string16& /*name*/, const uint8_t* /*data*/, int /*size*/) override {
        return false;
    }

    // Sends the recorded events to `to`. When `lead` is given, it is written as strong text at
    // the start of the first paragraph (a paragraph of its own when the events open none first).
    void Replay(KsXMLParserCallback* to, const string16& lead) const;

    bool overflowed() const { return overflowed_; }
    int usedUnits() const { return usedUnits_; }

private:
    enum class Kind : uint8_t { Open, Body, Close, Attribute, Text };
    struct Event {
        Kind kind;
        int flags;
        string16 name;
        string16 value;
    };
    void Record(Kind kind, const unit16* name, const unit16* value, int valueLength, int flags);

    std::vector<Event> events_;
    int roomUnits_;
    int usedUnits_ = 0;
    bool overflowed_ = false;
};

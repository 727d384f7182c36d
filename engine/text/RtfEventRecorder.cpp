/*
 * Buffers parser callback events as owned copies and later sends them, in order, to another
 * callback. Record charges each event kEventUnits plus its value length against the room given at
 * construction. The first event that does not fit sets overflowed_ and frees everything stored,
 * and every later event is dropped, so a recorder holds either a whole note or nothing. OnTagOpen
 * returns no node, and the namespace prefixes are dropped, so Replay writes every element with an
 * empty prefix.
 */
#include "engine/text/RtfEventRecorder.h"

namespace {

// What an event costs besides its text, so that a note of many empty elements is bounded too.
constexpr int kEventUnits = 8;

// Writes the lead as a strong element followed by one space, so that the note's own text starts
// after it; Replay decides which paragraph it lands in.
void WriteLead(KsXMLParserCallback* to, const string16& lead) {
    to->OnBareTagOpen(u"", u"strong");
    to->OnText(lead.CStr(), lead.Length(), 0);
    to->OnTagClose(u"", u"strong");
    to->OnText(u" ", 1, 0);
}

}  // namespace

void RtfEventRecorder::Record(Kind kind, const unit16* name, const unit16* value, int valueLength,
                              int flags) {
    if (overflowed_) return;
    // Comparing the cost with the room left, rather than adding it to usedUnits_ first, keeps
    // usedUnits_ from ever passing roomUnits_. Example: a 40-unit text costs 48; with room 100 and
    // 60 used, 48 > 40 and the recorder overflows.
    const int cost = kEventUnits + valueLength;
    if (cost > roomUnits_ - usedUnits_) {
        overflowed_ = true;
        // Clearing and shrinking returns the memory at once; a partial note is never kept.
        events_.clear();
        events_.shrink_to_fit();
        return;
    }
    usedUnits_ += cost;
    // The pointers are copied into owned strings, so each event stays valid after the callback
    // returns; a null name or value becomes an empty string.
    events_.push_back({kind, flags, name ? string16(name) : string16(),
                       value ? string16(value, valueLength) : string16()});
}

ldomNode* RtfEventRecorder::OnTagOpen(const unit16* /*nsPrefix*/, const unit16* tagName) {
    Record(Kind::Open, tagName, nullptr, 0, 0);
    return nullptr;
}

void RtfEventRecorder::OnTagBody() {
    Record(Kind::Body, nullptr, nullptr, 0, 0);
}

void RtfEventRecorder::OnTagClose(const unit16* /*nsPrefix*/, const unit16* tagName) {
    Record(Kind::Close, tagName, nullptr, 0, 0);
}

void RtfEventRecorder::OnAttribute(const unit16* /*nsPrefix*/, const unit16* name,
                                   const unit16* value) {
    // Attribute values arrive zero-terminated, so their length is counted here to charge them like
    // text; a null value counts 0.
    int length = 0;
    while (value && value[length])
        ++length;
    Record(Kind::Attribute, name, value, length, 0);
}

void RtfEventRecorder::OnText(const unit16* text, int length, int flags) {
    Record(Kind::Text, nullptr, text, length, flags);
}

void RtfEventRecorder::Replay(KsXMLParserCallback* to, const string16& lead) const {
    bool leadPending = !lead.Empty();
    // When the events do not begin by opening a p, the lead gets a paragraph of its own before
    // them. Otherwise it waits for that p's Body event, so that it is written inside the
    // paragraph, after the attributes.
    if (leadPending &&
        (events_.empty() || events_.front().kind != Kind::Open || !(events_.front().name == "p"))) {
        to->OnBareTagOpen(u"", u"p");
        WriteLead(to, lead);
        to->OnTagClose(u"", u"p");
        leadPending = false;
    }
    for (const Event& event : events_) {
        switch (event.kind) {
            case Kind::Open:
                to->OnTagOpen(u"", event.name.CStr());
                break;
            case Kind::Body:
                to->OnTagBody();
                // Only the first Body event takes the pending lead, so the strong element becomes
                // the opening paragraph's first content.
                if (leadPending) {
                    WriteLead(to, lead);
                    leadPending = false;
                }
                break;
            case Kind::Close:
                to->OnTagClose(u"", event.name.CStr());
                break;
            case Kind::Attribute:
                to->OnAttribute(u"", event.name.CStr(), event.value.CStr());
                break;
            case Kind::Text:
                to->OnText(event.value.CStr(), event.value.Length(), event.flags);
                break;
        }
    }
}

// Arbitrary bytes through the RTF reader: first into a receiver that checks the events form one
// well-nested document with bounded text runs and named pictures, then into the plain writer and
// every check of a built document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocumentWriter.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/KsXMLParserCallback.h"
#include "fuzz/WriterFuzzChecks.h"

namespace {

// Aborts on a close that does not match the innermost open element, text or attributes where
// none can be, text runs that are empty, unterminated or too long, pictures without their name,
// and elements left open or events after the stop.
class RtfEventCheck final : public KsXMLParserCallback {
public:
    void OnStart(KsFileFormatParser* parser) override {
        if (started_) std::abort();
        started_ = true;
        KsXMLParserCallback::OnStart(parser);
    }
    void OnStop() override {
        if (!started_ || stopped_ || !open_.empty()) std::abort();
        stopped_ = true;
    }
    ldomNode* OnTagOpen(const unit16*, const unit16* name) override {
        if (stopped_ || inTag_ || !name || !name[0] || open_.size() > 100000) std::abort();
        open_.emplace_back(name);
        inTag_ = true;
        return nullptr;
    }
    void OnTagBody() override {
        if (!inTag_) std::abort();
        inTag_ = false;
    }
    void OnTagClose(const unit16*, const unit16* name) override {
        if (inTag_ || open_.empty() || open_.back() != string16(name)) std::abort();
        open_.pop_back();
        inTag_ = false;
    }
    void OnAttribute(const unit16*, const unit16* name, const unit16* value) override {
        if (!inTag_ || !name || !value) std::abort();
    }
    void OnText(const unit16* text, int length, int) override {
        if (inTag_ || open_.empty() || !text || length <= 0) std::abort();
        if (length > kRtfTextRunUnits || text[length] != 0) std::abort();
        for (int i = 0; i < length; ++i)
            if (text[i] == 0) std::abort();
    }
    bool OnBinaryData(const string16& name, const uint8_t* data, int size) override {
        if (!name.StartsWith("@blob#image") || !data || size <= 0) std::abort();
        if (static_cast<uint32_t>(size) > kMaxRtfPictureBytes) std::abort();
        return true;
    }
    bool Complete() const { return started_ && stopped_; }

private:
    std::vector<string16> open_;
    bool inTag_ = false;
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KsRef<KsStream> stream =
        CreateMemoryStream(data, static_cast<ks_pos_t>(size), MemoryCopy::Wrap);
    {
        RtfEventCheck events;
        KsRtfParser parser(stream, &events);
        (void)parser.CheckFormat();  // parsing does not depend on it
        if (!parser.Parse() || !events.Complete()) std::abort();
    }
    auto owner = std::make_unique<ldomDocument>();
    ldomDocument& document = *owner;
    loadBuiltinNameTables(document);
    {
        ldomDocumentWriter writer(&document);
        KsRtfParser parser(stream, &writer);
        if (parser.CheckFormat()) (void)parser.Parse();
        writer.finish();
    }
    writer_fuzz::CheckDocument(document, data, size);
    return 0;
}

/*
 * Opens a KF8 part as a MOBI book, decodes its whole text and reads the FDST flows. It then loads
 * the skeleton and fragment indexes named in record 0 and reassembles flow 0 into parts. Each
 * failure keeps a message in error_ and empties the text and flows.
 */
#include "engine/books/Kf8Text.h"

#include "engine/books/MobiIndex.h"

namespace {

// The index fields exist when the MOBI header (counted from 16) is at least this long.
constexpr uint32_t kIndexFieldsHeaderLength = 248;

}  // namespace

bool Kf8Text::Fail(const std::string& what) {
    error_ = what;
    text_.clear();
    flows_.clear();
    return false;
}

bool Kf8Text::RecordOf(size_t field, uint32_t& record) const {
    const std::vector<uint8_t>& record0 = part_->Record0();
    // The four-byte field must lie inside record 0.
    if (field + 4 > record0.size()) return false;
    if (field >= kNcxField && part_->BookHeader().mobiHeaderLength < kIndexFieldsHeaderLength)
        return false;
    const uint32_t relative = PdbU32(&record0[field]);
    // Field values count from the part's record 0; the sum is taken in 64 bits so it cannot wrap
    // before the record count check.
    if (relative == kNoPdbRecord || uint64_t(partRecord_) + relative >= part_->RecordCount())
        return false;
    record = partRecord_ + relative;
    return true;
}

bool Kf8Text::Open(KsRef<KsStream> stream, uint32_t partRecord) {
    partRecord_ = partRecord;
    part_ = KsRef<PDBFile>(new PDBFile());
    if (!part_->OpenPart(stream, partRecord, PdbTextPass::Run))
        return Fail(std::string("the KF8 part cannot be opened: ") +
                    PdbOpenErrorText(part_->OpenError()));
    // The whole text: flow 0 is cut up and put back together, the others are stylesheets.
    text_.assign(part_->TextLength(), '\0');
    ks_pos_t got = 0;
    // The read must deliver exactly TextLength bytes; a short read fails rather than leaving zeros
    // in the text.
    if (part_->SetPos(0) != 0 || part_->Read(text_.data(), ks_pos_t(text_.size()), &got) != KS_OK ||
        got != text_.size())
        return Fail("the KF8 text cannot be decoded");

    const PdbRecordReader records = part_->RecordReader();
    uint32_t fdst = 0;
    std::vector<uint8_t> fdstRecord;
    // A missing or unreadable FDST record leaves fdstRecord empty, which ReadKf8Flows treats as
    // one flow over the whole text.
    if (RecordOf(kFdstField, fdst) && !records(fdst, fdstRecord)) fdstRecord.clear();
    if (!ReadKf8Flows(fdstRecord, uint32_t(text_.size()), flows_))
        return Fail("the FDST record is damaged");

    uint32_t skeletonRecord = 0, fragmentRecord = 0;
    if (!RecordOf(kSkeletonField, skeletonRecord) || !RecordOf(kFragmentField, fragmentRecord))
        return Fail("the KF8 part has no skeleton and fragment indexes");
    MobiIndex skeletons, fragments;
    if (!skeletons.Read(records, skeletonRecord))
        return Fail("the skeleton index is damaged: " + skeletons.Error());
    if (!fragments.Read(records, fragmentRecord))
        return Fail("the fragment index is damaged: " + fragments.Error());
    // Flow(0) is valid here: ReadKf8Flows returns true only with at least one flow.
    if (!parts_.Reassemble(Flow(0), skeletons, fragments)) return Fail(parts_.Error());
    if (parts_.Count() == 0) return Fail("the KF8 text has no parts");
    return true;
}

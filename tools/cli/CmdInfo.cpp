// quillet-cli info: the container format of any book, the format facts of a MOBI, PalmDOC or
// eReader book, then the document properties the reader gives the book, in key order; with
// --json the same facts as one JSON object.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/books/KsPDBContainer.h"
#include "engine/books/PDBFile.h"
#include "engine/core/StringConvert.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliBookFormat.h"
#include "tools/cli/CliStreams.h"
#include "tools/cli/CliView.h"

namespace {

// Declared ahead of kInfo, which holds a pointer to it as the command's run function.
int RunInfo(int argc, char** argv);
const CliCommand kInfo{"info", "info BOOK [--json]",
                       "print the container format of a book (book.format), the format facts of "
                       "a PDB book (pdb.*) and the document properties the reader gives it "
                       "(doc.*) as KEY=VALUE lines, or with --json as one JSON object",
                       RunInfo};
// A namespace-scope object, so its constructor runs before main and receives kInfo before Run
// looks up any command by name.
CliRegistration registration(kInfo);

// One output fact, kept in the order it was added; number marks values that PrintJson writes
// without quotes and PrintLines writes without escaping.
struct Fact {
    std::string key;
    std::string value;  // UTF-8
    bool number = false;
};

// Facts are printed in the order they were added: book.format first, then the pdb.* facts when the
// file is a PDB book, then the document properties in container order. A repeated key is kept as a
// second entry, not merged.
class Facts {
public:
    // The UTF-16 value is converted to UTF-8 once, here, so both printers handle only UTF-8 bytes.
    void add(const char* key, const string16& value) {
        facts_.push_back({key, String16ToUtf8(value).CStr(), false});
    }
    void add(const char* key, const std::string& value) { facts_.push_back({key, value, false}); }
    // Forwards to the std::string overload, so literals and the hex buffers are stored as text and
    // never as numbers.
    void add(const char* key, const char* value) { add(key, std::string(value)); }
    // The only overload that sets number, so counts and lengths come out bare in JSON, for example
    // "pdb.records": 42.
    void add(const char* key, uint64_t value) {
        facts_.push_back({key, std::to_string(value), true});
    }
    const std::vector<Fact>& all() const { return facts_; }

private:
    std::vector<Fact> facts_;
};

// The facts of the PDB container, all under "pdb.".
void AddPdbFacts(PDBFile& file, KsPDBContainer& images, Facts& facts) {
    const PdbDatabaseHeader& database = file.Database();
    const PdbBookHeader& header = file.BookHeader();
    facts.add("pdb.format", PdbFormatName(file.Format()));
    // strnlen stops at the first NUL or after 32 bytes, so a name that fills the field without a
    // terminator ends at the field's end.
    facts.add("pdb.name", BytesToString16(reinterpret_cast<const uint8_t*>(database.name),
                                          strnlen(database.name, 32), nullptr));
    facts.add("pdb.type", database.type);
    facts.add("pdb.creator", database.creator);
    facts.add("pdb.compression", PdbCompressionName(file.Compression()));
    facts.add("pdb.records", file.RecordCount());
    facts.add("pdb.text.records", file.TextRecordCount());
    facts.add("pdb.text.length", file.TextLength());
    // The CRC fact is added only when the computation succeeds; a failure leaves pdb.text.crc32
    // out rather than printing 00000000.
    uint32_t crc = 0;
    // Sized for both uses: "%08x" of a 32-bit value needs 9 bytes and "0x%04x" needs at most 11,
    // and snprintf truncates anything longer.
    char hex[16];
    if (file.ComputeCrc32(&crc) == KS_OK) {
        // Zero-padded lower-case hex, so crc 0x1a2b prints as 00001a2b.
        std::snprintf(hex, sizeof hex, "%08x", crc);
        facts.add("pdb.text.crc32", hex);
    }
    facts.add("pdb.content", PdbContentKindName(file.ContentKind()));
    facts.add("pdb.images", static_cast<uint64_t>(images.GetObjectCount()));
    // These header fields are read only for MOBI; PalmDOC and eReader books get no pdb.mobi.*
    // facts.
    if (file.Format() == PDB_FORMAT_MOBI) {
        facts.add("pdb.mobi.header.length", header.mobiHeaderLength);
        facts.add("pdb.mobi.type", header.mobiType);
        facts.add("pdb.mobi.encoding", header.textEncoding);
        // At least four hex digits, so flags of 3 print as 0x0003.
        std::snprintf(hex, sizeof hex, "0x%04x", header.extraDataFlags);
        facts.add("pdb.mobi.extra.flags", hex);
    }
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Iterating as unsigned char keeps UTF-8 bytes above 0x7F from comparing as negative and being
    // escaped as control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Writes one KEY=VALUE line per fact. Text values go through TnPropAccessor::EscapeValue, number
// values are written as they are, and keys are written unescaped.
void PrintLines(const Facts& facts) {
    for (const Fact& fact : facts.all()) {
        const string8 value = fact.number
                                  ? string8(fact.value.c_str())
                                  : TnPropAccessor::EscapeValue(string8(fact.value.c_str()));
        std::printf("%s=%s\n", fact.key.c_str(), value.CStr());
    }
}

// Writes one JSON object with a member per fact. The separator starts as a bare newline, so no
// comma comes before the first member and ",\n" comes before each later one.
void PrintJson(const Facts& facts) {
    std::printf("{");
    const char* separator = "\n";
    for (const Fact& fact : facts.all()) {
        std::printf("%s  %s: %s", separator, JsonString(fact.key).c_str(),
                    fact.number ? fact.value.c_str() : JsonString(fact.value).c_str());
        separator = ",\n";
    }
    std::printf("\n}\n");
}

// Probes the file as a PDB book on its own stream first, then loads it again by path through the
// reader, so the PDB facts and the reader's view of the same file are gathered independently.
int RunInfo(int argc, char** argv) {
    CliArgs args(kInfo, argc, argv, {});
    // Exactly one positional argument (the book); --json is the only option and takes no value.
    if (!args.accept({"json"}, 1, 1)) return args.usage();
    const std::string& path = args.positional()[0];
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(path, error);
    if (!stream) return CliOpenFailed(error);
    KsRef<PDBFile> file(new PDBFile());
    KsRef<KsPDBContainer> images(new KsPDBContainer());
    PdbContentKind kind = PDB_CONTENT_NONE;
    // Open reports whether the file is a MOBI, PalmDOC or eReader book; for any other book only
    // the book.format and doc.* facts are printed.
    const bool pdb = file->Open(stream, images.Get(), PdbTextPass::Run, &kind);
    // Clears this function's reference to the probe stream before the book is opened again by
    // path.
    stream = nullptr;

    LoadResult book;
    // A book the reader cannot load ends the command with that status, even when the PDB probe
    // succeeded, so nothing at all is printed.
    if (int status = CliLoadBook(path, book)) return status;
    Facts facts;
    facts.add("book.format", CliBookFormat(path, book.format, book.document.get(), *book.properties));
    if (pdb) {
        // The container is tied to the file only after a successful Open, and before AddPdbFacts
        // counts its objects for pdb.images.
        images->SetPdbFile(file);
        AddPdbFacts(*file, *images, facts);
    }
    const TnPropContainer& properties = *book.properties;
    // Property names are used as keys just as the container gives them; they follow the
    // book.format and pdb.* facts.
    for (int i = 0; i < properties.count(); ++i)
        facts.add(properties.nameAt(i).CStr(), properties.valueAt(i));
    if (args.has("json"))
        PrintJson(facts);
    else
        PrintLines(facts);
    return kExitDone;
}

}  // namespace

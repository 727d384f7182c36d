/*
 * Maps the command's text options to a text layout and imports a file as text into a document
 * through one KsDocumentImport part.
 */
#include "tools/cli/CliTextImport.h"

#include <cstdio>
#include <utility>

#include "engine/load/KsDocumentImport.h"
#include "tools/cli/CliStreams.h"

CliTextChoice CliTextLayout(const CliArgs& args, TextLayout& layout) {
    int given = 0;
    for (auto [option, value] :
         {std::pair{"text", TextLayout::Detect}, std::pair{"pre", TextLayout::Preformatted},
          std::pair{"pml", TextLayout::Pml}}) {
        if (!args.has(option)) continue;
        layout = value;
        ++given;
    }
    if (given > 1) return CliTextChoice::Conflict;
    // With no text option the caller should treat the file as markup, and layout is left as it
    // was.
    return given == 1 ? CliTextChoice::Text : CliTextChoice::Markup;
}

int CliImportText(const std::string& path, ldomDocument& document, TextLayout layout) {
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(path, error);
    if (!stream) return CliOpenFailed(error);
    KsDocumentImport import(document);
    KsBookPart part;
    part.stream = stream;
    // Detect uses the plain Text parser, which guesses the layout itself.
    part.parser = layout == TextLayout::Preformatted ? KsPartParser::Preformatted
                  : layout == TextLayout::Pml        ? KsPartParser::Pml
                                                     : KsPartParser::Text;
    const KsImportStatus status = import.import(part);
    import.finish();
    // finish has already run before the status is checked, even on rejection.
    if (status == KsImportStatus::Rejected) return CliFileError(path, "not a text file");
    return kExitDone;
}

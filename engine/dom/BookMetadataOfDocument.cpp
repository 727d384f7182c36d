/*
 * Adds the FictionBook publishing fields only when the document is non-null and has a
 * /FictionBook/description node, then cleans the properties in every case, a null document
 * included.
 */
#include "engine/dom/BookMetadataOfDocument.h"

#include "engine/core/BookMetadata.h"
#include "engine/dom/Fb2Metadata.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPosition.h"

void CompleteBookMetadata(ldomDocument* document, TnPropContainer& properties) {
    if (document &&
        !ldomPosition::fromString(document, string16("/FictionBook/description")).isNull())
        WriteBookMetadata(properties, Fb2PublishingFields(document));
    CleanBookMetadata(properties);
}

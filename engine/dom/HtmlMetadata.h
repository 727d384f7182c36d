#pragma once

#include "engine/core/KsString.h"

class ldomDocument;

// The metadata an HTML book gives in its head besides its title.

// The authors of the meta elements named "author" and, in Dublin Core, "DC.creator" (or
// "DCTERMS.creator"), names compared ignoring ASCII case: each content trimmed, empty and repeated
// ones left out, at most 16, joined by the delimiter (", " when it is empty).
string16 HtmlAuthors(ldomDocument* document, const string16& delimiter);

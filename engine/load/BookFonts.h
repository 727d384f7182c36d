#pragma once
// The fonts a book carries (EPUB and KF8): found through the @font-face rules of its stylesheets
// and registered with the font manager for the document, so its styles can name them.
#include "engine/core/KsString.h"
#include "engine/graphics/KsEmbeddedFontList.h"

class ldomDocument;

// Adds the @font-face rules of a stylesheet; `folder` is the stylesheet's folder in the book,
// against which the rules' urls are read.
void AddFontFaceRules(const string8& css, const string16& folder, KsEmbeddedFontList& fonts);

// Gives the document the fonts (when there are any) and registers them.
void RegisterBookFonts(ldomDocument& document, const KsEmbeddedFontList& fonts);

#pragma once
// The options the reader loads its books with, made from its settings.
#include "engine/core/TnPropContainer.h"
#include "engine/graphics/KsFont.h"
#include "engine/load/LoadBook.h"

// The main font a new reader's view starts with.
inline constexpr int kReaderDefaultFontSize = 24;
inline constexpr const char* kReaderDefaultFontFaces = "Arial, DejaVu Sans";
inline constexpr int kReaderDefaultInterlineSpace = 100;

// The stylesheet with its "$styles" placeholders expanded from the settings' "styles." keys, the
// document flags and space condensing percent from the settings, and the main font (null: no
// styles). The page size and progress are the caller's.
LoadOptions ReaderLoadOptions(const KsRef<TnPropContainer>& settings, const string8& styleSheet,
                              KsRef<KsFont> font, int interlineSpace);

// What a new reader's view loads with (its default settings, the default stylesheet and its main
// font), for the tools that load a book without a view. No layout follows such a load, so the
// page size is left at its least.
LoadOptions DefaultReaderLoadOptions();

#pragma once

#include "engine/dom/CssEnums.h"

class ldomNode;

// The one tie between the document (dom) and its styles (css): the document owns a style side
// but knows it only through this interface. The style library implements it
// (ldomDocumentStyles, engine/css/ldomDocumentStyles.h) and defines ldomDocument::styles() and
// ldomDocument::getStyleSheet(), which make the document's style side when first asked; a
// document whose styles were never asked for has none, and its elements have no computed
// styles.
class ldomStyleSide {
public:
    virtual ~ldomStyleSide() = default;
    // The computed display of an element; false when it has no computed style.
    virtual bool computedDisplay(const ldomNode* element, CssDisplay& display) const = 0;
    // Distinct computed styles and font instances in use.
    virtual int styleCount() const = 0;
    virtual int fontCount() const = 0;
    // Releases what a node that is going away holds.
    virtual void onNodeDestroyed(ldomNode& node) = 0;
    // The document counts as not rendered: the next style pass computes everything again.
    virtual void resetRendering() = 0;
};

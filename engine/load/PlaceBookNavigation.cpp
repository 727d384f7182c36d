/*
 * Copies a book's navigation into a parsed document: each contents link is added in order with its
 * level, and a non-empty start link becomes "doc.start.link".
 */
#include "engine/load/PlaceBookNavigation.h"

#include "engine/core/TnPropContainer.h"
#include "engine/dom/KsContentsBuilder.h"
#include "engine/dom/ldomDocument.h"

void PlaceBookNavigation(ldomDocument& document, const BookNavigation& navigation) {
    KsContentsBuilder contents(document);
    for (const BookContentsLink& link : navigation.contents)
        contents.add(link.level, link.title, link.target);
    if (!navigation.startLink.Empty() && document.getProps())
        document.getProps()->writeText("doc.start.link", navigation.startLink);
}

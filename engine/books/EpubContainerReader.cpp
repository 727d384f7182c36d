/*
 * Picks the package path out of container.xml as its elements stream past.
 */
#include "engine/books/EpubContainerReader.h"

void EpubContainerReader::startElement(const string16& name, int depth) {
    // Only the first matching rootfile counts; depth 3 is container/rootfiles/rootfile, and the
    // open parents are checked as well.
    if (!packagePath_.Empty() || depth != 3 || name != "rootfile") return;
    if (openElement(1) != "rootfiles" || openElement(2) != "container") return;
    if (attribute("media-type") == "application/oebps-package+xml")
        packagePath_ = attribute("full-path");
}

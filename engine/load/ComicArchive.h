#pragma once

#include <vector>

#include "engine/core/KsString.h"

class KsContainer;

// The pictures of a comic book archive: a ".cbz" holding JPEG, PNG or GIF pictures (other entries
// are passed over), or any archive holding nothing but pictures (and its ComicInfo.xml, folders,
// hidden files and the resource forks some archivers add).
struct ComicArchive {
    // Entry names in natural order (page2 before page10): one page each, the first is the cover;
    // at most the first 10,000.
    std::vector<string16> pictures;
    // The ComicInfo.xml entry (any folder, any case); empty when there is none.
    string16 comicInfo;
};

// Whether the archive (named `archiveName`) is a comic book archive; `comic` gets its pictures.
bool FindComicPictures(KsContainer& archive, const string16& archiveName, ComicArchive& comic);

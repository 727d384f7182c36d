#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/books/ChmSitemap.h"
#include "engine/books/ChmSystemInfo.h"
#include "engine/books/ChmTopics.h"
#include "engine/books/ChmUrlTables.h"
#include "engine/core/KsString.h"

class BookFileParser;
class KsBookPartSink;
class KsContainer;
class KsLoadingCallback;

// What a CHM book is made of, from its system files: its facts (title, language, charset), the
// contents file to read, the HTML pages to merge into one document in reading order, and the
// contents tree over those pages. Used in three steps: ReadSystemFiles, then (after
// ReadContentsFile has the contents file's entries read) PlanPages, then ImportPages, which
// hands the pages to the document loading; the book itself parses nothing.
class ChmBook {
public:
    // One entry of the contents tree: its title, the page it leads to (an index of Pages(); -1
    // when its target is no page of the book) and an anchor inside that page. A heading has no
    // target: it groups the entries below it and leads to the next entry's page.
    struct ContentsItem {
        string16 title;
        int page = -1;
        string16 anchor;
        int level = 1;
        bool heading = false;
    };

    // Reads "#SYSTEM" (which must be there and whole), the URL tables, the topics and chooses the
    // contents file. False when the book cannot be read.
    [[nodiscard]] bool ReadSystemFiles(KsContainer& container);
    // The entries of the contents file, parsed by the loading as HTML in the book's charset
    // unless the file declares its own. False (and no entries) when there is no contents file
    // or it cannot be read.
    [[nodiscard]] bool ReadContentsFile(KsContainer& container, BookFileParser& parser,
                                        std::vector<ChmSitemapEntry>& entries) const;
    // Orders the pages and builds the contents tree from the contents file's entries (empty when
    // there is none or it could not be read). False when the book has no page at all.
    [[nodiscard]] bool PlanPages(KsContainer& container,
                                 const std::vector<ChmSitemapEntry>& sitemap);

    // Names every page's fragment to the sink, then hands it the pages in reading order as HTML
    // in the book's charset (a page's own declaration wins), reporting the progress in percent
    // at most once a second. Returns the number of pages that could be opened; a page that
    // cannot be opened is skipped, one that does not parse is logged.
    int ImportPages(KsContainer& container, KsBookPartSink& sink, KsLoadingCallback* progress);

    const ChmSystemInfo& System() const { return system_; }
    const ChmUrlTables& UrlTables() const { return urlTables_; }
    const std::vector<ChmTopic>& Topics() const { return topics_; }
    string16 Title() const { return system_.Decode(system_.title); }
    const std::string& Charset() const { return system_.charset; }
    const std::string& Language() const { return system_.language; }
    // The contents file as a path of the container ("/toc.hhc"); empty when there is none.
    const string16& ContentsFile() const { return contentsFile_; }
    // The pages in reading order, as paths of the container ("/dir/page.htm").
    const std::vector<string16>& Pages() const { return pages_; }
    const std::vector<ContentsItem>& Contents() const { return contents_; }

    // The id the merged document gives the fragment of a page ("_doc_fragment_" and the index).
    static string16 FragmentId(int page);

private:
    // The container path of a target ("dir\page.htm#anchor", "../page.htm", "ms-its:x.chm::/p.htm")
    // and its anchor; false for a URL outside the book.
    static bool SplitTarget(const string16& target, string16& path, string16& anchor);
    // The page index of a path of the book, adding it when it is new; -1 for a file that is no
    // HTML page of this container.
    int AddPage(const string16& path);
    void AddContainerPages(KsContainer& container);

    ChmSystemInfo system_;
    ChmUrlTables urlTables_;
    std::vector<ChmTopic> topics_;
    string16 contentsFile_;
    // The container's files by lower-cased path, and their names as the container has them.
    std::unordered_map<std::u16string, string16> files_;
    std::unordered_map<std::u16string, int> pageIndex_;
    std::vector<string16> pages_;
    std::vector<ContentsItem> contents_;
};

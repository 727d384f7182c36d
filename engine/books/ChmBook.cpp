/*
 * Reads a CHM book's structure from its container, then plans and imports its HTML pages as
 * fragments of one document. ReadSystemFiles comes first: it needs #SYSTEM, reads the URL tables
 * and topics when present, indexes the container's file names by case-blind key in files_ and
 * picks the contents file. ReadContentsFile has the caller's BookFileParser read that file into
 * sitemap entries; PlanPages turns the default topic, the sitemap, the topics or URL strings, and
 * as a last resort the container's own HTML files into pages_ without duplicates, and into
 * contents_. ImportPages then hands every planned page to the sink.
 */
#include "engine/books/ChmBook.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/books/BookFileParser.h"
#include "engine/books/KsBookPart.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsContainer.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/KsLoadingCallback.h"

namespace {

// Progress is reported at most this often.
constexpr std::chrono::milliseconds kProgressInterval(1000);

// The case-blind key of a path; files_ maps it back to the name as the container writes it, so
// "/Index.HTM" and "/index.htm" find one file.
std::u16string KeyOf(const string16& path) {
    string16 lower(path);
    lower.ToLower();
    return std::u16string(lower.CStr(), static_cast<size_t>(lower.Length()));
}

// Judged by the ending alone, in any case.
bool IsHtmlPage(const string16& path) {
    string16 lower(path);
    lower.ToLower();
    return lower.EndsWith(".htm") || lower.EndsWith(".html") || lower.EndsWith(".xhtml");
}

// The whole object, at most `maxBytes`; false when it is missing, larger or cannot be read.
bool ReadObject(KsContainer& container, const char* name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    KsRef<KsStream> stream = container.OpenStream(string16(name), KS_MODE_READ);
    if (!stream) return false;
    const ks_pos_t size = stream->GetSize();
    // An unknown size or one over kMaxChmSystemObjectBytes fails before the buffer is sized; an
    // empty object counts as read.
    if (size == KS_POS_UNKNOWN || size > kMaxChmSystemObjectBytes) return false;
    bytes.resize(size);
    return size == 0 || stream->ReadExact(bytes.data(), size);
}

// "%20" and the like, as contents files sometimes write file names.
string16 PercentDecoded(const string16& text) {
    auto hex = [](unit16 c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    for (int32_t i = 0; i < text.Length(); ++i) {
        // Escapes become raw bytes and other units their UTF-8 form, all decoded together at the
        // end, so "%C3%A9" gives one character and "a%20b" gives "a b".
        if (text[i] == '%' && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            bytes += String16ToUtf8(string16::FromUnit(text[i])).CStr();
        }
    }
    return Utf8ToString16(bytes.c_str());
}

// Page names without their leading "/" and ".htm"/".html" ending, in the order of a book that
// lists its pages nowhere: "index", "header", numbered pages by number, then the rest.
bool ComesBefore(const string16& a, const string16& b) {
    // Drops the first unit and a ".htm" or ".html" ending in any case: "/Page12.HTM" gives
    // "Page12".
    auto stem = [](const string16& path) {
        string16 name = path.Substr(1);
        string16 lower(name);
        lower.ToLower();
        const int32_t cut = lower.EndsWith(".html") ? 5 : (lower.EndsWith(".htm") ? 4 : 0);
        return name.Left(name.Length() - cut);
    };
    auto rank = [](const string16& name, int32_t& number) {
        if (name == "index") return 0;
        if (name == "header") return 1;
        if (name.ParseInt(number)) return 2;
        return 3;
    };
    const string16 nameA = stem(a);
    const string16 nameB = stem(b);
    int32_t numberA = 0;
    int32_t numberB = 0;
    const int rankA = rank(nameA, numberA);
    const int rankB = rank(nameB, numberB);
    if (rankA != rankB) return rankA < rankB;
    // Numbers compare as numbers, so "9" comes before "10", which a plain name order would
    // reverse.
    if (rankA == 2 && numberA != numberB) return numberA < numberB;
    return nameA < nameB;
}

}  // namespace

// Page 3 gives "_doc_fragment_3"; ImportPages gives each page the id of its index.
string16 ChmBook::FragmentId(int page) {
    string16 id("_doc_fragment_");
    id.AppendDecimal(page);
    return id;
}

bool ChmBook::ReadSystemFiles(KsContainer& container) {
    std::vector<uint8_t> bytes;
    // Only #SYSTEM is required; the URL tables, topics and strings are read when present, each
    // through the same buffer, which ReadObject clears.
    if (!ReadObject(container, "/#SYSTEM", bytes)) {
        LogError("CHM: cannot read #SYSTEM");
        return false;
    }
    if (!ParseChmSystem(bytes.data(), bytes.size(), system_)) {
        LogError("CHM decoding error: %d blocks decoded, stream bytes left=%d", system_.records,
                 static_cast<int>(bytes.size()));
        return false;
    }
    if (ReadObject(container, "/#URLTBL", bytes)) {
        urlTables_.ReadUrlTable(bytes.data(), bytes.size());
        LogWarn("CHM URLTBL: %d entries read", static_cast<int>(urlTables_.UrlTableEntries()));
    }
    if (ReadObject(container, "/#URLSTR", bytes)) {
        urlTables_.ReadUrlStrings(bytes.data(), bytes.size());
        LogWarn("CHM URLSTR: %d entries read", static_cast<int>(urlTables_.UrlStringEntries()));
    } else {
        LogError("CHM: cannot read #URLSTR");
    }
    std::vector<uint8_t> strings;
    if (ReadObject(container, "/#TOPICS", bytes)) {
        (void)ReadObject(container, "/#STRINGS", strings);
        // Without #STRINGS the topics are read against an empty string table.
        topics_ =
            ReadChmTopics(bytes.data(), bytes.size(), strings.data(), strings.size(), urlTables_);
    }

    for (int i = 0; i < container.GetObjectCount(); ++i) {
        const KsContainerItemInfo* info = container.GetObjectInfo(i);
        if (!info || !info->GetName() || info->IsContainer()) continue;
        const string16 name(info->GetName());
        // Folders are skipped; when two names differ only in case the first keeps the key.
        files_.emplace(KeyOf(name), name);
    }

    // The contents file: the one the binary contents entry names, else the one "#SYSTEM" names,
    // else the largest ".hhc" of the book.
    string16 contents;
    if (system_.binaryContents != 0) {
        const std::string text = urlTables_.TextForIdentifier(system_.binaryContents);
        if (!text.empty()) contents = system_.Decode(text);
    }
    if (contents.Empty() && !system_.contentsFile.empty())
        contents = system_.Decode(system_.contentsFile);
    // The first ".hhc" is taken even at size 0, as `contents` is still empty; later ones replace
    // it only when strictly larger.
    if (contents.Empty()) {
        ks_pos_t largest = 0;
        for (int i = 0; i < container.GetObjectCount(); ++i) {
            const KsContainerItemInfo* info = container.GetObjectInfo(i);
            if (!info || !info->GetName() || info->IsContainer()) continue;
            string16 lower(info->GetName());
            lower.ToLower();
            if (lower.EndsWith(".hhc") && (contents.Empty() || info->GetSize() > largest)) {
                contents = string16(info->GetName());
                largest = info->GetSize();
            }
        }
    }
    string16 anchor;
    // SplitTarget clears contentsFile_ first, so a rejected target, like a file the book lacks,
    // leaves it empty and ReadContentsFile returns false.
    if (!contents.Empty() && SplitTarget(contents, contentsFile_, anchor)) {
        auto found = files_.find(KeyOf(contentsFile_));
        contentsFile_ = found != files_.end() ? found->second : string16();
    }
    LogWarn("CHM: toc=%s, enc=%s, title=%s", String16ToUtf8(contentsFile_).CStr(),
            system_.charset.c_str(), String16ToUtf8(Title()).CStr());
    return true;
}

// Reduces a link to a path under "/" and its anchor; false for links with "://", script and mail
// links, and a target with no path, such as "#top" alone.
bool ChmBook::SplitTarget(const string16& target, string16& path, string16& anchor) {
    path.Clear();
    anchor.Clear();
    string16 text(target);
    text.Trim();
    if (text.Find("://") >= 0 || text.StartsWith("javascript:") || text.StartsWith("mailto:"))
        return false;
    // "ms-its:other.chm::/page.htm" and "mk:@MSITStore:..." name a page after "::".
    const int32_t marker = text.Find("::");
    if (marker >= 0) text = text.Substr(marker + 2);
    // For "ms-its:b.chm::/html\ch1.htm#sec" the text after "::" yields anchor "sec" and
    // "/html\ch1.htm", whose backslash then becomes a slash before it is combined with "/".
    const int32_t hash = text.FindUnit('#');
    if (hash >= 0) {
        anchor = text.Substr(hash + 1);
        text = text.Left(hash);
    }
    // A target above the book's top folder names a file of the top folder.
    if (text.StartsWith("..")) text = ExtractFilename(text);
    unit16* units = text.Modify();
    for (int32_t i = 0; i < text.Length(); ++i)
        if (units[i] == '\\') units[i] = '/';
    if (text.Empty()) return false;
    path = CombinePaths(string16("/"), text);
    return true;
}

// Returns the page's index: a page already planned keeps its first index, and -1 means not HTML,
// not in the container, or past kMaxChmPages.
int ChmBook::AddPage(const string16& path) {
    if (!IsHtmlPage(path)) return -1;
    auto file = files_.find(KeyOf(path));
    // A path matching no file as written is tried percent-decoded; the key comes from the
    // container's own name, so both spellings share one index.
    if (file == files_.end()) file = files_.find(KeyOf(PercentDecoded(path)));
    if (file == files_.end()) return -1;
    const std::u16string key = KeyOf(file->second);
    auto known = pageIndex_.find(key);
    if (known != pageIndex_.end()) return known->second;
    if (pages_.size() >= kMaxChmPages) return -1;
    const int index = static_cast<int>(pages_.size());
    pages_.push_back(file->second);
    pageIndex_.emplace(key, index);
    LogTrace("New source file: %s", String16ToUtf8(file->second).CStr());
    return index;
}

void ChmBook::AddContainerPages(KsContainer& container) {
    std::vector<string16> names;
    for (int i = 0; i < container.GetObjectCount(); ++i) {
        const KsContainerItemInfo* info = container.GetObjectInfo(i);
        if (!info || !info->GetName() || info->IsContainer()) continue;
        const string16 name(info->GetName());
        string16 lower(name);
        lower.ToLower();
        if (lower == "/bookindex.htm" || lower == "/headerindex.htm" || !IsHtmlPage(name)) continue;
        names.push_back(name);
    }
    // stable_sort keeps the container's order where ComesBefore ties, as for "/a.htm" and
    // "/a.html".
    std::stable_sort(names.begin(), names.end(), ComesBefore);
    for (const string16& name : names)
        AddPage(name);
}

bool ChmBook::ReadContentsFile(KsContainer& container, BookFileParser& parser,
                               std::vector<ChmSitemapEntry>& entries) const {
    entries.clear();
    if (contentsFile_.Empty()) return false;
    KsBookPart file;
    file.stream = container.OpenStream(contentsFile_, KS_MODE_READ);
    if (!file.stream) {
        LogError("CHM: Cannot open .hhc");
        return false;
    }
    // A contents file that does not look like a page (no <html>) is read all the same; a charset
    // it declares (or a byte-order mark) wins over the book's.
    file.parser = KsPartParser::Html;
    file.charset = string16(system_.charset.c_str());
    // Marks the book's charset as a default, so a charset the file declares wins.
    file.charsetIsDefault = true;
    ChmSitemapReader reader;
    if (!parser.parseBookFile(file, reader)) {
        LogError("CHM: Cannot parse .hhc");
        return false;
    }
    entries = reader.entries();
    return true;
}

// Meant to follow ReadSystemFiles; clears what an earlier plan left, and fails when not a single
// page can be found.
bool ChmBook::PlanPages(KsContainer& container, const std::vector<ChmSitemapEntry>& sitemap) {
    pages_.clear();
    pageIndex_.clear();
    contents_.clear();
    string16 path;
    string16 anchor;
    // Reading order: the default topic, the pages in the order of the contents, then the
    // topics the contents leave out in the book's own order.
    if (!system_.defaultTopic.empty() &&
        SplitTarget(system_.Decode(system_.defaultTopic), path, anchor))
        AddPage(path);
    for (const ChmSitemapEntry& entry : sitemap) {
        ContentsItem item;
        item.title = entry.title;
        item.level = entry.level;
        // An entry with no link becomes a heading; an entry whose link names no page keeps its
        // title, with its anchor dropped.
        item.heading = entry.local.Empty();
        if (!entry.local.Empty() && SplitTarget(entry.local, path, anchor)) {
            item.page = AddPage(path);
            if (item.page >= 0) item.anchor = anchor;
        }
        contents_.push_back(std::move(item));
    }
    // The topics are preferred and the URL strings used only when there are none; either way
    // AddPage ignores pages already planned.
    if (!topics_.empty()) {
        for (const ChmTopic& topic : topics_)
            if (SplitTarget(Utf8ToString16(topic.local.c_str()), path, anchor)) AddPage(path);
    } else {
        for (const std::string& text : urlTables_.Texts())
            if (SplitTarget(Utf8ToString16(text.c_str()), path, anchor)) AddPage(path);
    }
    // A book that lists its pages nowhere (or only pages it lacks) still has its HTML files.
    if (pages_.empty()) AddContainerPages(container);
    if (pages_.empty()) return false;

    // Without a contents tree every page is an entry of its own, titled as its topic or by its
    // file name.
    if (contents_.empty()) {
        // Titles keyed like files_; the first topic naming a page gives its title.
        std::unordered_map<std::u16string, string16> titles;
        for (const ChmTopic& topic : topics_)
            if (!topic.title.empty() &&
                SplitTarget(Utf8ToString16(topic.local.c_str()), path, anchor))
                titles.emplace(KeyOf(path), system_.Decode(topic.title));
        // Capped at kMaxChmContentsEntries; pages past it get no entry.
        for (size_t i = 0; i < pages_.size() && i < kMaxChmContentsEntries; ++i) {
            ContentsItem item;
            item.page = static_cast<int>(i);
            auto title = titles.find(KeyOf(pages_[i]));
            if (title != titles.end()) {
                item.title = title->second;
            } else {
                item.title = ExtractFilenameWithoutExtension(pages_[i]);
            }
            contents_.push_back(std::move(item));
        }
    }
    return true;
}

int ChmBook::ImportPages(KsContainer& container, KsBookPartSink& sink,
                         KsLoadingCallback* progress) {
    // Every page is registered with its fragment id before any is parsed.
    for (size_t i = 0; i < pages_.size(); ++i)
        sink.addPartPath(pages_[i], FragmentId(static_cast<int>(i)));
    int opened = 0;
    int reported = -1;
    // Starts one interval back so the first page reports 0% at once; after that a report needs
    // both a higher percent and a full interval gone by. With 250 pages, page 125 reports 50.
    auto lastReport = std::chrono::steady_clock::now() - kProgressInterval;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const int percent = static_cast<int>(i * 100 / pages_.size());
        const auto now = std::chrono::steady_clock::now();
        if (progress && percent > reported && now - lastReport >= kProgressInterval) {
            progress->OnLoadProgress(percent);
            reported = percent;
            lastReport = now;
        }
        LogTrace("Import file %s", String16ToUtf8(pages_[i]).CStr());
        KsBookPart part;
        part.stream = container.OpenStream(pages_[i], KS_MODE_READ);
        // A page that cannot be opened is skipped and not counted; the count returned is of pages
        // opened, whether or not the sink imports them.
        if (!part.stream) continue;
        ++opened;
        part.parser = KsPartParser::Html;
        part.charset = string16(system_.charset.c_str());
        part.charsetIsDefault = true;
        part.path = pages_[i];
        part.codeBase = ExtractPath(pages_[i]);
        if (!sink.importPart(part))
            LogError("Document type is not HTML for fragment %s", String16ToUtf8(pages_[i]).CStr());
    }
    return opened;
}

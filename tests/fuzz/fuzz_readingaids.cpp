// The reading aids' readers of outside data: a character table from the
// input (header, deflated payload and records) with lookups around what it
// holds; a page margin from the input; a go-to reference typed by the user
// (arbitrary UTF-16) and a bookmark line from the settings, against a small
// collection of leaves, locations and variants written once per process.
// Nothing may crash, hang or read past its data; what is found must be a page
// of the store whose citation names it.
#include <string>

#include "base/codeconverter.h"
#include "docstore/storeformat.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "index/index.h"
#include "panel/model/bookmarks.h"
#include "panel/model/charactertable.h"
#include "panel/model/citation.h"
#include "panel/model/goto.h"
#include "panel/model/pagelocator.h"
#include "panel/model/pagemargin.h"
#include "scratchfolder.h"
#include "writer/collectionwriter.h"

namespace {

// 經部 > 說苑（四部叢刊） > 卷一 (pages 0-3: a page before the leaves, 1a, 1b,
// 2a) and 卷二 (page 4, 1a); 子部 > 論語 > 學而 (pages 5-6, no leaves). 說/説/说
// and 卷/巻 are variants.
class CReadingCollection {
public:
    CReadingCollection() {
        CCollectionWriter writer;
        const char* margins[] = {"卷一<br>1", "卷一<br>2<br><span title=\"KR3a0007_SBCK_001-1a\">1a</span>",
                                 "卷一<br>3<br><span title=\"KR3a0007_SBCK_001-1b\">1b</span>",
                                 "卷一<br>4<br><span title=\"KR3a0007_SBCK_001-2a\">2a</span>",
                                 "卷二<br>1<br><span title=\"KR3a0007_SBCK_002-1a\">1a</span>", "學而<br>1", "學而<br>2"};
        const char* names[] = {"b001\\v001\\0001.htm", "b001\\v001\\0002.htm", "b001\\v001\\0003.htm",
                               "b001\\v001\\0004.htm", "b001\\v002\\0001.htm", "b002\\v001\\0001.htm",
                               "b002\\v001\\0002.htm"};
        for (size_t p = 0; p < std::size(margins); ++p) {
            WriterPage page;
            page.recordName = names[p];
            const bool textFirst = CFileList::PageParity(names[p]) == 0;
            const std::string text = "<TD>君道</TD>", margin = std::string("<TD>") + margins[p] + "</TD>";
            page.html = "<html><head><title>t</title></head><body><table><tr>" + (textFirst ? text + margin : margin + text) +
                        "</tr></table></body></html>";
            writer.AddPage(std::move(page));
        }
        writer.AddTocRecord({u"經部", 1, 1, 5, 1});
        writer.AddTocRecord({u"說苑（四部叢刊）", 2, 1, 5, 1});
        writer.AddTocRecord({u"卷一", 3, 1, 4, 1});
        writer.AddTocRecord({u"卷二", 3, 5, 1, 1});
        writer.AddTocRecord({u"子部", 1, 6, 2, 1});
        writer.AddTocRecord({u"論語", 2, 6, 2, 1});
        writer.AddTocRecord({u"學而", 3, 6, 2, 1});
        writer.SetVariantGroups({{0x8AAA, 0x8AAC, 0x8BF4}, {0x5377, 0x5DFB}});
        writer.Write(m_folder.Path());
        FUZZ_CHECK(m_toc.LoadTableOfContents(m_folder.Path()));
        FUZZ_CHECK(m_index.Open(m_folder.Path(), storeformat::kBaseName, 0));
        m_pages = std::make_unique<CPageLocator>(m_toc, m_index.GetFileList());
    }
    CPageLocator& Pages() { return *m_pages; }
    const CIndex& Index() const { return m_index; }

private:
    CScratchFolder m_folder;
    CTocModel m_toc;
    CIndex m_index;
    std::unique_ptr<CPageLocator> m_pages;
};

void CheckTable(std::string_view blob) {
    const CCharacterTable table(blob);
    if (!table.IsValid()) return;
    for (const char32_t cp : {U'\0', U'A', U'\u4E00', U'\u8AAA', U'\U00020000', U'\U0010FFFF'}) {
        const auto info = table.Lookup(cp);
        if (info) {
            FUZZ_CHECK(info->codePoint == cp);
            (void)CCharacterTable::Lines(*info);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CReadingCollection collection;
    CFuzzInput input(data, size);
    const uint8_t part = input.TakeByte() % 4;
    const std::string_view rest = input.TakeRest();
    switch (part) {
    case 0:
        CheckTable(rest);
        break;
    case 1: {
        const PageMargin margin = CPageMargins::Parse(rest, int(size % 2));
        FUZZ_CHECK(margin.location.size() <= rest.size());
        break;
    }
    case 2: {
        std::u16string typed;
        for (size_t i = 0; i + 1 < rest.size(); i += 2)
            typed.push_back(char16_t(uint8_t(rest[i]) | uint8_t(rest[i + 1]) << 8));
        CGoTo go(collection.Pages(), &collection.Index().GetVariantGroups());
        const CGoTo::Result found = go.Find(typed, int(size % 9));
        FUZZ_CHECK((found.page >= 0) == found.problem.empty());
        FUZZ_CHECK(found.page < collection.Pages().PageCount());
        FUZZ_CHECK(found.candidates.size() <= CGoTo::kMaxCandidates);
        if (found.page >= 0) {
            // The page found is one a citation can name, and that citation leads back to it.
            const auto citation = CCitation::OfPages(collection.Pages(), found.page, found.page, CCitation::Style::kKanripo);
            FUZZ_CHECK(citation.has_value());
            FUZZ_CHECK(go.Find(*citation, 0).page == found.page);
        }
        break;
    }
    case 3:
        if (const std::optional<Bookmark> bookmark = CBookmarks::Decode(rest)) {
            FUZZ_CHECK(CBookmarks::Decode(CBookmarks::Encode(*bookmark)).has_value());
            const int page = CBookmarks::Resolve(collection.Pages(), *bookmark);
            FUZZ_CHECK(page < collection.Pages().PageCount());
        }
        break;
    }
    return 0;
}

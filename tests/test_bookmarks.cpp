// Bookmarks kept across a rebuild of the collection, and the reading history.
#include <gtest/gtest.h>

#include "citationfixture.h"
#include "docstore/filelist.h"
#include "panel/model/bookmarks.h"
#include "panel/model/pagelocator.h"
#include "panel/model/readinghistory.h"

namespace {

struct OpenStore {
    explicit OpenStore(const std::filesystem::path& folder) {
        EXPECT_TRUE(toc.LoadTableOfContents(folder));
        EXPECT_TRUE(store.Open(folder, storeformat::kBaseName));
        pages = std::make_unique<CPageLocator>(toc, store);
    }
    CTocModel toc;
    CFileList store;
    std::unique_ptr<CPageLocator> pages;
};

// A note with every character the line format escapes, and lines that are no bookmark.
TEST(Bookmarks, EncodeAndDecodeEveryField) {
    const Bookmark b{u"子部", u"說苑（四部叢刊）", u"卷一", 3, u"1b", u"a\tb\\n\nc\r", "2024-05-01 12:34"};
    const std::string line = CBookmarks::Encode(b);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const std::optional<Bookmark> back = CBookmarks::Decode(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->category, b.category);
    EXPECT_EQ(back->book, b.book);
    EXPECT_EQ(back->volume, b.volume);
    EXPECT_EQ(back->printedPage, 3);
    EXPECT_EQ(back->leaf, b.leaf);
    EXPECT_EQ(back->note, b.note);
    EXPECT_EQ(back->added, b.added);
    for (const char* bad : {"", "a\tb\tc\t3\t\t", "a\tb\tc\tx\t\t\t\t", "a\tb\tc\t-1\t\t\t\t", "a\tb\tc\t3\t\t\\q\t\t",
                            "a\tb\tc\t3\t\t\t\\", "a\tb\tc\t3\t\t\t\t\t", "\xFF\tb\tc\t3\t\t\t"})
        EXPECT_FALSE(CBookmarks::Decode(bad)) << bad;
}

// Bookmarks made on one build find their pages in a rebuild that moved every
// page, and one whose volume is gone is reported, not taken elsewhere.
TEST(Bookmarks, SurviveARebuildAndReportPagesThatAreGone) {
    CTempDir dir;
    BuildCitationCollection(dir.Path());
    std::vector<Bookmark> kept;
    {
        OpenStore first(dir.Path() / "out");
        for (const int page : {6, 1, 11, 9}) {
            const auto b = CBookmarks::OfPage(*first.pages, page, u"note", "now");
            ASSERT_TRUE(b) << page;
            EXPECT_EQ(CBookmarks::Resolve(*first.pages, *b), page);
            kept.push_back(*b);
        }
        EXPECT_EQ(kept[0].leaf, u"1b");
        EXPECT_EQ(kept[0].book, u"說苑（四部叢刊）");
        EXPECT_EQ(kept[1].printedPage, 2);
        EXPECT_FALSE(CBookmarks::OfPage(*first.pages, 99, u"", ""));
    }
    // A new book in front moves every page on; 大學 is gone; a page is added before 1b.
    const std::filesystem::path source = dir.Path() / "source";
    WriteSourceFile(source, "01-經部/00-孝經/01-開宗明義.txt", "仲尼居\n\f\n曾子侍\n");
    std::filesystem::remove_all(source / "02-子部/03-大學");
    WriteSourceFile(source, "02-子部/01-說苑（四部叢刊）/01-卷一.txt",
                    "說苑序\n\f\n序二\n---page--- 1a <KR3a0007_SBCK_001-1a>\n君道\n---page--- 1b <KR3a0007_SBCK_001-1b>\n正文\n");
    BuildOptions options;
    options.source = source;
    options.output = dir.Path() / "rebuilt";
    options.threads = 1;
    CCollectionBuilder(options).Run();
    OpenStore rebuilt(options.output);
    const int found[] = {CBookmarks::Resolve(*rebuilt.pages, kept[0]), CBookmarks::Resolve(*rebuilt.pages, kept[1]),
                         CBookmarks::Resolve(*rebuilt.pages, kept[2]), CBookmarks::Resolve(*rebuilt.pages, kept[3])};
    EXPECT_EQ(rebuilt.pages->MarginOf(found[0]).leaf, u"1b");
    EXPECT_EQ(found[0], 9);  // after 2 pages of 孝經, 4 of 論語, 序, 序二 and 1a
    EXPECT_EQ(found[1], 3);
    EXPECT_EQ(found[2], -1);  // 大學 is gone
    EXPECT_EQ(rebuilt.pages->MarginOf(found[3]).location, "KR3a0007_WYG_001-1a");
    // A bookmark of a leaf that the rebuild lost is gone too, even where its printed page still is.
    Bookmark lost = kept[0];
    lost.leaf = u"9a";
    EXPECT_EQ(CBookmarks::Resolve(*rebuilt.pages, lost), -1);
    // A renamed category still finds its book.
    Bookmark moved = kept[1];
    moved.category = u"經";
    EXPECT_EQ(CBookmarks::Resolve(*rebuilt.pages, moved), 3);
    EXPECT_EQ(CBookmarks::ExportRow(kept[2], -1).back(), "");
    EXPECT_EQ(CBookmarks::ExportRow(kept[1], 3).back(), "3");
    EXPECT_EQ(CBookmarks::ExportRow(kept[1], 3).size(), CBookmarks::Columns().size());
}

HistoryEntry Page(int page) {
    HistoryEntry entry;
    entry.page = page;
    entry.volume = 1;
    entry.printedPage = page + 1;
    return entry;
}

HistoryEntry Hit(int page, int anchor, const std::u16string& keyword) {
    HistoryEntry entry = Page(page);
    entry.kind = HistoryEntry::Kind::kHitPage;
    entry.anchor = anchor;
    entry.keyword = keyword;
    return entry;
}

// Back and forward as a browser goes: a hit page comes back at the hit it
// was left at, a new page drops the ones ahead, a page shown again is not doubled.
TEST(ReadingHistory, StepsBackToAHitPageAtItsHit) {
    CReadingHistory history;
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_EQ(history.GoBack(), nullptr);
    history.Visit(Page(3));
    history.Visit(Hit(7, 0, u"學而"));
    history.SetAnchor(2);  // F3 twice
    history.Visit(Hit(7, 0, u"學而"));  // the same hit page opened again: no new entry
    EXPECT_EQ(history.Size(), 2u);
    history.SetAnchor(2);
    history.Visit(Page(8));
    history.Visit(Page(8));
    EXPECT_EQ(history.Size(), 3u);
    const HistoryEntry* back = history.GoBack();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, HistoryEntry::Kind::kHitPage);
    EXPECT_EQ(back->page, 7);
    EXPECT_EQ(back->anchor, 2);
    EXPECT_EQ(back->keyword, u"學而");
    EXPECT_EQ(history.GoBack()->page, 3);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_EQ(history.GoForward()->page, 7);
    history.Visit(Hit(7, 0, u"時習"));  // the same page marked for another search is another place
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.GoBack()->keyword, u"學而");
    history.SetAnchor(5);
    history.Visit(Page(1));  // drops the pages ahead
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.GoBack()->anchor, 5);
    for (int page = 0; page < int(CReadingHistory::kMaxEntries) + 10; ++page) history.Visit(Page(100 + page));
    EXPECT_EQ(history.Size(), CReadingHistory::kMaxEntries);
}

}  // namespace

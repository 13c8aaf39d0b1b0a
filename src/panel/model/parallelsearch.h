// CParallelSearch: where a passage, or every stretch of a book, recurs in a
// range of the collection, with the differences aligned. The texts are read
// in the index's scope with punctuation and white space dropped, a volume's
// pages as one run. A parallel is a local alignment (CLocalAligner's
// scoring) reaching the threshold. The index seeds the search: every run of
// a few characters of the passage is looked up as a phrase (a longer run
// where that one is too common), the places are gathered page by page, and
// only where they cover enough of the passage are the pages read and aligned,
// in a band around the seeds' diagonals. An alignment without such a run of
// characters is not found; bench/RESULTS.md measures the recall against the
// exact alignment of every volume.
//
// The index and the outline must outlive the search and stay open; a search
// reads the document store from worker threads (positioned reads) but looks
// phrases up on the calling thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "align/variantclasses.h"
#include "panel/model/parallelpassage.h"

class CIndex;
class CTocModel;
struct ContentsNodeTag;

class CParallelSearch {
public:
    // Length limits of a passage, in characters after normalisation.
    static constexpr size_t kMinPassage = 8;
    static constexpr size_t kMaxPassage = 2000;
    static constexpr int kDefaultMinScore = 20;

    struct Options {
        int minScore = kDefaultMinScore;  // the least score a parallel reaches (at least 1)
        bool useVariants = true;           // members of one variant group score as equal
        size_t limit = SIZE_MAX;           // the most parallels reported (the best of a passage's)
        // A passage taken from this page of the store: its own place there
        // (where it aligns best on that page) is not reported. -1: none.
        int ownPage = -1;
        // Seeds: runs of at least seedLength characters of the passage, longer
        // (up to kMaxSeedLength) where a run stands in more than
        // kMaxSeedPlaces places; pages are read where the seeds cover at least
        // minCoverage characters of the passage.
        size_t seedLength = 4;
        size_t minCoverage = 5;
        unsigned threads = 0;  // workers for the reading and alignment; 0: one per core
        // Told now and then how far the search is (done of total steps);
        // returning false cancels it. Called on the searching thread.
        std::function<bool(size_t done, size_t total)> progress;
    };

    enum class Status { kOk, kTooShort, kTooLong, kCancelled, kNoRange };

    struct Result {
        Status status = Status::kOk;
        std::vector<ParallelPassage> parallels;
        size_t passageLength = 0;    // characters of the passage (or the book) after normalisation
        size_t unreadablePages = 0;  // pages of the range that could not be read and were passed over
    };

    static constexpr size_t kMaxSeedLength = 8;
    static constexpr size_t kMaxSeedPlaces = 2000;

    CParallelSearch(const CIndex& index, const CTocModel& toc);

    // The parallels of passage in range (null: the whole collection), best first.
    Result FindPassage(std::u32string_view passage, const ContentsNodeTag* range, const Options& options) const;
    // Every parallel between book (a book or a volume) and range, ordered by
    // place in the book; a place of the book is never its own parallel.
    Result FindBook(const ContentsNodeTag* book, const ContentsNodeTag* range, const Options& options) const;

private:
    const CIndex& m_index;
    const CTocModel& m_toc;
    CVariantClasses m_variants;
};

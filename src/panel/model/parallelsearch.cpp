/*
 * Finds the parallels of a passage, or of every volume of a book, across the volumes of a range.
 * The query text is normalised into segments, and CollectSeeds looks up short runs of each segment
 * in the index to get seeds: places in the range where that run stands. Run sorts the seeds into
 * volumes and lets worker threads take volumes in turn. SearchVolume picks pages whose
 * neighbourhood holds enough seeds, reads them as runs of pages, and AlignRun clusters the seeds
 * and runs one banded local alignment per cluster. FindPassage and FindBook then filter, order and
 * trim the results; m_cancelled is shared by all threads and stops the work.
 */
#include "panel/model/parallelsearch.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "align/localaligner.h"
#include "align/textnormaliser.h"
#include "base/codeconverter.h"
#include "index/index.h"
#include "index/searchscope.h"
#include "panel/model/pagealigntexts.h"
#include "panel/model/tocmodel.h"

namespace {

// The stretch of the passage a page neighbourhood's seeds are counted in: a
// whole passage, or that much of a book.
constexpr size_t kQueryWindow = CParallelSearch::kMaxPassage;
// How far an alignment may reach past its seeds: in the passage, and into
// the diagonals either side of theirs.
constexpr size_t kReach = 64;
// Added on both sides of the band of seed diagonals an alignment is searched in, and also to the
// margin a run of pages is grown by.
constexpr ptrdiff_t kBandMargin = 32;
// Seeds whose diagonals differ by at most this belong to one alignment, as
// long as their offsets in the passage lie at most kSeedGap apart.
constexpr ptrdiff_t kDiagonalGap = 32;
// Example: seeds at passage offsets 0 (length 5) and 400 split into two groups, since 400 lies
// more than 300 past the end at 5.
constexpr size_t kSeedGap = 300;
// Progress is told after this many seed runs looked up.
constexpr size_t kLookupsPerReport = 64;

// One stretch of what is searched for, read as one text: the passage, or one
// volume of a book.
struct Segment {
    AlignText text;                      // origins: offsets in the passage, or positions on pages
    // The book's volume this segment reads; null for a passage, which leaves
    // ParallelPassage::source unset and turns off the self-diagonal exclusion in AlignRun.
    const ContentsNodeTag* volume = nullptr;
    PageRunText run;                     // a book's volume: its pages
};

// A run of the passage found in the range: where it stands there, and where in the passage.
struct Seed {
    // page and position come from the index's PhrasePlace; segment indexes m_segments, and offset
    // and length mark the run within that segment's text.
    uint32_t page;
    uint32_t position;
    uint32_t segment;
    uint32_t offset;
    uint32_t length;
};

// A seed on a run of pages.
struct PlacedSeed {
    uint32_t segment;
    uint32_t offset;
    uint32_t length;
    ptrdiff_t target;  // offset in the run's text
    // Seeds on one ungapped alignment share a diagonal; for example offset 10 at target 250 gives
    // 240.
    ptrdiff_t Diagonal() const { return target - ptrdiff_t(offset); }
};

// An inclusive range of zero-based pages, together with the contents node of the volume.
struct VolumePages {
    uint32_t first;
    uint32_t last;
    const ContentsNodeTag* node;
};

// Walks depth first and stops at the volume level, so volumes are listed in child order. docID is
// read as the one-based first page and docNo as the page count: docID 5 with docNo 3 gives pages 4
// to 6. A node where either is not positive is skipped.
void CollectVolumes(const ContentsNodeTag* node, std::vector<VolumePages>& volumes) {
    if (!node) return;
    if (node->level == CTocModel::kVolumeLevel) {
        if (node->docNo > 0 && node->docID > 0)
            volumes.push_back({uint32_t(node->docID - 1), uint32_t(node->docID - 1 + node->docNo - 1), node});
        return;
    }
    for (const auto& child : node->children) CollectVolumes(child.get(), volumes);
}

// Climbs while the node sits deeper than level; if the climb lands on another level or runs out of
// parents, the result is null.
const ContentsNodeTag* Ancestor(const ContentsNodeTag* node, int level) {
    while (node && node->level > level) node = node->parent;
    return node && node->level == level ? node : nullptr;
}

// Code points above 0xFFFF become surrogate pairs: U+20000 gives 0xD840 followed by 0xDC00.
std::u16string Utf16(std::u32string_view text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c > 0xFFFF) {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

// Characters of the union of the seeds' stretches [offset, offset + length);
// seeds sorted by offset.
size_t Coverage(const std::vector<PlacedSeed>& seeds, size_t begin, size_t end) {
    // reached is the furthest end seen so far, so overlapping stretches are counted once: [0,4),
    // [2,6) and [10,12) give 4 + 2 + 2 = 8.
    size_t covered = 0, reached = 0;
    for (size_t s = begin; s < end; ++s) {
        const size_t from = std::max<size_t>(seeds[s].offset, reached);
        const size_t to = size_t(seeds[s].offset) + seeds[s].length;
        if (to > from) covered += to - from;
        reached = std::max(reached, to);
    }
    return covered;
}

// Whether the seeds cover at least need characters within some kQueryWindow
// of the passage; seeds sorted by (segment, offset). Seeds at one offset
// count once, so each window's union grows with every seed looked at and the
// scan from a seed stops after need seeds at most.
bool CoversEnough(std::vector<PlacedSeed>& seeds, size_t need) {
    // std::unique only drops neighbours, so this relies on the sort by (segment, offset). Of the
    // seeds at one offset, the first one is kept.
    seeds.erase(std::unique(seeds.begin(), seeds.end(),
                            [](const PlacedSeed& a, const PlacedSeed& b) {
                                return a.segment == b.segment && a.offset == b.offset;
                            }),
                seeds.end());
    // Every seed is tried as the start of a window that holds the later seeds of its segment
    // within kQueryWindow of its offset. The first window that reaches need ends the search.
    for (size_t low = 0; low < seeds.size(); ++low) {
        size_t covered = 0, reached = 0;
        for (size_t s = low; s < seeds.size() && seeds[s].segment == seeds[low].segment &&
                             seeds[s].offset - seeds[low].offset < kQueryWindow;
             ++s) {
            const size_t from = std::max<size_t>(seeds[s].offset, reached);
            const size_t to = size_t(seeds[s].offset) + seeds[s].length;
            if (to > from) covered += to - from;
            reached = std::max(reached, to);
            if (covered >= need) return true;
        }
    }
    return false;
}

// The place of a stretch of a run: its pages, printed pages, leaves and characters.
ParallelPlace PlaceOf(const VolumePages& volume, const PageRunText& run, size_t begin, size_t end,
                      CPageAlignTexts& texts) {
    // With an empty stretch, the place carries only the names of its category, book and volume,
    // and no pages or characters.
    ParallelPlace place;
    place.volume = volume.node;
    if (const ContentsNodeTag* category = Ancestor(volume.node, 1)) place.category = category->name;
    if (const ContentsNodeTag* book = Ancestor(volume.node, 2)) place.bookName = book->name;
    place.volumeName = volume.node->name;
    if (begin >= end) return place;
    // begin and end are offsets in the run's text, with end exclusive, so end - 1 is the last
    // character.
    const uint32_t first = run.PageAt(begin), last = run.PageAt(end - 1);
    place.firstPage = int(first);
    place.lastPage = int(last);
    place.firstPageInVolume = texts.Page(first).printedPage;
    place.lastPageInVolume = texts.Page(last).printedPage;
    place.firstLeaf = texts.Page(first).leaf;
    place.lastLeaf = texts.Page(last).leaf;
    place.characters.reserve(end - begin);
    // The page and original position of each character; Overlaps and the own-place test in
    // FindPassage compare these.
    for (size_t k = begin; k < end; ++k) place.characters.push_back({run.PageAt(k), run.text.origins[k]});
    return place;
}

// Two places overlap when they lie in one volume and the closed spans from their first to their
// last character meet, ordered by (page, position). A span ending at page 3, position 10 overlaps
// one starting there. A place with no characters overlaps nothing.
bool Overlaps(const ParallelPlace& a, const ParallelPlace& b) {
    if (a.volume != b.volume || a.characters.empty() || b.characters.empty()) return false;
    const auto before = [](const PhrasePlace& x, const PhrasePlace& y) {
        return x.page < y.page || (x.page == y.page && x.position < y.position);
    };
    return !before(a.characters.back(), b.characters.front()) && !before(b.characters.back(), a.characters.front());
}

// The search of one query (a passage or a book) over the volumes of a range.
class CParallelRun {
public:
    // The references to the segments, options and normaliser must outlive the run. Only the render
    // scope is taken from the index's scope.
    CParallelRun(const CIndex& index, const CParallelSearch::Options& options, const CTextNormaliser& normaliser,
                 std::vector<Segment>& segments, bool book)
        : m_index(index), m_options(options), m_normaliser(normaliser), m_segments(segments), m_book(book),
          m_scope(SearchScope::OfIndex(index.GetScope()).renderScope) {}

    // Fills result with the parallels of the query in volumes; false when cancelled.
    bool Run(const std::vector<VolumePages>& volumes, CParallelSearch::Result& result);

private:
    bool CollectSeeds(uint32_t firstPage, uint32_t endPage, std::vector<Seed>& seeds);
    const std::vector<PhrasePlace>& PlacesOf(const Segment& segment, size_t offset, size_t length);
    std::vector<ParallelPassage> SearchVolume(const VolumePages& volume, std::vector<Seed>& seeds,
                                              CPageAlignTexts& texts) const;
    void AlignRun(const VolumePages& volume, const PageRunText& run, std::vector<PlacedSeed> seeds,
                  CPageAlignTexts& texts, std::vector<ParallelPassage>& found) const;
    // False once the progress callback has asked to stop. m_cancelled then stays set, so the
    // worker loops and the alignment loops end too. Without a callback the run never stops early.
    bool Tell(size_t done) {
        if (!m_options.progress) return true;
        if (!m_options.progress(done, m_total)) m_cancelled = true;
        return !m_cancelled;
    }

    const CIndex& m_index;
    const CParallelSearch::Options& m_options;
    const CTextNormaliser& m_normaliser;
    std::vector<Segment>& m_segments;
    bool m_book;
    RenderScope m_scope;
    // Runs with equal normalised keys share one index lookup. Only CollectSeeds fills this map,
    // and it runs before any thread starts.
    std::unordered_map<std::u32string, std::vector<PhrasePlace>> m_places;  // by the keys of a run
    // The pages lookups are limited to: m_firstPage is inclusive and m_endPage exclusive.
    uint32_t m_firstPage = 0;  // the range's pages
    uint32_t m_endPage = 0;
    // Progress units: one per character of every segment (the seed lookups) plus one per volume.
    size_t m_total = 0;
    std::atomic<bool> m_cancelled{false};
};

const std::vector<PhrasePlace>& CParallelRun::PlacesOf(const Segment& segment, size_t offset, size_t length) {
    std::u32string keys;
    for (size_t k = offset; k < offset + length; ++k) keys.push_back(char32_t(segment.text.keys[k]));
    // A new key gets an empty list, and the index is asked only then; every later run with the
    // same keys reuses that list.
    const auto [found, isNew] = m_places.try_emplace(keys);
    if (isNew) {
        // The first spelling stands for all: with variants the index looks each character up by its group.
        m_index.FindPhrasePlaces(Utf16(std::u32string_view(segment.text.chars).substr(offset, length)),
                                 m_options.useVariants, m_firstPage, m_endPage, found->second);
    }
    return found->second;
}

bool CParallelRun::CollectSeeds(uint32_t firstPage, uint32_t endPage, std::vector<Seed>& seeds) {
    m_firstPage = firstPage;
    m_endPage = endPage;
    // Seeds are at least two characters long, and the longest allowed length is never below the
    // shortest.
    const size_t minLength = std::max<size_t>(2, m_options.seedLength);
    const size_t maxLength = std::max(minLength, CParallelSearch::kMaxSeedLength);
    size_t done = 0;
    for (uint32_t s = 0; s < m_segments.size(); ++s) {
        const Segment& segment = m_segments[s];
        const size_t size = segment.text.Size();
        // How many characters from each offset on the index can look up.
        std::vector<size_t> indexable(size + 1, 0);
        for (size_t k = size; k-- > 0;) {
            const char32_t c = segment.text.chars[k];
            const bool numbered = CCodeConverter::ToCharNumber(c) >= 0 && segment.text.keys[k] != CTextNormaliser::kNothing;
            indexable[k] = numbered ? indexable[k + 1] + 1 : 0;
        }
        for (size_t offset = 0; offset < size; ++offset) {
            // done counts offsets, which matches the per-character part of m_total.
            if (++done % kLookupsPerReport == 0 && !Tell(done)) return false;
            // Lengths are tried from the shortest upwards. The first length whose places number at
            // most kMaxSeedPlaces is taken, or the longest possible length whatever its count.
            // Example: with seedLength 4 and 6 indexable characters, where lengths 4 and 5 are too
            // frequent, length 6 is used. Fewer indexable characters than minLength give no seed
            // at that offset.
            for (size_t length = minLength; length <= std::min(maxLength, indexable[offset]); ++length) {
                const std::vector<PhrasePlace>& places = PlacesOf(segment, offset, length);
                if (places.size() > CParallelSearch::kMaxSeedPlaces && length < std::min(maxLength, indexable[offset]))
                    continue;
                for (const PhrasePlace& place : places) {
                    // A book's own text is not its parallel.
                    if (m_book && place.page == segment.run.PageAt(offset) &&
                        place.position == segment.text.origins[offset])
                        continue;
                    seeds.push_back({place.page, place.position, s, uint32_t(offset), uint32_t(length)});
                }
                break;
            }
        }
    }
    return true;
}

bool CParallelRun::Run(const std::vector<VolumePages>& volumes, CParallelSearch::Result& result) {
    // With no volumes, only the final progress report is made and result is left as it was.
    if (volumes.empty()) return Tell(m_total);
    for (const Segment& segment : m_segments) m_total += segment.text.Size();
    m_total += volumes.size();
    std::vector<Seed> seeds;
    // Lookups span from the first volume's first page to past the last volume's last page; that
    // span matches the volumes only if they are listed in page order.
    if (!CollectSeeds(volumes.front().first, volumes.back().last + 1, seeds)) return false;

    // The seeds of each volume (volumes ascend by page and do not overlap).
    std::vector<std::vector<Seed>> byVolume(volumes.size());
    for (const Seed& seed : seeds) {
        // upper_bound finds the first volume that starts after the seed's page, and the one before
        // it is the only candidate. A page past that volume's end falls in a gap and is dropped.
        const auto after = std::upper_bound(volumes.begin(), volumes.end(), seed.page,
                                            [](uint32_t page, const VolumePages& v) { return page < v.first; });
        if (after == volumes.begin()) continue;
        const size_t v = size_t(after - volumes.begin()) - 1;
        if (seed.page <= volumes[v].last) byVolume[v].push_back(seed);
    }
    // Releases the memory of the full seed list, since each volume now holds its own copy.
    seeds = std::vector<Seed>();
    std::vector<size_t> work;
    for (size_t v = 0; v < volumes.size(); ++v)
        if (!byVolume[v].empty()) work.push_back(v);

    // The units already done once every seed has been looked up.
    const size_t seedSteps = m_total - volumes.size();
    // next hands out indexes into work: each worker takes one by a fetch-and-increment, so no
    // volume is searched twice.
    std::atomic<size_t> next{0}, finished{0};
    std::mutex mutex;
    std::vector<ParallelPassage> found;
    size_t unreadable = 0;
    // Each worker has its own page reader and its own result list. Both are merged under the mutex
    // only once, at the end.
    const auto worker = [&](bool reporting) {
        CPageAlignTexts texts(m_index.GetFileList(), m_scope, m_normaliser);
        std::vector<ParallelPassage> mine;
        for (size_t k = next++; k < work.size() && !m_cancelled; k = next++) {
            std::vector<ParallelPassage> parallels = SearchVolume(volumes[work[k]], byVolume[work[k]], texts);
            std::move(parallels.begin(), parallels.end(), std::back_inserter(mine));
            texts.Clear();
            ++finished;
            // Volumes without seeds count as done from the start. Only the worker on the calling
            // thread reports, so the callback runs there, but finished counts the volumes of every
            // thread.
            if (reporting) Tell(seedSteps + volumes.size() - work.size() + finished);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        std::move(mine.begin(), mine.end(), std::back_inserter(found));
        unreadable += texts.UnreadablePages();
    };
    // A threads option of 0 means the hardware's concurrency, and at least 1.
    unsigned threads = m_options.threads ? m_options.threads : std::max(1u, std::thread::hardware_concurrency());
    // At most one thread per four volumes with seeds, plus one: 10 such volumes give at most 3
    // threads.
    threads = unsigned(std::min<size_t>(threads, work.size() / 4 + 1));
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(worker, false);
    // The calling thread works as well, so threads - 1 helpers are started.
    worker(true);
    for (std::thread& helper : helpers) helper.join();
    // The final report can also cancel. The parallels come out in whatever order the threads
    // finished, so both callers sort them.
    if (m_cancelled || !Tell(m_total)) return false;
    result.parallels = std::move(found);
    result.unreadablePages += unreadable;
    return true;
}

std::vector<ParallelPassage> CParallelRun::SearchVolume(const VolumePages& volume, std::vector<Seed>& seeds,
                                                        CPageAlignTexts& texts) const {
    // Page order lets each page's neighbours be found by binary search, and the run loop below
    // start from the first page of a run.
    std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) {
        return a.page != b.page ? a.page < b.page : a.segment != b.segment ? a.segment < b.segment : a.offset < b.offset;
    });
    // Pages whose neighbourhood (the page and the two beside it) holds seeds
    // covering enough of some window of the passage.
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // pages, inclusive
    std::vector<PlacedSeed> near;
    // Each distinct page is tested with the seeds of pages page - 1 to page + 1. Page 0 has no
    // page before it.
    for (size_t s = 0; s < seeds.size();) {
        const uint32_t page = seeds[s].page;
        size_t end = s;
        while (end < seeds.size() && seeds[end].page == page) ++end;
        const auto from = std::lower_bound(seeds.begin(), seeds.end(), page == 0 ? 0 : page - 1,
                                           [](const Seed& seed, uint32_t p) { return seed.page < p; });
        const auto to = std::upper_bound(seeds.begin(), seeds.end(), page + 1,
                                         [](uint32_t p, const Seed& seed) { return p < seed.page; });
        near.clear();
        // target is not known yet and plays no part in coverage, so it is left at 0.
        for (auto it = from; it != to; ++it) near.push_back({it->segment, it->offset, it->length, 0});
        // Re-sorted because CoversEnough needs (segment, offset) order, while the seeds are sorted
        // by page first.
        std::sort(near.begin(), near.end(), [](const PlacedSeed& a, const PlacedSeed& b) {
            return a.segment != b.segment ? a.segment < b.segment : a.offset < b.offset;
        });
        if (CoversEnough(near, m_options.minCoverage)) {
            // The neighbourhood is clipped to the volume, and it merges with the previous run when
            // the two meet or touch. Pages 10 and 11 both passing give [9, 11] and [10, 12], which
            // merge into [9, 12].
            const uint32_t first = std::max(volume.first, page == 0 ? 0 : page - 1);
            const uint32_t last = std::min(volume.last, page + 1);
            if (!runs.empty() && first <= runs.back().second + 1)
                runs.back().second = std::max(runs.back().second, last);
            else
                runs.push_back({first, last});
        }
        s = end;
    }
    // Each run of pages is read and grown until it holds what an alignment
    // around its seeds may reach; runs that meet are read as one.
    const ptrdiff_t margin = ptrdiff_t(kReach + CParallelSearch::kMaxSeedLength) + kBandMargin;
    std::vector<ParallelPassage> found;
    std::vector<PlacedSeed> placed;
    for (size_t r = 0; r < runs.size() && !m_cancelled; ++r) {
        uint32_t first = runs[r].first, last = runs[r].second;
        // The loop rereads the run after each change. It ends because growth is bounded by the
        // volume's pages and merging by the number of runs.
        for (;;) {
            PageRunText run = texts.Run(first, last);
            placed.clear();
            ptrdiff_t lowest = PTRDIFF_MAX, highest = PTRDIFF_MIN;
            const auto from = std::lower_bound(seeds.begin(), seeds.end(), first,
                                               [](const Seed& seed, uint32_t p) { return seed.page < p; });
            for (auto it = from; it != seeds.end() && it->page <= last; ++it) {
                const ptrdiff_t target = run.OffsetOf(it->page, it->position);
                // Seeds the run's text cannot place, or that would reach past its end, are left
                // out.
                if (target < 0 || size_t(target) + it->length > run.text.Size()) continue;
                placed.push_back({it->segment, it->offset, it->length, target});
                lowest = std::min(lowest, target);
                highest = std::max(highest, target + ptrdiff_t(it->length));
            }
            bool grew = false;
            // One page is added on the side where a placed seed comes within margin of the text's
            // edge, unless the volume ends there. With no placed seeds, nothing grows on either
            // side.
            if (!placed.empty() && lowest < margin && first > volume.first) --first, grew = true;
            if (!placed.empty() && highest + margin > ptrdiff_t(run.text.Size()) && last < volume.last)
                ++last, grew = true;
            // A grown run may now meet the next runs, which are then taken into it.
            while (r + 1 < runs.size() && runs[r + 1].first <= last + 1) {
                last = std::max(last, runs[r + 1].second);
                ++r;
                grew = true;
            }
            if (grew) continue;
            if (!placed.empty()) AlignRun(volume, run, std::move(placed), texts, found);
            break;
        }
    }
    return found;
}

namespace {

// Splits seeds (of one segment) into the groups one alignment each may join:
// near diagonals, and offsets without a long stretch free of seeds between them.
void Cluster(std::vector<PlacedSeed> seeds, std::vector<std::vector<PlacedSeed>>& clusters) {
    // Within a segment, seeds sorted by diagonal let bands of near diagonals be cut in a single
    // pass.
    std::sort(seeds.begin(), seeds.end(), [](const PlacedSeed& a, const PlacedSeed& b) {
        return a.segment != b.segment     ? a.segment < b.segment
               : a.Diagonal() != b.Diagonal() ? a.Diagonal() < b.Diagonal()
                                            : a.offset < b.offset;
    });
    for (size_t s = 0; s < seeds.size();) {
        size_t end = s + 1;
        // Seeds are chained by neighbouring steps of at most kDiagonalGap, so a band can span more
        // than that: diagonals 0, 30 and 60 form one band.
        while (end < seeds.size() && seeds[end].segment == seeds[s].segment &&
               seeds[end].Diagonal() - seeds[end - 1].Diagonal() <= kDiagonalGap)
            ++end;
        std::vector<PlacedSeed> band(seeds.begin() + ptrdiff_t(s), seeds.begin() + ptrdiff_t(end));
        std::sort(band.begin(), band.end(), [](const PlacedSeed& a, const PlacedSeed& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.target < b.target;
        });
        // reached is the furthest seed end in the current group. A seed starting more than
        // kSeedGap past it opens a new group, and reached restarts from that seed.
        size_t start = 0, reached = 0;
        for (size_t k = 0; k <= band.size(); ++k) {
            if (k == band.size() || (k > start && band[k].offset > reached + kSeedGap)) {
                clusters.emplace_back(band.begin() + ptrdiff_t(start), band.begin() + ptrdiff_t(k));
                start = k;
            }
            if (k < band.size()) reached = std::max<size_t>(k == start ? 0 : reached, band[k].offset + band[k].length);
        }
        s = end;
    }
}

}  // namespace

void CParallelRun::AlignRun(const VolumePages& volume, const PageRunText& run, std::vector<PlacedSeed> seeds,
                            CPageAlignTexts& texts, std::vector<ParallelPassage>& found) const {
    // A stack of clusters: the leftover seeds of an alignment are pushed back and searched again.
    std::vector<std::vector<PlacedSeed>> work;
    Cluster(std::move(seeds), work);
    const AlignSpan target(run.text);
    while (!work.empty() && !m_cancelled) {
        std::vector<PlacedSeed> cluster = std::move(work.back());
        work.pop_back();
        // Clusters come out of Cluster sorted by offset, as Coverage requires. A cluster too thin
        // to reach minCoverage is dropped without aligning.
        if (Coverage(cluster, 0, cluster.size()) < m_options.minCoverage) continue;
        // Every seed in a cluster belongs to one segment, so its first seed names the segment.
        const Segment& segment = m_segments[cluster.front().segment];
        size_t firstOffset = SIZE_MAX, endOffset = 0;
        ptrdiff_t lowDiagonal = PTRDIFF_MAX, highDiagonal = PTRDIFF_MIN;
        for (const PlacedSeed& seed : cluster) {
            firstOffset = std::min<size_t>(firstOffset, seed.offset);
            endOffset = std::max<size_t>(endOffset, size_t(seed.offset) + seed.length);
            lowDiagonal = std::min(lowDiagonal, seed.Diagonal());
            highDiagonal = std::max(highDiagonal, seed.Diagonal());
        }
        // The query is the seeds' stretch widened by kReach on both sides and clipped to the
        // segment.
        const size_t begin = firstOffset > kReach ? firstOffset - kReach : 0;
        const size_t end = std::min(segment.text.Size(), endOffset + kReach);
        const AlignSpan query = AlignSpan(segment.text).Sub(begin, end);
        // Diagonals are measured against offsets in the query window, so each shifts by begin. A
        // seed at offset 120 and target 500, with begin 56, has diagonal 380 in the segment and
        // 444 in the window, and the band is widened by kBandMargin on both sides.
        ptrdiff_t low = lowDiagonal - kBandMargin + ptrdiff_t(begin), high = highDiagonal + kBandMargin + ptrdiff_t(begin);
        Alignment best;
        // A book's volume searched against itself would find every character on its own diagonal.
        // That diagonal is taken from where the run's first page starts in the segment's run.
        if (m_book && segment.volume == volume.node) {
            // The diagonal where each character faces itself is left out, and the
            // band is searched on either side of it.
            const ptrdiff_t self = ptrdiff_t(segment.run.pageStarts[run.firstPage - segment.run.firstPage]) -
                                   ptrdiff_t(begin);  // j - i_sub on the diagonal of the text itself
            const ptrdiff_t selfDiagonal = -self;
            if (selfDiagonal >= low && selfDiagonal <= high) {
                Alignment below = CLocalAligner::AlignBanded(query, target, low, selfDiagonal - 1);
                Alignment above = CLocalAligner::AlignBanded(query, target, selfDiagonal + 1, high);
                // On a tie, the part below the self diagonal is kept.
                best = above.score > below.score ? std::move(above) : std::move(below);
            } else {
                best = CLocalAligner::AlignBanded(query, target, low, high);
            }
        } else {
            best = CLocalAligner::AlignBanded(query, target, low, high);
        }
        if (best.score < m_options.minScore) continue;
        // Turns the query-window offsets back into segment offsets, so sourceBegin and sourceEnd
        // count in the whole segment.
        best.Shift(begin, 0);
        ParallelPassage parallel;
        parallel.score = best.score;
        parallel.place = PlaceOf(volume, run, best.secondBegin, best.secondEnd, texts);
        parallel.sourceBegin = best.firstBegin;
        parallel.sourceEnd = best.firstEnd;
        // Only a book's segment has a volume and pages, so only then is the source place filled.
        if (segment.volume) {
            const VolumePages source{segment.run.firstPage, segment.run.lastPage, segment.volume};
            parallel.source = PlaceOf(source, segment.run, best.firstBegin, best.firstEnd, texts);
        }
        parallel.texts = CAlignedTexts(best, segment.text.chars, run.text.chars);
        // The seeds the alignment did not take may hold another parallel.
        std::vector<PlacedSeed> rest;
        // A seed is taken when it falls inside the aligned stretch on both sides; any other seed
        // stays for another try.
        for (const PlacedSeed& seed : cluster) {
            const bool inside = seed.offset >= best.firstBegin && seed.offset < best.firstEnd &&
                                size_t(seed.target) >= best.secondBegin && size_t(seed.target) < best.secondEnd;
            if (!inside) rest.push_back(seed);
        }
        found.push_back(std::move(parallel));
        // Clusters again only when the alignment took some of the seeds. Otherwise the same
        // cluster would come back unchanged and loop forever.
        if (!rest.empty() && rest.size() < cluster.size()) Cluster(std::move(rest), work);
    }
}

}  // namespace

CParallelSearch::CParallelSearch(const CIndex& index, const CTocModel& toc)
    : m_index(index), m_toc(toc), m_variants(index.GetVariantGroups()) {}

namespace {

// Orders by the volume's record (0 when there is no volume), then by the first character's page
// and position. Both places must have characters.
bool BeforeInRange(const ParallelPassage& a, const ParallelPassage& b) {
    const int recordA = a.place.volume ? a.place.volume->record : 0, recordB = b.place.volume ? b.place.volume->record : 0;
    if (recordA != recordB) return recordA < recordB;
    return a.place.characters.front().page != b.place.characters.front().page
               ? a.place.characters.front().page < b.place.characters.front().page
               : a.place.characters.front().position < b.place.characters.front().position;
}

}  // namespace

CParallelSearch::Result CParallelSearch::FindPassage(std::u32string_view passage, const ContentsNodeTag* range,
                                                     const Options& options) const {
    Result result;
    // Variant groups are handed to the normaliser only when variants are wanted.
    const CTextNormaliser normaliser(options.useVariants ? &m_variants : nullptr);
    std::vector<Segment> segments(1);
    segments[0].text = normaliser.Normalise(passage);
    result.passageLength = segments[0].text.Size();
    // Both length checks count normalised characters, not the raw passage.
    if (result.passageLength < kMinPassage) {
        result.status = Status::kTooShort;
        return result;
    }
    if (result.passageLength > kMaxPassage) {
        result.status = Status::kTooLong;
        return result;
    }
    // A null range means the whole contents.
    if (!range) range = m_toc.Root();
    std::vector<VolumePages> volumes;
    CollectVolumes(range, volumes);
    // A closed index gives kNoRange. An open index with no volumes in the range gives kOk and no
    // parallels.
    if (!m_index.IsOpen() || volumes.empty()) {
        result.status = m_index.IsOpen() ? Status::kOk : Status::kNoRange;
        return result;
    }
    CParallelRun run(m_index, options, normaliser, segments, false);
    // A cancelled search returns no parallels, even those already found.
    if (!run.Run(volumes, result)) {
        result.status = Status::kCancelled;
        result.parallels.clear();
        return result;
    }
    // The passage's own place: where it aligns best on the page it was taken from.
    const RenderScope scope = SearchScope::OfIndex(m_index.GetScope()).renderScope;
    std::vector<PhrasePlace> own;
    if (options.ownPage >= 0 && options.ownPage < m_index.GetFileList().GetPageCount()) {
        CPageAlignTexts texts(m_index.GetFileList(), scope, normaliser);
        const PageRunText page = texts.Run(uint32_t(options.ownPage), uint32_t(options.ownPage));
        const Alignment self = CLocalAligner::Align(AlignSpan(segments[0].text), AlignSpan(page.text));
        if (self.score >= options.minScore)
            for (size_t k = self.secondBegin; k < self.secondEnd; ++k)
                own.push_back({uint32_t(options.ownPage), page.text.origins[k]});
    }
    std::vector<ParallelPassage>& parallels = result.parallels;
    // Best score first, so of two overlapping parallels the kept one scores higher; ties go by
    // order in the range.
    std::sort(parallels.begin(), parallels.end(), [](const ParallelPassage& a, const ParallelPassage& b) {
        return a.score != b.score ? a.score > b.score : BeforeInRange(a, b);
    });
    std::vector<ParallelPassage> kept;
    for (ParallelPassage& parallel : parallels) {
        // The limit is checked before adding, so at most limit parallels are kept.
        if (kept.size() >= options.limit) break;
        // A parallel is the passage's own place when any of its characters lies on the own page
        // between the own stretch's first and last positions.
        const bool isOwn = std::any_of(parallel.place.characters.begin(), parallel.place.characters.end(),
                                       [&own](const PhrasePlace& c) {
                                           return !own.empty() && c.page == own.front().page &&
                                                  c.position >= own.front().position &&
                                                  c.position <= own.back().position;
                                       });
        const bool repeated = std::any_of(kept.begin(), kept.end(),
                                          [&parallel](const ParallelPassage& k) { return Overlaps(k.place, parallel.place); });
        if (!isOwn && !repeated) kept.push_back(std::move(parallel));
    }
    parallels = std::move(kept);
    return result;
}

CParallelSearch::Result CParallelSearch::FindBook(const ContentsNodeTag* book, const ContentsNodeTag* range,
                                                  const Options& options) const {
    Result result;
    // Volumes of the range are gathered even if there are none; Run then only reports progress.
    if (!range) range = m_toc.Root();
    std::vector<VolumePages> volumes, bookVolumes;
    CollectVolumes(range, volumes);
    CollectVolumes(book, bookVolumes);
    // A closed index, a null book, or a book without volumes gives kNoRange.
    if (!m_index.IsOpen() || !book || bookVolumes.empty()) {
        result.status = Status::kNoRange;
        return result;
    }
    const CTextNormaliser normaliser(options.useVariants ? &m_variants : nullptr);
    const RenderScope scope = SearchScope::OfIndex(m_index.GetScope()).renderScope;
    // One reader serves all of the book's volumes and is cleared after each. The segment's text is
    // taken from its run so that origins map back to pages.
    CPageAlignTexts texts(m_index.GetFileList(), scope, normaliser);
    std::vector<Segment> segments;
    for (const VolumePages& volume : bookVolumes) {
        Segment segment;
        segment.volume = volume.node;
        segment.run = texts.Run(volume.first, volume.last);
        segment.text = segment.run.text;
        result.passageLength += segment.text.Size();
        segments.push_back(std::move(segment));
        texts.Clear();
    }
    // Pages of the book that could not be read; Run adds those of the range.
    result.unreadablePages = texts.UnreadablePages();
    CParallelRun run(m_index, options, normaliser, segments, true);
    if (!run.Run(volumes, result)) {
        result.status = Status::kCancelled;
        result.parallels.clear();
        return result;
    }
    // Within the book each pair is found from both ends; the one read from its earlier end stays.
    std::vector<ParallelPassage>& parallels = result.parallels;
    const auto inBook = [&bookVolumes](const ContentsNodeTag* node) {
        return std::any_of(bookVolumes.begin(), bookVolumes.end(), [node](const VolumePages& v) { return v.node == node; });
    };
    // Only pairs inside the book are filtered: one found where its place starts before its source
    // is dropped. Parallels in other books are all kept.
    std::erase_if(parallels, [&](const ParallelPassage& p) {
        if (!inBook(p.place.volume)) return false;
        const PhrasePlace& a = p.source.characters.front();
        const PhrasePlace& b = p.place.characters.front();
        return b.page < a.page || (b.page == a.page && b.position < a.position);
    });
    // Ordered by where the source starts in the book, then by best score, then by order in the
    // range.
    std::sort(parallels.begin(), parallels.end(), [](const ParallelPassage& a, const ParallelPassage& b) {
        const PhrasePlace& x = a.source.characters.front();
        const PhrasePlace& y = b.source.characters.front();
        if (x.page != y.page || x.position != y.position)
            return x.page != y.page ? x.page < y.page : x.position < y.position;
        return a.score != b.score ? a.score > b.score : BeforeInRange(a, b);
    });
    // One parallel found again through another cluster (its stretches overlapping on both sides) is dropped.
    std::vector<ParallelPassage> kept;
    // The limit is checked after adding, so at most limit parallels are kept. A later parallel is
    // dropped only when both its place and its source overlap a kept one.
    for (ParallelPassage& parallel : parallels) {
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&parallel](const ParallelPassage& k) {
            return Overlaps(k.place, parallel.place) && Overlaps(k.source, parallel.source);
        });
        if (!repeated) kept.push_back(std::move(parallel));
        if (kept.size() >= options.limit) break;
    }
    parallels = std::move(kept);
    return result;
}

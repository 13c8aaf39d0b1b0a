/*
 * Compares two editions, either as two volumes or as two books, character by character. For books,
 * volumes are paired by name, and a volume with no partner is paired with null. Each pair's pages
 * are read as one normalised run per edition and aligned globally. The aligned columns are grouped
 * into differences, each carrying both sides' text, context from one edition and its place in
 * each. Per-kind counts and lengths accumulate in the summary, and the progress callback may
 * cancel after any pair.
 */
#include "panel/model/collation.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "align/collationdifferences.h"
#include "align/globalaligner.h"
#include "align/textnormaliser.h"
#include "docstore/filelist.h"
#include "panel/model/editions.h"
#include "panel/model/juanpairing.h"
#include "panel/model/tocmodel.h"

namespace {

constexpr int kBookLevel = 2;

// A volume's pages read as one run, with each page's printed number and
// leaf; a run the outline gives past the store's end stops there.
CollatedRun ReadRun(const ContentsNodeTag* volume, const CFileList& store, CPageAlignTexts& texts) {
    CollatedRun out;
    // The run is empty for a null volume, a volume without pages, or one starting past the store's
    // end.
    if (!volume || volume->docID <= 0 || volume->docNo <= 0 || volume->docID > store.GetPageCount()) return out;
    const uint32_t first = uint32_t(volume->docID - 1);
    // The last page is clamped to the store: docID 10, docNo 5 and 12 stored pages give pages 9 to
    // 11.
    const uint32_t last = uint32_t(std::min<int64_t>(int64_t(first) + volume->docNo, store.GetPageCount()) - 1);
    out.run = texts.Run(first, last);
    for (uint32_t page = first; page <= last; ++page) {
        const PageAlignText& text = texts.Page(page);
        // printedPages and leaves run parallel to the pages, indexed by page minus the first page.
        out.printedPages.push_back(text.printedPage);
        out.leaves.push_back(text.leaf);
    }
    return out;
}

// The place of the character at offset in run, or of the gap before it; past
// the end, the place after the last character.
CollationPlace PlaceOf(const ContentsNodeTag* volume, const CollatedRun& run, size_t offset) {
    CollationPlace place;
    place.volume = volume;
    if (!volume) return place;
    const PageRunText& text = run.run;
    if (text.text.Size() == 0) {
        // An empty run places everything on the volume's first page and leaves the position at its
        // default.
        if (volume->docID <= 0 || run.printedPages.empty()) return place;
        place.page = volume->docID - 1;
        place.printedPage = run.printedPages.front();
        place.leaf = run.leaves.front();
        return place;
    }
    const bool pastEnd = offset >= text.text.Size();
    // Past the end, the last character is used and its position moved one further.
    const size_t at = pastEnd ? text.text.Size() - 1 : offset;
    const uint32_t page = text.PageAt(at);
    place.page = int(page);
    // The run's first page is subtracted to index the parallel vectors.
    place.printedPage = run.printedPages[page - text.firstPage];
    place.leaf = run.leaves[page - text.firstPage];
    place.position = text.text.origins[at] + (pastEnd ? 1 : 0);
    return place;
}

// The characters [begin, end) of text, a numbered character written as the
// Kanseki Repository writes it (&KR0099;), so that two of them read apart.
std::u32string Slice(const AlignText& text, size_t begin, size_t end) {
    // begin past end yields an empty slice.
    end = std::min(end, text.Size());
    std::u32string out;
    for (size_t k = std::min(begin, end); k < end; ++k) {
        const std::optional<uint32_t> number = CTextNormaliser::NumberOfKey(text.keys[k]);
        if (!number) {
            out.push_back(text.chars[k]);
            continue;
        }
        char code[24];
        // Number 99 becomes "&KR0099;", and each ASCII byte is widened to one code point.
        std::snprintf(code, sizeof code, "&KR%04u;", unsigned(*number));
        for (const char* c = code; *c; ++c) out.push_back(char32_t(*c));
    }
    return out;
}

}  // namespace

CollationResult CCollation::Collate(const Edition& first, const Edition& second, const Options& options) const {
    CollationResult result;
    const ContentsNodeTag* a = first.node;
    const ContentsNodeTag* b = second.node;
    // Both nodes must be volumes, or both books; a mix is reported as mismatched.
    const bool volumes = a && b && a->level == CTocModel::kVolumeLevel && b->level == CTocModel::kVolumeLevel;
    const bool books = a && b && a->level == kBookLevel && b->level == kBookLevel;
    if (!first.store || !second.store || (!volumes && !books)) {
        result.status = CollationResult::Status::kMismatched;
        return result;
    }
    // The pairs of volumes.
    std::vector<std::pair<const ContentsNodeTag*, const ContentsNodeTag*>> pairs;
    if (volumes) {
        pairs.push_back({a, b});
    } else {
        const std::vector<const ContentsNodeTag*> firstVolumes = CEditions::VolumesOf(a), secondVolumes = CEditions::VolumesOf(b);
        std::vector<std::u16string> firstNames, secondNames;
        for (const ContentsNodeTag* v : firstVolumes) firstNames.push_back(v->name);
        for (const ContentsNodeTag* v : secondVolumes) secondNames.push_back(v->name);
        // A pairing index below 0 marks a volume with no partner, which becomes null.
        for (const CJuanPairing::VolumePair& pair : CJuanPairing::Match(firstNames, secondNames))
            pairs.push_back({pair.first >= 0 ? firstVolumes[size_t(pair.first)] : nullptr,
                             pair.second >= 0 ? secondVolumes[size_t(pair.second)] : nullptr});
    }

    // Both editions share one normaliser, which uses the variant table only when options ask for
    // it.
    const CTextNormaliser normaliser(options.useVariants ? &m_variants : nullptr, true);
    CPageAlignTexts firstTexts(*first.store, options.scope, normaliser);
    CPageAlignTexts secondTexts(*second.store, options.scope, normaliser);
    CollationSummary& summary = result.summary;
    for (size_t p = 0; p < pairs.size(); ++p) {
        CollatedPair pair;
        pair.first = pairs[p].first;
        pair.second = pairs[p].second;
        CollatedRun firstRun = ReadRun(pair.first, *first.store, firstTexts);
        CollatedRun secondRun = ReadRun(pair.second, *second.store, secondTexts);
        firstTexts.Clear();
        secondTexts.Clear();
        const AlignText& x = firstRun.run.text;
        const AlignText& y = secondRun.run.text;
        CGlobalAligner::Result alignment = CGlobalAligner::Align(AlignSpan(x), AlignSpan(y));
        pair.firstLength = x.Size();
        pair.secondLength = y.Size();
        pair.distance = alignment.distance;
        // [firstDifference, endDifference) are this pair's entries in result.differences.
        pair.firstDifference = result.differences.size();
        // The context comes from the first edition, or the second where the first has no volume.
        const AlignText& context = pair.first ? x : y;
        for (const CollationDifference& d : CCollationDifferences::Group(alignment.columns)) {
            CollatedDifference difference;
            difference.kind = d.kind;
            difference.pair = p;
            difference.firstColumn = d.firstColumn;
            difference.endColumn = d.endColumn;
            difference.first = Slice(x, d.firstBegin, d.firstEnd);
            difference.second = Slice(y, d.secondBegin, d.secondEnd);
            const size_t begin = pair.first ? d.firstBegin : d.secondBegin;
            const size_t end = pair.first ? d.firstEnd : d.secondEnd;
            // Up to kContext characters on each side, clamped at the start here and by Slice at
            // the end.
            difference.before = Slice(context, begin > kContext ? begin - kContext : 0, begin);
            difference.after = Slice(context, end, end + kContext);
            difference.placeFirst = PlaceOf(pair.first, firstRun, d.firstBegin);
            difference.placeSecond = PlaceOf(pair.second, secondRun, d.secondBegin);
            ++summary.differences[d.kind];
            // Characters count the alignment columns the difference spans.
            summary.characters[d.kind] += d.endColumn - d.firstColumn;
            result.differences.push_back(std::move(difference));
        }
        pair.endDifference = result.differences.size();
        summary.firstLength += pair.firstLength;
        summary.secondLength += pair.secondLength;
        summary.distance += pair.distance;
        // Columns and runs are moved into the pair only when asked for.
        if (options.keepPairs) {
            pair.columns = std::move(alignment.columns);
            pair.firstRun = std::move(firstRun);
            pair.secondRun = std::move(secondRun);
        }
        result.pairs.push_back(std::move(pair));
        // The callback gets the pairs done and the total; false stops the loop, and the pairs
        // already done are kept.
        if (options.progress && !options.progress(p + 1, pairs.size())) {
            result.status = CollationResult::Status::kCancelled;
            break;
        }
    }
    // After a cancel, this counts the pairs done, not the pairs planned.
    summary.pairs = result.pairs.size();
    summary.unreadablePages = firstTexts.UnreadablePages() + secondTexts.UnreadablePages();
    return result;
}

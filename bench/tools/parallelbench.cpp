// quorel-bench-parallels: the parallel-passage search against the exact
// alignment of every volume. Passages are drawn from the collection (seeded):
// stretches of 50 to 200 characters with 10% of their characters changed and
// 5% dropped, and unchanged stretches of the books named with --real (their
// parallels are real ones between texts). For each passage it times
// CParallelSearch over the whole collection and the brute force: parasail's
// prefix-scan Smith-Waterman (SIMD, 16-bit) with the same scoring over every
// volume, and on a few passages the plain scalar alignment. A volume counts
// as found when the search reports a parallel there with the brute force's
// best score. Then it times one book against the whole collection.
//
//   quorel-bench-parallels COLLECTION OUT.json [--passages N] [--real NAME,...] [--real-passages N]
//                          [--seed S] [--reps R] [--book NAME] [--threads N] [--scalar N]
//                          [--seed-length K] [--min-coverage C]
#include <parasail.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "align/localaligner.h"
#include "align/textnormaliser.h"
#include "align/variantclasses.h"
#include "base/codeconverter.h"
#include "docstore/storeformat.h"
#include "index/index.h"
#include "panel/model/pagealigntexts.h"
#include "panel/model/parallelsearch.h"
#include "panel/model/tocmodel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds elapsed since the given point, measured on the steady clock.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A volume of the table of contents, with its book's name (empty when no book lies above it) and
// its normalised text, which is what the brute force aligns.
struct Volume {
    const ContentsNodeTag* node;
    std::u16string book;
    AlignText text;
};

// Collects, depth first in table order, each volume-level node that has pages (docNo above zero);
// nodes below a volume-level node are not visited.
void CollectVolumes(const ContentsNodeTag* node, std::vector<const ContentsNodeTag*>& out) {
    if (node->level == CTocModel::kVolumeLevel) {
        if (node->docNo > 0) out.push_back(node);
        return;
    }
    for (const auto& child : node->children) CollectVolumes(child.get(), out);
}

// Climbs parents until the level is 2 or lower; returns null for a null node or when the parents
// run out first.
const ContentsNodeTag* BookOf(const ContentsNodeTag* node) {
    while (node && node->level > 2) node = node->parent;
    return node;
}

// The exact best score of a passage in every volume, by parasail: the
// passage's keys and every other key become bytes, so that its profile can
// be reused across volumes.
class CParasailBruteForce {
public:
    // Keeps a reference, so volumes must outlive this object and stay unchanged between runs.
    explicit CParasailBruteForce(const std::vector<Volume>& volumes) : m_volumes(volumes) {}

    // Best scores by volume; seconds gets the time of the alignments alone.
    std::vector<int> Run(const AlignText& passage, double& seconds) {
        // Each distinct passage key other than kNothing gets a byte from 1 up, in order of first
        // appearance; byte 0 stays unused because the alphabet is passed as a C string.
        std::unordered_map<uint32_t, unsigned char> symbols;
        for (const uint32_t key : passage.keys)
            if (key != CTextNormaliser::kNothing && !symbols.count(key)) symbols.emplace(key, uint8_t(symbols.size() + 1));
        // One more byte stands for every key the passage lacks. A passage has at most 200
        // characters, so at most 201 bytes are needed, which fits an unsigned char.
        const unsigned char other = uint8_t(symbols.size() + 1);
        std::string alphabet;
        for (unsigned char c = 1; c <= other; ++c) alphabet.push_back(char(c));
        // Equal bytes score kMatch, and any two different bytes score kMismatch.
        parasail_matrix_t* matrix = parasail_matrix_create_case_sensitive(alphabet.c_str(), CLocalAligner::kMatch,
                                                                          CLocalAligner::kMismatch);
        const int otherIndex = matrix->mapper[other];
        // other against itself also scores a mismatch, so a kNothing in the passage, which maps to
        // other, never matches a volume character outside the passage.
        parasail_matrix_set_value(matrix, otherIndex, otherIndex, CLocalAligner::kMismatch);
        const auto toBytes = [&](const AlignText& text, std::string& out) {
            out.resize(text.Size());
            for (size_t i = 0; i < text.Size(); ++i) {
                const auto found = symbols.find(text.keys[i]);
                out[i] = char(found == symbols.end() ? other : found->second);
            }
        };
        std::string query;
        toBytes(passage, query);
        // A 16-bit profile of the passage, built once and reused for every volume; it and the
        // matrix are freed after the loop.
        parasail_profile_t* profile = parasail_profile_create_16(query.data(), int(query.size()), matrix);
        std::vector<int> best(m_volumes.size(), 0);
        std::string target;
        seconds = 0;
        for (size_t v = 0; v < m_volumes.size(); ++v) {
            toBytes(m_volumes[v].text, target);
            // Empty volumes keep a best score of 0 and are not aligned.
            if (target.empty()) continue;
            const auto start = Clock::now();
            // parasail takes gap open and extend as positive penalties, hence the negated kGap for
            // both, giving one cost per gap character.
            parasail_result_t* result = parasail_sw_scan_profile_16(profile, target.data(), int(target.size()),
                                                                       -CLocalAligner::kGap, -CLocalAligner::kGap);
            // Only the alignment call is timed; converting the volume to bytes falls outside the
            // measurement.
            seconds += Seconds(start);
            best[v] = parasail_result_get_score(result);
            parasail_result_free(result);
        }
        parasail_profile_free(profile);
        parasail_matrix_free(matrix);
        return best;
    }

private:
    const std::vector<Volume>& m_volumes;
};

// A test passage: its characters before normalisation, and the index of the volume it was drawn
// from.
struct Passage {
    std::string kind;  // "changed" or "real"
    std::u32string text;
    size_t volume;  // drawn from
};

// Splits on commas and drops empty items, so "a,,b," gives a and b, and an empty list gives
// nothing.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A substring test on the UTF-8 name, so a part matches any name that contains it.
bool NameHas(const std::u16string& name, const std::string& part) {
    return CCodeConverter::ToUtf8(name).find(part) != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: quorel-bench-parallels COLLECTION OUT.json [options]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string outPath = argv[2];
    // Defaults used when no option is given; seedLength and minCoverage keep CParallelSearch's own
    // defaults unless they are set.
    size_t passageCount = 100, realCount = 50, reps = 3, scalarCount = 3;
    unsigned seed = 20261213, threads = 2;
    std::vector<std::string> realBooks = {"孔子家語"};
    std::string bookName = "孔子家語";
    CParallelSearch::Options options;
    // Options are read as name–value pairs from the third argument on; a final name without a
    // value is ignored, and an unknown name ends the run with status 2.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--passages") passageCount = std::stoul(value);
        else if (arg == "--real") realBooks = Split(value);
        else if (arg == "--real-passages") realCount = std::stoul(value);
        else if (arg == "--seed") seed = unsigned(std::stoul(value));
        else if (arg == "--reps") reps = std::max<size_t>(1, std::stoul(value));
        else if (arg == "--book") bookName = value;
        else if (arg == "--threads") threads = unsigned(std::stoul(value));
        else if (arg == "--scalar") scalarCount = std::stoul(value);
        else if (arg == "--seed-length") options.seedLength = std::stoul(value);
        else if (arg == "--min-coverage") options.minCoverage = std::stoul(value);
        else {
            std::cerr << "unknown option " << arg << "\n";
            return 2;
        }
    }
    options.threads = threads;

    CIndex index;
    CTocModel toc;
    if (!index.Open(folder, storeformat::kBaseName, 0) || !toc.LoadTableOfContents(folder)) {
        std::cerr << "cannot open " << folder << "\n";
        return 1;
    }
    const CVariantClasses variants(index.GetVariantGroups());
    // Normalises with the collection's variant groups, so the search, the brute force and the
    // scalar check all compare the same keys.
    const CTextNormaliser normaliser(&variants);

    // Every volume's run, as the brute force reads it.
    auto start = Clock::now();
    std::vector<const ContentsNodeTag*> nodes;
    CollectVolumes(toc.Root(), nodes);
    std::vector<Volume> volumes;
    size_t characters = 0;
    {
        // Reads the full-text scope (RenderScope::kAll) of the pages; its lifetime ends once every
        // volume's text has been copied out.
        CPageAlignTexts texts(index.GetFileList(), RenderScope::kAll, normaliser);
        for (const ContentsNodeTag* node : nodes) {
            Volume volume{node, BookOf(node) ? BookOf(node)->name : std::u16string(), {}};
            // docID is one-based and docNo counts the volume's pages: a volume at docID 5 with 3
            // pages reads pages 4 to 6.
            volume.text = texts.Run(uint32_t(node->docID - 1), uint32_t(node->docID - 1 + node->docNo - 1)).text;
            characters += volume.text.Size();
            volumes.push_back(std::move(volume));
            texts.Clear();
        }
    }
    const double readSeconds = Seconds(start);
    std::cerr << volumes.size() << " volumes, " << characters << " characters read in " << readSeconds << " s\n";
    // Maps a volume node back to its place in volumes, so each parallel the search reports can be
    // matched to its brute-force score.
    std::map<const ContentsNodeTag*, size_t> volumeIndex;
    for (size_t v = 0; v < volumes.size(); ++v) volumeIndex[volumes[v].node] = v;

    // The passages.
    std::mt19937 random(seed);
    std::vector<size_t> starts;  // cumulative characters, to draw a volume by its length
    size_t total = 0;
    // starts[v] is the total length of volumes 0 to v: with lengths 3 and 5, starts is {3, 8}.
    for (const Volume& volume : volumes) starts.push_back(total += volume.text.Size());
    const auto randomChar = [&]() {
        const size_t at = random() % total;
        // upper_bound finds the first volume whose cumulative end exceeds at, so at = 3 falls in
        // volume 1.
        const size_t v = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
        const Volume& volume = volumes[v];
        // The offset within the volume is at minus the volume's start, starts[v] − size; for at =
        // 3 that is 3 − (8 − 5) = 0.
        return volume.text.chars[at - (starts[v] - volume.text.Size())];
    };
    std::vector<Passage> passages;
    // The starting volume is drawn in proportion to its length, and a volume shorter than the
    // drawn length is skipped and drawn again.
    while (passages.size() < passageCount) {
        const size_t at = random() % total;
        const size_t v = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
        const std::u32string& chars = volumes[v].text.chars;
        // A length from 50 to 200: 50 plus one of the 151 values of random() % 151.
        const size_t length = 50 + random() % 151;
        if (chars.size() < length) continue;
        const size_t from = random() % (chars.size() - length + 1);
        std::u32string text;
        for (size_t k = from; k < from + length; ++k) {
            // For each character, rolls 0–4 drop it (5%), rolls 5–14 replace it with a random
            // character of the collection (10%) and all other rolls keep it; a replacement may
            // equal the original.
            const unsigned roll = random() % 100;
            if (roll < 5) continue;                                   // dropped
            text.push_back(roll < 15 ? randomChar() : chars[k]);      // changed
        }
        passages.push_back({"changed", text, v});
    }
    std::vector<size_t> realVolumes;
    for (size_t v = 0; v < volumes.size(); ++v)
        for (const std::string& name : realBooks)
            if (NameHas(volumes[v].book, name) && volumes[v].text.Size() >= 200) realVolumes.push_back(v);
    // Real passages are unchanged stretches, drawn evenly among those volumes; none are made when
    // no volume qualifies.
    for (size_t n = 0; n < realCount && !realVolumes.empty(); ++n) {
        const size_t v = realVolumes[random() % realVolumes.size()];
        const std::u32string& chars = volumes[v].text.chars;
        const size_t length = 50 + random() % 151;
        const size_t from = random() % (chars.size() - length + 1);
        passages.push_back({"real", chars.substr(from, length), v});
    }

    // Each passage: the search (median of reps) and the brute force.
    CParasailBruteForce parasail(volumes);
    const CParallelSearch search(index, toc);
    nlohmann::json rows = nlohmann::json::array();
    for (size_t p = 0; p < passages.size(); ++p) {
        const Passage& passage = passages[p];
        std::vector<double> times;
        CParallelSearch::Result result;
        // Runs FindPassage reps times for a median, keeping the last run's result for the
        // comparison.
        for (size_t r = 0; r < reps; ++r) {
            start = Clock::now();
            result = search.FindPassage(passage.text, nullptr, options);
            times.push_back(Seconds(start));
        }
        // Normalising here gives the passage the same keys the volumes were read with.
        const AlignText text = normaliser.Normalise(passage.text);
        double bruteSeconds = 0;
        const std::vector<int> exact = parasail.Run(text, bruteSeconds);
        double scalarSeconds = -1;
        // For the first scalarCount passages, the scalar aligner recomputes every volume's score;
        // any difference from parasail ends the run with status 1 before the report is written.
        if (p < scalarCount) {
            start = Clock::now();
            for (size_t v = 0; v < volumes.size(); ++v) {
                const int score = CLocalAligner::BestScore(AlignSpan(text), AlignSpan(volumes[v].text));
                if (score != exact[v]) {
                    std::cerr << "parasail and the scalar alignment disagree: passage " << p << " volume " << v << ": "
                              << exact[v] << " / " << score << ": " << CCodeConverter::ToUtf8(text.chars) << "\n";
                    return 1;
                }
            }
            scalarSeconds = Seconds(start);
        }
        // The highest score the search reports in each volume; a volume with several parallels
        // keeps its best, starting from the map's default of 0.
        std::map<size_t, int> found;  // best score the search reports by volume
        for (const ParallelPassage& parallel : result.parallels) {
            const size_t v = volumeIndex.at(parallel.place.volume);
            found[v] = std::max(found[v], parallel.score);
        }
        size_t relevant = 0, same = 0, lower = 0, missed = 0;
        nlohmann::json missedVolumes = nlohmann::json::array();
        for (size_t v = 0; v < volumes.size(); ++v) {
            // Volumes whose exact best is below minScore are left out of every count.
            if (exact[v] < options.minScore) continue;
            ++relevant;
            const auto it = found.find(v);
            // same means the search reached the exact best, lower means it reported the volume
            // with a lesser score, and missed means it did not report the volume at all.
            if (it != found.end() && it->second == exact[v]) ++same;
            else if (it != found.end()) ++lower;
            else ++missed;
            // Lists every lower or missed volume with both scores, using 0 for found when the
            // search reported nothing there.
            if (it == found.end() || it->second != exact[v])
                missedVolumes.push_back({{"volume", v}, {"exact", exact[v]}, {"found", it == found.end() ? 0 : it->second}});
        }
        // The median is the middle time after sorting; with an even reps it is the upper of the
        // two middle times.
        std::sort(times.begin(), times.end());
        rows.push_back({{"kind", passage.kind}, {"text", CCodeConverter::ToUtf8(text.chars)}, {"length", text.Size()},
                        {"seconds", times[times.size() / 2]},
                        {"bruteSeconds", bruteSeconds}, {"scalarSeconds", scalarSeconds}, {"relevant", relevant},
                        {"same", same}, {"lower", lower}, {"missed", missed}, {"parallels", result.parallels.size()},
                        {"misses", missedVolumes}});
        std::cerr << "passage " << p << " (" << passage.kind << ", " << text.Size() << "): " << times[times.size() / 2] * 1e3
                  << " ms, brute " << bruteSeconds * 1e3 << " ms, " << same << "/" << relevant << "\n";
    }

    // One book against the whole collection.
    nlohmann::json book;
    // The first volume in table order whose book name contains --book decides the book; when none
    // does, book stays null in the report.
    const ContentsNodeTag* bookNode = nullptr;
    for (const Volume& volume : volumes)
        if (NameHas(volume.book, bookName)) {
            bookNode = BookOf(volume.node);
            break;
        }
    if (bookNode) {
        CParallelSearch::Options bookOptions = options;
        size_t reports = 0;
        // Counts each progress call and returns true every time.
        bookOptions.progress = [&reports](size_t, size_t) {
            ++reports;
            return true;
        };
        size_t bookCharacters = 0;
        // The book's characters, summed over its volumes as they were read for the brute force.
        for (const Volume& volume : volumes)
            if (BookOf(volume.node) == bookNode) bookCharacters += volume.text.Size();
        start = Clock::now();
        const CParallelSearch::Result result = search.FindBook(bookNode, nullptr, bookOptions);
        const double seconds = Seconds(start);
        std::map<std::string, size_t> byBook;
        // Counts the parallels by the name of the book each was found in.
        for (const ParallelPassage& parallel : result.parallels) ++byBook[CCodeConverter::ToUtf8(parallel.place.bookName)];
        book = {{"book", CCodeConverter::ToUtf8(bookNode->name)}, {"characters", bookCharacters}, {"seconds", seconds},
                {"parallels", result.parallels.size()}, {"progressReports", reports}, {"byBook", byBook},
                {"threads", threads}};
        std::cerr << "book " << CCodeConverter::ToUtf8(bookNode->name) << ": " << seconds << " s, "
                  << result.parallels.size() << " parallels\n";
    }

    // The report: the collection's size, the options used, one row per passage, and the book run.
    const nlohmann::json out = {{"collection", {{"volumes", volumes.size()}, {"characters", characters},
                                                {"pages", index.GetFileList().GetPageCount()}}},
                                {"options", {{"seedLength", options.seedLength}, {"minCoverage", options.minCoverage},
                                             {"minScore", options.minScore}, {"threads", threads}, {"reps", reps},
                                             {"seed", seed}}},
                                {"passages", rows},
                                {"book", book}};
    std::ofstream(outPath) << out.dump(1) << "\n";
    return 0;
}

// quorel-bench-collate: the collation of two editions timed, and checked
// against a plain dynamic programme of the edit distance on the same
// normalised texts. The editions are the first book of the collection with
// another edition of its text (説苑 of the default collection: the 四部叢刊
// and the 文淵閣). It times
//   - the aligner (CGlobalAligner) on each pair of volumes, and on a pair of
//     about --long characters made of the two editions' first volumes in turn
//     (a juan of 10,000 characters, where the samples' juan are shorter);
//   - the plain programme on the same texts: its distance and time;
//   - the whole collation of the two books (CCollation: pages read,
//     normalised, paired, aligned, differences placed).
// With --memory pair|book it instead collates the largest pair of volumes, or
// the two books, once and reports the growth of the process's peak memory
// over what opening the collection took, so that two runs show whether the
// memory follows the pair or the book.
//
//   quorel-bench-collate COLLECTION OUT.json [--reps R] [--long N] [--memory pair|book]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "align/globalaligner.h"
#include "align/textnormaliser.h"
#include "base/codeconverter.h"
#include "common/queryset.h"
#include "docstore/storeformat.h"
#include "index/index.h"
#include "panel/model/collation.h"
#include "panel/model/editions.h"
#include "panel/model/tocmodel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The textbook programme in two rows: the distance the aligner must reach.
size_t PlainDistance(const AlignText& a, const AlignText& b) {
    std::vector<uint32_t> row(b.Size() + 1);
    for (size_t j = 0; j <= b.Size(); ++j) row[j] = uint32_t(j);
    for (size_t i = 1; i <= a.Size(); ++i) {
        uint32_t diagonal = row[0];
        row[0] = uint32_t(i);
        const uint32_t key = a.keys[i - 1];
        for (size_t j = 1; j <= b.Size(); ++j) {
            const uint32_t up = row[j];
            const uint32_t cost = CTextNormaliser::KeysMatch(key, b.keys[j - 1]) ? 0 : 1;
            row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = up;
        }
    }
    return row[b.Size()];
}

template <typename F>
double Median(int reps, F&& run) {
    std::vector<double> times;
    for (int r = 0; r < reps; ++r) {
        const auto start = Clock::now();
        run();
        times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Append(AlignText& to, const AlignText& from) {
    to.chars += from.chars;
    to.keys.insert(to.keys.end(), from.keys.begin(), from.keys.end());
    to.origins.insert(to.origins.end(), from.origins.begin(), from.origins.end());
}

// Times the aligner and the plain programme on one pair of texts.
nlohmann::ordered_json TimePair(const std::string& name, const AlignText& a, const AlignText& b, int reps) {
    size_t distance = 0;
    const double aligner = Median(reps, [&] {
        distance = CGlobalAligner::Align(AlignSpan(a), AlignSpan(b)).distance;
    });
    size_t plain = 0;
    const double programme = Median(1, [&] { plain = PlainDistance(a, b); });
    return {{"pair", name},          {"first", a.Size()},       {"second", b.Size()}, {"distance", distance},
            {"plainDistance", plain}, {"alignerSeconds", aligner}, {"plainSeconds", programme}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: quorel-bench-collate COLLECTION OUT.json [--reps R] [--long N] [--memory pair|book]\n";
        return 2;
    }
    const std::string collection = argv[1], outPath = argv[2];
    int reps = 5;
    size_t longLength = 10000;
    std::string memory;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--reps") reps = std::max(1, std::stoi(value));
        else if (option == "--long") longLength = std::stoul(value);
        else if (option == "--memory") memory = value;
    }
    CIndex index;
    CTocModel toc;
    if (!index.Open(collection, storeformat::kBaseName, 0) || !toc.LoadTableOfContents(collection)) {
        std::cerr << "quorel-bench-collate: cannot open " << collection << "\n";
        return 1;
    }
    const CVariantClasses variants(index.GetVariantGroups());
    const ContentsNodeTag* first = nullptr;
    const ContentsNodeTag* second = nullptr;
    for (int record = 1; record < toc.NodeCount() && !first; ++record) {
        const ContentsNodeTag* node = toc.Node(record);
        if (node->level != 2) continue;
        const auto others = CEditions::OtherEditions(toc.Root(), node, &variants);
        if (!others.empty()) first = node, second = others.front();
    }
    if (!first) {
        std::cerr << "quorel-bench-collate: no text in two editions\n";
        return 1;
    }
    const CCollation collation(index.GetVariantGroups());
    const CCollation::Edition a{&index.GetFileList(), first}, b{&index.GetFileList(), second};
    nlohmann::ordered_json out;
    out["collection"] = collection;
    out["first"] = CCodeConverter::ToUtf8(first->name);
    out["second"] = CCodeConverter::ToUtf8(second->name);

    if (!memory.empty()) {
        // The largest pair of volumes, found in a run whose memory is not measured.
        CCollation::Options options;
        const ContentsNodeTag* largest[2] = {nullptr, nullptr};
        if (memory == "pair") {
            size_t most = 0;
            for (const CollatedPair& pair : collation.Collate(a, b, options).pairs)
                if (pair.first && pair.second && pair.firstLength + pair.secondLength > most) {
                    most = pair.firstLength + pair.secondLength;
                    largest[0] = pair.first;
                    largest[1] = pair.second;
                }
        }
        const long before = queryset::PeakRssKb();
        const CollationResult result = memory == "pair"
                                           ? collation.Collate({a.store, largest[0]}, {b.store, largest[1]}, options)
                                           : collation.Collate(a, b, options);
        out["memory"] = memory;
        out["characters"] = result.summary.firstLength + result.summary.secondLength;
        out["differences"] = result.differences.size();
        out["peakGrowthKb"] = queryset::PeakRssKb() - before;
    } else {
        // Each pair's texts, kept by one collation.
        CCollation::Options keep;
        keep.keepPairs = true;
        const CollationResult kept = collation.Collate(a, b, keep);
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        AlignText longFirst, longSecond;
        std::string longName;
        for (const CollatedPair& pair : kept.pairs) {
            if (!pair.first || !pair.second) continue;
            const AlignText& x = pair.firstRun.run.text;
            const AlignText& y = pair.secondRun.run.text;
            pairs.push_back(TimePair(CCodeConverter::ToUtf8(pair.first->name), x, y, reps));
            if (longFirst.Size() < longLength) {
                Append(longFirst, x);
                Append(longSecond, y);
                longName += (longName.empty() ? "" : "+") + CCodeConverter::ToUtf8(pair.first->name);
            }
        }
        out["pairs"] = pairs;
        out["long"] = TimePair(longName, longFirst, longSecond, reps);
        CollationResult whole;
        out["bookSeconds"] = Median(reps, [&] { whole = collation.Collate(a, b, {}); });
        out["bookPairs"] = whole.summary.pairs;
        out["bookFirst"] = whole.summary.firstLength;
        out["bookSecond"] = whole.summary.secondLength;
        out["bookDistance"] = whole.summary.distance;
        out["bookDifferences"] = whole.differences.size();
        out["reps"] = reps;
    }
    std::ofstream(outPath) << out.dump(2) << "\n";
    return 0;
}

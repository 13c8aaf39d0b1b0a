// quorel-bench-library: the query set searched as the reader window searches
// a library (or a single collection): CLibraryModel::Search over the whole
// data, each collection's entries built and merged in library order, on a
// pool of --threads threads. Writes the run report of the other runners; a
// page is reported as its collection's first page number in the library
// (the pages of the collections before it) plus its own, and the hits of
// every query go with it. With --pages only the index search runs: every
// collection's result lists on the same pool, their pages merged, no entries
// (what the other runners and ripgrep return).
//   quorel-bench-library DATA QUERIES.json OUT.json [--threads N] [--reps N] [--warmups N] [--pages]
// Under callgrind (--collect-atstart=no) only the timed passes are counted.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <numeric>
#include <string_view>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <nlohmann/json.hpp>

#include "base/codeconverter.h"
#include "common/queryset.h"
#include "common/runloop.h"
#include "index/notifier.h"
#include "panel/model/librarymodel.h"
#include "panel/model/searchpool.h"

namespace {

class CStderrNotifier : public CNotifier {
public:
    void ShowMessage(const std::string& text) override { std::cerr << text << '\n'; }
};

// The memory of this process (KiB) as /proc/self/status tells it: its peak
// resident set, and the resident set now, anonymous (what the searches hold)
// and file-backed (the mapped index files read so far, pages of the cache).
nlohmann::json MemoryFacts() {
    nlohmann::json facts = nlohmann::json::object();
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        for (const char* field : {"VmHWM", "RssAnon", "RssFile"})
            if (line.rfind(std::string(field) + ":", 0) == 0) facts[field] = std::stol(line.substr(line.find(':') + 1));
    return facts;
}

std::u16string U16(const std::string& utf8) {
    std::u16string units;
    CCodeConverter::Utf8ToUtf16(utf8, units);
    return units;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: quorel-bench-library DATA QUERIES.json OUT.json [--threads N] [--reps N] [--warmups N]\n";
        return 2;
    }
    try {
        const std::vector<BenchQuery> queries = queryset::Load(argv[2]);
        CStderrNotifier notifier;
        CLibraryModel library(&notifier, size_t(runloop::IntOption(argc, argv, "--threads", 0)));
        if (!library.Open(argv[1], SearchScope::kFull)) return 1;
        const LibraryRange whole{library.IsLibrary() ? LibraryRange::kWholeLibrary : 0, 0};
        std::vector<uint32_t> firstPage;  // by collection
        std::vector<size_t> order;        // the largest collections first, as the library orders them
        uint32_t first = 0;
        for (size_t c = 0; c < library.CollectionCount(); ++c) {
            library.UseCollection(c);
            firstPage.push_back(first);
            first += uint32_t(library.Collection(c).Model().Index().GetFileList().GetPageCount());
            order.push_back(c);
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return library.Collection(a).PageEstimate() > library.Collection(b).PageEstimate();
        });
        const bool pagesOnly = std::find(argv, argv + argc, std::string_view("--pages")) != argv + argc;
        CSearchPool pool(size_t(runloop::IntOption(argc, argv, "--threads", 0)));
        std::vector<uint64_t> hits(queries.size());
        size_t current = 0;
        const auto search = [&](const BenchQuery& query, std::vector<uint32_t>& pages) {
            const CSearchModel::Options options{query.anyWord, query.variants, false};
            if (!pagesOnly) {
                library.Search(U16(query.text), whole, options);
                for (const SearchNodeTag& entry : library.Results())
                    pages.push_back(firstPage[size_t(entry.collection)] + uint32_t(entry.page));
                hits[current] = uint64_t(library.TotalHits());
                return;
            }
            const std::u16string text = U16(query.text);
            if (CIndex::CountWords(text) == 0) return;  // a query the index refuses finds nothing
            pool.Run(order, [&](size_t c) { library.Collection(c).Model().SearchIndex(text, options); });
            uint64_t total = 0;
            for (size_t c = 0; c < library.CollectionCount(); ++c) {
                const CIndex& index = library.Collection(c).Model().Index();
                for (int i = 0; i < index.GetResultPageCount(); ++i) {
                    pages.push_back(firstPage[c] + index.GetResultPages()[size_t(i)]);
                    total += index.GetResultCounts()[size_t(i)];
                }
            }
            hits[current] = total;
        };
        const int reps = runloop::IntOption(argc, argv, "--reps", 5);
        const int warmups = runloop::IntOption(argc, argv, "--warmups", 1);
        std::vector<QueryOutcome> outcomes(queries.size());
        std::vector<uint32_t> pages;
        for (int pass = 0; pass < warmups + reps; ++pass) {
            if (pass == warmups) CALLGRIND_START_INSTRUMENTATION;
            for (current = 0; current < queries.size(); ++current) {
                pages.clear();
                const double start = queryset::NowMicros();
                search(queries[current], pages);
                const double elapsed = queryset::NowMicros() - start;
                if (pass == 0) outcomes[current].pages = pages;
                if (pass >= warmups) outcomes[current].micros.push_back(elapsed);
            }
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        for (size_t i = 0; i < queries.size(); ++i) outcomes[i].hits = hits[i];
        queryset::WriteReport(argv[3], "quorel-library", queries, outcomes, {});
        nlohmann::json report = nlohmann::json::parse(std::ifstream(argv[3]));
        report["memory_kb"] = MemoryFacts();
        std::ofstream(argv[3]) << report.dump() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

// quorel-bench-kwic: times the concordance lines of searches on a built
// collection, in this one process, after each search and its result entries
// (not timed), as the search model makes them for the reader and the command
// line (CSearchModel::Concordance): the first 100 lines of every query of the query set (what the
// reader shows first), and all the lines of the set's query whose hits come
// nearest to --all-near, of the set's query with the most hits, of that query
// with a full-width "？" added (which the hit pages mark only where the text
// holds one: every page is read for a few lines) and of each QUERY named after
// OUT.json (every word needed, variants on).
//   quorel-bench-kwic COLLECTION QUERIES.json OUT.json [--reps N] [--all-near HITS] [QUERY...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/codeconverter.h"
#include "common/queryset.h"
#include "common/runloop.h"
#include "index/searchscope.h"
#include "panel/model/concordance.h"
#include "panel/model/searchmodel.h"

namespace {

constexpr size_t kFirstLines = 100;
constexpr const char* kUsage =
    "usage: quorel-bench-kwic COLLECTION QUERIES.json OUT.json [--reps N] [--all-near HITS] [QUERY...]\n";

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One query searched, with its result entries as the panel lists them.
struct Searched {
    size_t pages = 0;
    int hits = 0;
};

Searched Search(CSearchModel& model, const BenchQuery& query) {
    std::u16string text;
    CCodeConverter::Utf8ToUtf16(query.text, text);
    CSearchModel::Options options;
    options.any = query.anyWord;
    options.variants = query.variants;
    model.Search(text, model.Toc().Root(), options);
    return {model.Results().size(), model.TotalHits()};
}

// Median milliseconds, over reps passes after one warm-up pass, to make up to
// count lines of a fresh concordance of the last search; lines gets how many it made.
double TimeLines(const CSearchModel& model, size_t count, int reps, size_t& lines) {
    std::vector<double> millis;
    for (int pass = 0; pass <= reps; ++pass) {
        const double start = queryset::NowMicros();
        CConcordance concordance = model.Concordance();
        std::vector<ConcordanceLine> made;
        concordance.FetchMore(count, made);
        const double spent = (queryset::NowMicros() - start) / 1000;
        lines = made.size();
        if (pass > 0) millis.push_back(spent);
    }
    return Median(millis);
}

nlohmann::json AllLines(const CSearchModel& model, const std::string& text, const Searched& searched, int reps) {
    size_t lines = 0;
    const double millis = TimeLines(model, SIZE_MAX, reps, lines);
    return {{"text", text}, {"pages", searched.pages}, {"hits", searched.hits}, {"lines", lines}, {"ms", millis}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const int reps = std::max(1, runloop::IntOption(argc, argv, "--reps", 5));
    const int near = runloop::IntOption(argc, argv, "--all-near", 10000);
    std::vector<BenchQuery> queries;
    try {
        queries = queryset::Load(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorel-bench-kwic: %s\n", error.what());
        return 1;
    }
    CSearchModel model(nullptr);
    if (!model.Open(folder, SearchScope::kFull) || !model.LoadTableOfContents()) {
        std::fprintf(stderr, "quorel-bench-kwic: cannot open %s\n", folder.c_str());
        return 1;
    }

    nlohmann::json first = nlohmann::json::array();
    size_t nearest = 0, most = 0;
    int nearestGap = -1, mostHits = -1;
    for (size_t q = 0; q < queries.size(); ++q) {
        const Searched searched = Search(model, queries[q]);
        size_t lines = 0;
        const double millis = TimeLines(model, kFirstLines, reps, lines);
        first.push_back({{"id", queries[q].id}, {"text", queries[q].text}, {"class", queries[q].queryClass},
                         {"pages", searched.pages}, {"hits", searched.hits}, {"lines", lines}, {"ms", millis}});
        const int gap = std::abs(searched.hits - near);
        if (nearestGap < 0 || gap < nearestGap) nearest = q, nearestGap = gap;
        if (searched.hits > mostHits) most = q, mostHits = searched.hits;
    }
    nlohmann::json all = nlohmann::json::array();
    std::vector<size_t> chosen;
    if (!queries.empty()) chosen.push_back(nearest);
    if (most != nearest) chosen.push_back(most);
    for (const size_t q : chosen)
        all.push_back(AllLines(model, queries[q].text, Search(model, queries[q]), reps));
    if (!queries.empty()) {
        BenchQuery unmarked = queries[most];
        unmarked.text += "？";
        all.push_back(AllLines(model, unmarked.text, Search(model, unmarked), reps));
        all.back()["unmarked"] = true;
    }
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reps" || arg == "--all-near") {
            ++i;
            continue;
        }
        BenchQuery named;
        named.text = arg;
        named.variants = true;
        all.push_back(AllLines(model, arg, Search(model, named), reps));
    }
    const nlohmann::json out = {{"first_lines", kFirstLines}, {"reps", reps}, {"near", near},
                                {"first", first}, {"all", all}};
    std::ofstream(argv[3]) << out.dump(1) << "\n";
    return 0;
}

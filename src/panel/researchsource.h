// CResearchSource: what the reader window's research tools (the concordance,
// the totals by book and the parallel passages) ask of the search panel: the
// last search's result and its hit pages, the collection and the page shown,
// and the ways they lead back into the panel. In a library every entry, line
// and book carries its collection, and a parallel-passage search runs in one
// collection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/model/booktotals.h"
#include "panel/model/concordance.h"
#include "panel/model/libraryrange.h"
#include "panel/model/paralleljob.h"
#include "panel/model/parallelpassage.h"
#include "panel/model/searchnodetag.h"
#include "panel/model/tocmodel.h"

class CResearchSource {
public:
    virtual ~CResearchSource() = default;

    // The result entries of the last search in list order, the range it
    // searched (none before the first search) and its hits.
    virtual const std::vector<SearchNodeTag>& GetResults() const = 0;
    virtual std::optional<LibraryRange> GetSearchedRange() const = 0;
    virtual int GetTotalHits() const = 0;
    // The names of a library's collections by position (UTF-8); empty for a
    // single collection, whose listings have no collection column.
    virtual std::vector<std::string> GetCollectionNames() const = 0;
    // The concordance lines of the last search, context characters around
    // each match: its hit pages as marked now, whatever is searched later. It
    // reads the panel's indexes and may be filled on a thread of its own while
    // the panel lives.
    virtual std::unique_ptr<CConcordance> MakeConcordance(int context) const = 0;
    // The pages and hits of the last search per book of its range.
    virtual std::vector<CBookTotals::Book> GetBookTotals() const = 0;
    // Opens page of collection as a hit page at hit anchor (the first hit
    // when the page has fewer); the hit steps go on from there.
    virtual void OpenHit(int collection, int page, int anchor) = 0;
    // The search range becomes record's entry of collection, as if chosen in
    // the tree, and the last search runs again in it.
    virtual void SearchInRange(int collection, int record) = 0;

    // The outline of a collection (0 for a single collection; empty without a
    // table of contents).
    virtual const CTocModel& GetTableOfContents(int collection) const = 0;
    // The collection of the page the reader shows, and that page of its store
    // (a stored page or a hit page); -1 while it shows none.
    virtual int GetShownCollection() const = 0;
    virtual int GetShownPage() const = 0;
    // A parallel-passage search in collection as the panel stands: its
    // folder, the scope open and the variant option as checked; the caller
    // adds what is searched, the range and the threshold.
    virtual CParallelJob::Request MakeParallelRequest(int collection) const = 0;
    // Opens the first page of place in collection with its stretch marked and
    // anchored in parts, positions counted in scope; F3 and Alt+F3 step
    // through the parts, and the page and volume steps go on from its page.
    virtual void OpenParallel(int collection, const ParallelPlace& place, RenderScope scope) = 0;
};

/*
 * Marks a parallel on one page. StretchOn narrows the place's characters on that page to one range
 * of positions, and Render passes that range, or none at all, to CStretchMarker.
 */
#include "panel/model/parallelpage.h"

#include <algorithm>
#include <vector>

// The stretch spans the lowest to the highest position, not the first and last in text order.
// Example: positions 12, 7 and 15 on the page give 7–15.
std::optional<CStretchMarker::Stretch> CParallelPage::StretchOn(const ParallelPlace& place, int page) {
    std::optional<CStretchMarker::Stretch> stretch;
    for (const PhrasePlace& c : place.characters) {
        if (int64_t(c.page) != page) continue;
        if (!stretch) {
            stretch = CStretchMarker::Stretch{c.position, c.position};
        } else {
            stretch->first = std::min(stretch->first, c.position);
            stretch->last = std::max(stretch->last, c.position);
        }
    }
    return stretch;
}

int CParallelPage::Render(const CFileList& store, RenderScope scope, const ParallelPlace& place, int page,
                          std::string& html, PageMarks* marks) {
    std::vector<CStretchMarker::Stretch> stretches;
    if (const std::optional<CStretchMarker::Stretch> stretch = StretchOn(place, page)) stretches.push_back(*stretch);
    return CStretchMarker::RenderPage(store, page, scope, std::move(stretches), html, marks);
}

/*
 * Rebuilds a stored page with stretches of scope positions marked. ComposePage sorts and joins the
 * stretches first, then walks the text cell with a CCellMarker. The marker copies each byte of the
 * cell in order and wraps marked characters in mark tags, each part after an anchor. The marked
 * cell then replaces the cell text and the page is written out through the template. The counter,
 * handed to each AppendAnchor, is returned as the page's anchor count. RenderPage reads page n and
 * hands it to ComposePage.
 */
#include "docstore/stretchmarker.h"

#include <algorithm>

#include "docstore/filelist.h"
#include "docstore/pagetemplate.h"
#include "docstore/scopewalk.h"

namespace {

// Writes the text cell again as WalkScope visits it, the characters whose
// positions the stretches hold marked.
class CCellMarker {
public:
    // stretches sorted by first, none overlapping or touching another.
    CCellMarker(const std::vector<CStretchMarker::Stretch>& stretches, std::string& out, int& counter,
                std::vector<MarkedMatch>* matches)
        : m_stretches(stretches), m_out(out), m_counter(counter), m_matches(matches) {}

    void ItemBegin(const FilterItem& item, bool) {
        EndPart();
        // The annotation tag goes out after any open part ends, so a mark never spans an
        // annotation's bounds.
        if (item.kind == FilterItem::kAnnotation) m_out.append(pagetemplate::kAnnotationTag);
    }
    void RunStart(uint64_t) {}
    void Tag(std::string_view tag) {
        // Tags are written outside marks. A line break or numbered-character tag keeps
        // m_partAnchor, so the next marked character reopens as a continuation of the same part.
        Close();
        m_out.append(tag);
        // A paragraph or heading barrier clears the anchor, so marking after it starts a new part
        // with its own anchor.
        if (tag == pagetemplate::kParagraphBarrier || tag == pagetemplate::kHeadingBarrier) m_partAnchor = -1;
    }
    void Character(std::string_view bytes, char32_t, uint64_t position) {
        if (!Marked(position)) {
            EndPart();
        } else if (!m_open) {
            Open();
        }
        // The original bytes are copied, so an entity stays as written even though its position
        // counts as one character.
        m_out.append(bytes);
    }
    void Skipped(std::string_view text) {
        EndPart();
        // Out-of-scope text is copied unchanged. Ending the part first means a note inside the
        // main text splits a stretch into separate parts.
        m_out.append(text);
    }
    void ItemEnd(const FilterItem& item) {
        EndPart();
        if (item.kind == FilterItem::kAnnotation) m_out.append(pagetemplate::kAnnotationCloseTag);
    }
    void End(uint64_t) {}

private:
    // Positions only rise during the walk, so the stretch looked at only moves on.
    bool Marked(uint64_t position) {
        while (m_next < m_stretches.size() && m_stretches[m_next].last < position) ++m_next;
        // A position is marked when the first stretch not wholly behind lies at or before it.
        return m_next < m_stretches.size() && m_stretches[m_next].first <= position;
    }
    // A new part with an anchor of its own, or the part going on past a tag.
    void Open() {
        if (m_partAnchor >= 0) {
            pagetemplate::AppendContinuedMark(m_out, m_partAnchor);
        } else {
            if (m_matches) {
                // A new match starts only when the stretch differs from the last one begun. A
                // later part of the same stretch, after a barrier or note, adds an anchor to that
                // match. m_matchStretch starts at SIZE_MAX, so back() exists before the first
                // increment.
                if (m_matchStretch != m_next) m_matches->push_back({m_counter, 0});
                ++m_matches->back().anchorCount;
            }
            m_matchStretch = m_next;
            m_partAnchor = m_counter;
            // The anchor's number is read from the counter before AppendAnchor, and that value is
            // what the match records.
            pagetemplate::AppendAnchor(m_out, m_counter);
            m_out.append(pagetemplate::kMarkOpenTag);
        }
        m_open = true;
    }
    void Close() {
        if (!m_open) return;
        m_out.append(pagetemplate::kMarkCloseTag);
        m_open = false;
    }
    void EndPart() {
        Close();
        m_partAnchor = -1;
    }

    const std::vector<CStretchMarker::Stretch>& m_stretches;
    std::string& m_out;
    int& m_counter;
    std::vector<MarkedMatch>* m_matches;
    // m_next only rises, which keeps Marked linear over the walk.
    size_t m_next = 0;                     // the first stretch not wholly before the walk
    size_t m_matchStretch = SIZE_MAX;      // the stretch of the last match begun
    // m_partAnchor stays set across tags so that a part can continue after them.
    int m_partAnchor = -1;                 // the anchor of the part going on; -1: none
    bool m_open = false;                   // a mark tag is open
};

// Sorted, with overlapping and touching stretches joined.
std::vector<CStretchMarker::Stretch> Joined(std::vector<CStretchMarker::Stretch> stretches) {
    // Stretches with last before first are dropped.
    std::erase_if(stretches, [](const CStretchMarker::Stretch& s) { return s.last < s.first; });
    std::sort(stretches.begin(), stretches.end(),
              [](const CStretchMarker::Stretch& a, const CStretchMarker::Stretch& b) { return a.first < b.first; });
    std::vector<CStretchMarker::Stretch> joined;
    for (const CStretchMarker::Stretch& s : stretches) {
        // The comparison is done in 64 bits so that last + 1 cannot wrap at UINT32_MAX. Example:
        // {3,5} and {6,8} join into {3,8}, while {3,5} and {7,8} stay apart.
        if (!joined.empty() && uint64_t(s.first) <= uint64_t(joined.back().last) + 1)
            joined.back().last = std::max(joined.back().last, s.last);
        else
            joined.push_back(s);
    }
    return joined;
}

}  // namespace

int CStretchMarker::ComposePage(std::string_view content, int parity, RenderScope scope,
                                std::vector<Stretch> stretches, std::string& out, std::vector<MarkedMatch>* matches) {
    stretches = Joined(std::move(stretches));
    std::vector<HTMLNode> nodes = CFileList::SplitPage(content);
    HTMLNode& textCell = nodes[parity == 0 ? 1 : 2];
    std::string marked;
    // The extra quarter leaves room for anchors and mark tags.
    marked.reserve(textCell.text.size() + textCell.text.size() / 4);
    int counter = 0;
    CCellMarker marker(stretches, marked, counter, matches);
    // The stretches must be sorted, joined and non-touching, which Joined ensures above.
    WalkScope(CFileList::FilterCell(textCell), scope, marker);
    textCell.text = std::move(marked);
    CFileList::WriteTemplate(nodes, out);
    return counter;
}

int CStretchMarker::RenderPage(const CFileList& store, int n, RenderScope scope, std::vector<Stretch> stretches,
                               std::string& out, PageMarks* marks) {
    std::string recordName, content;
    // Either read failing returns 0 before out is changed.
    if (!store.GetRecordName(n, recordName) || !store.ReadPage(n, content)) return 0;
    const int parity = CFileList::PageParity(recordName);
    std::string page;
    std::vector<MarkedMatch> matches;
    // Matches are collected only when marks is given.
    const int anchors = ComposePage(content, parity, scope, std::move(stretches), page, marks ? &matches : nullptr);
    if (marks) {
        marks->parity = parity;
        marks->matches = std::move(matches);
    }
    // out is changed only after the page is fully composed. Its earlier contents go into the local
    // `page` and are dropped.
    out.swap(page);
    return anchors;
}

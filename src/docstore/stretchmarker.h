// CStretchMarker: a stored page rebuilt in the hit-page template with
// stretches of its text marked by their positions in a search scope (as
// WalkScope counts them), for a place found by position rather than by a
// term: a parallel passage. The page looks like a hit page: each stretch is
// marked in parts, each part after a numbered anchor as a hit's chunk is. A
// part ends at a paragraph or heading, at an annotation's bounds and where
// text outside the scope stands between (a note inside the main text); past
// a line break or a numbered character's tags its mark goes on, naming the
// part's anchor, as a hit's does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "docstore/markedmatch.h"
#include "docstore/pagemarks.h"
#include "docstore/renderscope.h"

class CFileList;

class CStretchMarker {
public:
    // Positions first to last, both included, in the scope.
    struct Stretch {
        uint32_t first = 0;
        uint32_t last = 0;
    };

    CStretchMarker() = delete;

    // Page n of store with stretches marked; out gets the UTF-8 page, the
    // result is its anchor count. Returns 0 with out untouched when n cannot
    // be read; a read error raises CDataFileError. marks, when given, gets the
    // text cell's parity and one match per stretch marked, its parts' anchors.
    static int RenderPage(const CFileList& store, int n, RenderScope scope, std::vector<Stretch> stretches,
                          std::string& out, PageMarks* marks = nullptr);
    // The same for a stored page's content whose text cell parity gives (0:
    // the first); appends to out.
    static int ComposePage(std::string_view content, int parity, RenderScope scope, std::vector<Stretch> stretches,
                           std::string& out, std::vector<MarkedMatch>* matches = nullptr);
};

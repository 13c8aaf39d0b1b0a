// CParallelPage: a parallel passage shown on a page of the store: the stretch
// its characters take on each page it crosses, and the page rendered like a
// hit page with that stretch marked in anchored parts (CStretchMarker), so
// that the reader steps through the parts as through hits.
#pragma once

#include <optional>
#include <string>

#include "docstore/renderscope.h"
#include "docstore/stretchmarker.h"
#include "panel/model/parallelpassage.h"

class CFileList;

class CParallelPage {
public:
    CParallelPage() = delete;

    // The positions of the first and last of place's characters on page; none
    // when none of them stands there.
    static std::optional<CStretchMarker::Stretch> StretchOn(const ParallelPlace& place, int page);
    // page with place's stretch on it marked, its positions counted in scope
    // (the scope the place was found in); html gets the page, the result is its
    // anchor count. A page place does not cross is rendered unmarked. Returns 0
    // with html untouched when the store cannot give the page; a read error
    // raises CDataFileError. marks, as CStretchMarker::RenderPage gives them.
    static int Render(const CFileList& store, RenderScope scope, const ParallelPlace& place, int page,
                      std::string& html, PageMarks* marks = nullptr);
};

// CParallelRangeDialog: asks against which range of the collection the
// parallels of a book or volume are searched: the whole collection, a
// category or a book. The frame asks through it, so tests answer without a dialog.
#pragma once

#include <memory>
#include <optional>

class CTocModel;
class QWidget;

class CParallelRangeDialog {
public:
    virtual ~CParallelRangeDialog() = default;
    // The range's record (0: the whole collection) for bookRecord of toc;
    // none when the user cancels.
    virtual std::optional<int> Ask(QWidget* parent, const CTocModel& toc, int bookRecord) = 0;

    // The program's: a dialog with the ranges in a list, the whole collection first.
    static std::unique_ptr<CParallelRangeDialog> Create();
};

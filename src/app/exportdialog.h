// CExportDialog: asks where the export command writes and what: the results
// list, the concordance lines or the parallel passages (or, from a collation
// window, its list of differences), as CSV or TSV, chosen by the save dialog's
// filter. The windows ask through it, so tests answer without a dialog.
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "panel/model/tablewriter.h"

class QWidget;

class CExportDialog {
public:
    enum class Listing { kResults, kLines, kParallels, kCollation };
    struct Choice {
        QString path;
        Listing listing = Listing::kResults;
        CTableWriter::Format format = CTableWriter::Format::kCsv;
    };

    virtual ~CExportDialog() = default;
    // None when the user cancels.
    virtual std::optional<Choice> Ask(QWidget* parent) = 0;

    // The program's: a save dialog with one filter per listing and format; a
    // name typed without a suffix gets the filter's.
    static std::unique_ptr<CExportDialog> Create();
    // The collation window's: the list of differences as CSV or TSV.
    static std::unique_ptr<CExportDialog> CreateForCollation();
};

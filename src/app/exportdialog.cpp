/*
 * Uses two fixed filter tables: one for the main window's three listings and one for the collation
 * list. Each row pairs a filter text with a suffix, a listing and a format. CFileExportDialog
 * shows the texts of its table in a save dialog and maps the filter picked back to its row by
 * position, so the row order and the filter order are one and the same.
 */
#include "app/exportdialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include <span>

namespace {

struct Filter {
    const char* text;
    const char* suffix;
    CExportDialog::Listing listing;
    CTableWriter::Format format;
};

constexpr Filter kFilters[] = {
    {"検索結果一覧 CSV (*.csv)", "csv", CExportDialog::Listing::kResults, CTableWriter::Format::kCsv},
    {"検索結果一覧 TSV (*.tsv)", "tsv", CExportDialog::Listing::kResults, CTableWriter::Format::kTsv},
    {"用例一覧 CSV (*.csv)", "csv", CExportDialog::Listing::kLines, CTableWriter::Format::kCsv},
    {"用例一覧 TSV (*.tsv)", "tsv", CExportDialog::Listing::kLines, CTableWriter::Format::kTsv},
    {"類似箇所 CSV (*.csv)", "csv", CExportDialog::Listing::kParallels, CTableWriter::Format::kCsv},
    {"類似箇所 TSV (*.tsv)", "tsv", CExportDialog::Listing::kParallels, CTableWriter::Format::kTsv},
};

constexpr Filter kCollationFilters[] = {
    {"対照一覧 CSV (*.csv)", "csv", CExportDialog::Listing::kCollation, CTableWriter::Format::kCsv},
    {"対照一覧 TSV (*.tsv)", "tsv", CExportDialog::Listing::kCollation, CTableWriter::Format::kTsv},
};

class CFileExportDialog : public CExportDialog {
public:
    CFileExportDialog(std::span<const Filter> filters, const char* title) : m_Filters(filters), m_pTitle(title) {}

    std::optional<Choice> Ask(QWidget* parent) override {
        QStringList filters;
        for (const Filter& filter : m_Filters) filters << QString::fromUtf8(filter.text);
        // The first filter starts selected; getSaveFileName writes the filter the user picked back
        // into chosen.
        QString chosen = filters.first();
        const QString path = QFileDialog::getSaveFileName(parent, QString::fromUtf8(m_pTitle), QString(),
                                                          filters.join(QStringLiteral(";;")), &chosen);
        if (path.isEmpty()) return std::nullopt;
        // indexOf gives −1 for a filter text that is not in the list; clamping it to 0 falls back
        // to the first row.
        const Filter& filter = m_Filters[size_t(std::max<qsizetype>(filters.indexOf(chosen), 0))];
        Choice choice;
        // Only a name with no suffix gets the filter's. For example, "out" becomes "out.csv" under
        // a CSV filter, while "out.txt" stays as it is and is still written in the filter's
        // format.
        choice.path = QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + QLatin1String(filter.suffix) : path;
        choice.listing = filter.listing;
        choice.format = filter.format;
        return choice;
    }

private:
    // Views one of the static tables, which last for the whole run.
    std::span<const Filter> m_Filters;
    const char* m_pTitle;
};

}  // namespace

std::unique_ptr<CExportDialog> CExportDialog::Create() {
    return std::make_unique<CFileExportDialog>(kFilters, "検索結果の書き出し");
}

std::unique_ptr<CExportDialog> CExportDialog::CreateForCollation() {
    return std::make_unique<CFileExportDialog>(kCollationFilters, "対照一覧の書き出し");
}

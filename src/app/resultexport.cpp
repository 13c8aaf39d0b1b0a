#include "app/resultexport.h"

#include <QSaveFile>

#include "panel/model/listingrows.h"
#include "panel/model/parallelrows.h"

namespace {

std::string Opening(CTableWriter::Format format) {
    return format == CTableWriter::Format::kCsv ? CResultExport::kByteOrderMark : "";
}

}  // namespace

std::string CResultExport::Entries(const std::vector<SearchNodeTag>& entries, int totalHits,
                                   CTableWriter::Format format, const LeafOf& leafOf) {
    const CTableWriter writer(format);
    std::string bytes = Opening(format);
    bytes += format == CTableWriter::Format::kCsv ? writer.FormatRow(CListingRows::EntryColumns(true))
                                                  : CListingRows::TotalsLine(entries.size(), totalHits);
    for (const SearchNodeTag& entry : entries) {
        const std::u16string leaf = leafOf ? leafOf(entry.page) : std::u16string();
        bytes += writer.FormatRow(CListingRows::EntryRow(entry, &leaf));
    }
    return bytes;
}

std::string CResultExport::Lines(const std::vector<ConcordanceLine>& lines, CTableWriter::Format format) {
    const CTableWriter writer(format);
    std::string bytes = Opening(format) + writer.FormatRow(CListingRows::LineColumns(true));
    for (const ConcordanceLine& line : lines) bytes += writer.FormatRow(CListingRows::LineRow(line, true));
    return bytes;
}

std::string CResultExport::Parallels(const std::vector<ParallelPassage>& parallels, bool book,
                                     CTableWriter::Format format) {
    const CTableWriter writer(format);
    std::string bytes = Opening(format) + writer.FormatRow(book ? CParallelRows::BookColumns() : CParallelRows::PassageColumns());
    for (const ParallelPassage& parallel : parallels)
        bytes += writer.FormatRow(book ? CParallelRows::BookRow(parallel) : CParallelRows::PassageRow(parallel));
    return bytes;
}

bool CResultExport::Write(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) return false;
    return file.commit();
}

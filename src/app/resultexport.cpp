/*
 * Builds export files as byte strings, row by row, through a CTableWriter of the chosen format.
 * The rows come from the builders of the listing, parallel and collation models. Every builder
 * opens a CSV with the byte order mark, while a TSV gets none. Write then stores the bytes through
 * QSaveFile, so the target is replaced only when every byte was written and the commit succeeded.
 */
#include "app/resultexport.h"

#include <QSaveFile>

#include "panel/model/collationrows.h"
#include "panel/model/listingrows.h"
#include "panel/model/parallelrows.h"

namespace {

// Only CSV gets the mark; a TSV starts directly with its first row.
std::string Opening(CTableWriter::Format format) {
    return format == CTableWriter::Format::kCsv ? CResultExport::kByteOrderMark : "";
}

// The collection's name of a row; null without collections.
const std::string* CollectionOf(const std::vector<std::string>& collections, int collection) {
    // An index outside collections yields a pointer to this empty name rather than null. Null is
    // kept for the case with no collections at all.
    static const std::string kUnknown;
    if (collections.empty()) return nullptr;
    return collection >= 0 && size_t(collection) < collections.size() ? &collections[size_t(collection)] : &kUnknown;
}

}  // namespace

std::string CResultExport::Entries(const std::vector<SearchNodeTag>& entries, int totalHits,
                                   CTableWriter::Format format, const LeafOf& leafOf,
                                   const std::vector<std::string>& collections) {
    const CTableWriter writer(format);
    std::string bytes = Opening(format);
    // A CSV starts with the column names; a TSV starts with the totals line of entry count and
    // total hits, added as it is rather than through the writer.
    bytes += format == CTableWriter::Format::kCsv
                 ? writer.FormatRow(CListingRows::EntryColumns(!collections.empty(), true))
                 : CListingRows::TotalsLine(entries.size(), totalHits);
    for (const SearchNodeTag& entry : entries) {
        // Without leafOf every leaf is empty. EntryRow gets the leaf by pointer, and this local
        // outlives that call.
        const std::u16string leaf = leafOf ? leafOf(entry.collection, entry.page) : std::u16string();
        bytes += writer.FormatRow(CListingRows::EntryRow(entry, CollectionOf(collections, entry.collection), &leaf));
    }
    return bytes;
}

std::string CResultExport::Lines(const std::vector<ConcordanceLine>& lines, CTableWriter::Format format,
                                 const std::vector<std::string>& collections) {
    const CTableWriter writer(format);
    // Unlike Entries, the lines open with the column names in both formats.
    std::string bytes = Opening(format) + writer.FormatRow(CListingRows::LineColumns(!collections.empty(), true));
    for (const ConcordanceLine& line : lines)
        bytes += writer.FormatRow(CListingRows::LineRow(line, CollectionOf(collections, line.collection), true));
    return bytes;
}

std::string CResultExport::Collation(const CollationResult& result, CTableWriter::Format format) {
    const CTableWriter writer(format);
    // The summary row comes before the column names, then one row per difference follows.
    std::string bytes = Opening(format) + writer.FormatRow(CCollationRows::SummaryRow(result.summary)) +
                        writer.FormatRow(CCollationRows::DifferenceColumns());
    for (const CollatedDifference& difference : result.differences)
        bytes += writer.FormatRow(CCollationRows::DifferenceRow(difference));
    return bytes;
}

std::string CResultExport::Parallels(const std::vector<ParallelPassage>& parallels, bool book,
                                     CTableWriter::Format format) {
    const CTableWriter writer(format);
    // book picks the column set and the row builder together, so the names match the rows.
    std::string bytes = Opening(format) + writer.FormatRow(book ? CParallelRows::BookColumns() : CParallelRows::PassageColumns());
    for (const ParallelPassage& parallel : parallels)
        bytes += writer.FormatRow(book ? CParallelRows::BookRow(parallel) : CParallelRows::PassageRow(parallel));
    return bytes;
}

bool CResultExport::Write(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    // A failed open or a short write returns without commit. QSaveFile then discards its temporary
    // file, and the existing file at path stays as it was.
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) return false;
    return file.commit();
}

// CResultExport: the files the export commands write: the result entries,
// the concordance lines, the parallel passages or a collation's differences
// as the command line lists them (the entries and lines as with --leaf: each
// page's leaf beside its printed page), a CSV file opening with a UTF-8 byte
// order mark so spreadsheets read its CJK text as UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "panel/model/collationresult.h"
#include "panel/model/concordanceline.h"
#include "panel/model/parallelpassage.h"
#include "panel/model/searchnodetag.h"
#include "panel/model/tablewriter.h"

class CResultExport {
public:
    static constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

    CResultExport() = delete;

    // The leaf of a page of a collection's store ("1a"; empty where it shows none).
    using LeafOf = std::function<std::u16string(int collection, int page)>;

    // A CSV file opens with the column names, a TSV file with the totals line.
    // collections are a library's names by position: each row then opens with
    // its collection's, as the command line writes them; empty for a single collection.
    static std::string Entries(const std::vector<SearchNodeTag>& entries, int totalHits, CTableWriter::Format format,
                               const LeafOf& leafOf, const std::vector<std::string>& collections = {});
    static std::string Lines(const std::vector<ConcordanceLine>& lines, CTableWriter::Format format,
                             const std::vector<std::string>& collections = {});
    // The summary row, the column names and a row per difference, as quorel-cli collate writes them.
    static std::string Collation(const CollationResult& result, CTableWriter::Format format);
    // A passage's parallels, or a book's (book: the book's stretch first in each row).
    static std::string Parallels(const std::vector<ParallelPassage>& parallels, bool book, CTableWriter::Format format);
    // Replaces path's content with bytes; false when it cannot be written whole.
    static bool Write(const QString& path, const std::string& bytes);
};

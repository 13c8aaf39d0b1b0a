// CResultExport: the files the export command writes: the result entries or
// the concordance lines as the command line lists them with --leaf (each
// page's leaf beside its printed page), or the parallel passages as
// quorel-cli parallels lists them; a CSV file opens with a UTF-8 byte order
// mark so spreadsheets read its CJK text as UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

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
    // A passage's parallels, or a book's (book: the book's stretch first in each row).
    static std::string Parallels(const std::vector<ParallelPassage>& parallels, bool book, CTableWriter::Format format);
    // Replaces path's content with bytes; false when it cannot be written whole.
    static bool Write(const QString& path, const std::string& bytes);
};

/*
 * Builds a collection on disk from pages handed in one at a time. Each page's HTML is masked and
 * appended to a content spool file, its name and offsets are kept in memory, and its per-scope
 * character occurrences become posting keys for three posting writers. Write raises any stored
 * fault and checks the table limits. It then finishes the posting lists once and writes the store
 * table, the index headers, the variant table, the table of contents and optional pair indexes,
 * placing the spool files in the target folder. A fault in AddPage is stored rather than thrown,
 * and every later page is ignored.
 */
#include "writer/collectionwriter.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>

#include "base/codeconverter.h"
#include "base/littleendian.h"
#include "docstore/storeformat.h"
#include "docstore/tocformat.h"
#include "index/indexformat.h"
#include "index/pairformat.h"
#include "index/variantformat.h"

namespace {

constexpr uint64_t kMaxContentBytes = 0xFFFFFFFFull;  // end offsets are uint32

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    CSpoolFile file;
    file.Create(path);
    file.Append(bytes);
    file.Close();
}

std::string IndexPrefix(int scopeType) {
    return std::string(storeformat::kBaseName) + indexformat::ScopeSuffix(IndexScope(scopeType));
}

// Runs work for the three scopes, side by side when parallel; the first
// scope's fault, in scope order, is the one raised, as when they run one
// after the other.
void ForEachScope(bool parallel, const std::function<void(int scope)>& work) {
    if (!parallel) {
        for (int scope = 0; scope < 3; ++scope) work(scope);
        return;
    }
    // One slot per scope, so each thread writes only its own element and no lock is needed.
    std::array<std::exception_ptr, 3> errors;
    auto run = [&](int scope) {
        try {
            work(scope);
        } catch (...) {
            errors[size_t(scope)] = std::current_exception();
        }
    };
    std::thread annotations(run, 1);
    std::thread mainText(run, 2);
    run(0);
    // Both threads are joined before any fault is rethrown, since destroying a joinable
    // std::thread calls std::terminate.
    annotations.join();
    mainText.join();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

std::filesystem::path MakePrivateFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern ends up naming the folder it
    // created.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorel-writer-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw CWriterError("cannot create a temporary folder in " + pattern);
    return pattern;
}

}  // namespace

CCollectionWriter::CCollectionWriter(WriterOptions options) : m_options(std::move(options)) {
    // An empty spoolFolder option means the writer makes and later deletes its own folder.
    m_ownsSpoolFolder = m_options.spoolFolder.empty();
    m_spoolFolder = m_ownsSpoolFolder ? MakePrivateFolder() : m_options.spoolFolder;
    try {
        m_content.Create(m_spoolFolder / (std::string(storeformat::kBaseName) + storeformat::kContentExtension));
        for (int scope = 0; scope < 3; ++scope)
            m_postings[size_t(scope)] = std::make_unique<CPostingWriter>(
                m_spoolFolder / (IndexPrefix(scope) + indexformat::kPostingExtension), m_options.threads > 1);
    } catch (...) {
        // A throwing constructor never reaches the destructor, so the folder made here must be
        // removed here.
        if (m_ownsSpoolFolder) std::filesystem::remove_all(m_spoolFolder);
        throw;
    }
}

// Spool files still open are unlinked with their folder and closed afterwards.
CCollectionWriter::~CCollectionWriter() {
    if (m_ownsSpoolFolder) {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(m_spoolFolder, ignored);
    }
}

int CCollectionWriter::AddPage(WriterPage page) {
    const int number = int(m_records.size());
    // Once a fault is stored the page is dropped and m_records does not grow, so every later call
    // returns this same number.
    if (!m_fault.empty()) return number;
    try {
        // This throw is caught just below, so a late page becomes the stored fault instead of
        // escaping.
        if (m_bFinished) throw CWriterError("a page added after the collection was written");
        AddPageContent(page);
        AddPagePostings(page, uint32_t(number));
    } catch (const CWriterError& error) {
        m_fault = DescribeFault(error);
    }
    return number;
}

void CCollectionWriter::AddPageContent(const WriterPage& page) {
    // With no nameWidth option, names are checked only against the format's maximum;
    // WriteStoreTable checks the final width again.
    const size_t widthLimit = size_t(m_options.nameWidth > 0 ? m_options.nameWidth : storeformat::kMaxNameWidth);
    if (page.recordName.size() >= widthLimit) throw CWriterError("the record name " + page.recordName + " over the name width");
    // Checked before appending, so nothing is written for a page that would overflow and the
    // uint32 casts below never truncate.
    if (m_content.Size() + page.html.size() > kMaxContentBytes) throw CWriterError("page content beyond 4 GiB");
    // The mask is applied to a reused scratch copy, so page.html stays unchanged.
    m_masked.assign(page.html);
    storeformat::ToggleMask(m_masked.data(), m_masked.size());
    m_content.Append(m_masked);
    // endOffset is the content size after the append, so the page starts at endOffset - length;
    // pages of 100 then 50 bytes get (100, 100) and (150, 50).
    m_records.push_back({page.recordName, uint32_t(m_content.Size()), uint32_t(page.html.size())});
}

void CCollectionWriter::AddPagePostings(const WriterPage& page, uint32_t pageNumber) {
    for (size_t scope = 0; scope < 3; ++scope) {
        m_keys.clear();
        for (const CharOccurrence& occurrence : page.occurrences[scope]) {
            const int32_t number = CCodeConverter::ToCharNumber(occurrence.codePoint);
            // The key packs the character number above the position: number 5 at position 7 gives
            // 5 << 32 | 7. Code points with a negative number are skipped.
            if (number >= 0) m_keys.push_back(uint64_t(number) << 32 | occurrence.position);
        }
        // Every page reaches every scope's writer, even with no keys for that scope.
        m_postings[scope]->AddPage(pageNumber, m_keys);
    }
}

// The fault's message, led by the record name of the page at fault.
std::string CCollectionWriter::DescribeFault(const CWriterError& error) const {
    const int page = error.Page();
    // A fault with no page, or with a page that has no record, keeps its bare message.
    if (page < 0 || size_t(page) >= m_records.size()) return error.what();
    return m_records[size_t(page)].name + ": " + error.what();
}

void CCollectionWriter::AddTocRecord(TocRecord record) { m_toc.push_back(std::move(record)); }

void CCollectionWriter::SetVariantGroups(std::vector<std::vector<uint32_t>> groups) { m_groups = std::move(groups); }

void CCollectionWriter::CheckFault() const {
    if (!m_fault.empty()) throw CWriterError(m_fault);
}

std::vector<CharOccurrence> CCollectionWriter::Occurrences(std::u16string_view text, uint32_t first) {
    std::vector<CharOccurrence> result;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Only a well-formed pair is joined. A lone surrogate stays as its own code point and
        // still takes a position.
        if (CCodeConverter::IsHighSurrogate(cp) && i + 1 < text.size() && CCodeConverter::IsLowSurrogate(text[i + 1])) {
            cp = CCodeConverter::JoinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        // Positions count code points rather than UTF-16 units, so "a", an astral character, "b"
        // get 0, 1, 2.
        result.push_back({cp, first++});
    }
    return result;
}

std::vector<std::string> CCollectionWriter::FileNames() {
    std::vector<std::string> names{std::string(storeformat::kBaseName) + storeformat::kTableExtension,
                                   std::string(storeformat::kBaseName) + storeformat::kContentExtension};
    for (int scope = 0; scope < 3; ++scope) {
        names.push_back(IndexPrefix(scope) + indexformat::kHeaderExtension);
        names.push_back(IndexPrefix(scope) + indexformat::kPostingExtension);
    }
    names.push_back(variantformat::kFileName);
    names.push_back(tocformat::kFileName);
    return names;
}

std::vector<std::string> CCollectionWriter::PairIndexNames() {
    std::vector<std::string> names;
    for (int scope = 0; scope < 3; ++scope) {
        names.push_back(IndexPrefix(scope) + pairformat::kExtension);
        names.push_back(IndexPrefix(scope) + pairformat::kSpacedExtension);
    }
    return names;
}

void CCollectionWriter::Write(const std::filesystem::path& folder) {
    // Faults and limits are all checked before any file is written to folder.
    CheckFault();
    if (m_groups.size() > size_t(variantformat::kMaxGroups))
        throw CWriterError("more than " + std::to_string(variantformat::kMaxGroups) + " variant groups");
    if (m_toc.size() > size_t(tocformat::kMaxRecords))
        throw CWriterError("more than " + std::to_string(tocformat::kMaxRecords) + " table-of-contents records");
    for (const TocRecord& record : m_toc)
        if (record.name.size() > tocformat::kMaxNameChars)
            throw CWriterError("a table-of-contents name over " + std::to_string(tocformat::kMaxNameChars) + " characters");
    // Finish runs only once, so a second Write writes the files again from the finished spools.
    if (!m_bFinished) {
        try {
            Finish();
        } catch (const CWriterError& error) {
            // The stored fault makes any later Write raise the same message through CheckFault.
            m_fault = DescribeFault(error);
            throw CWriterError(m_fault);
        }
    }
    WriteStoreTable(folder);
    PlaceSpoolFile(m_content.Path(), folder);
    for (int scope = 0; scope < 3; ++scope) {
        const CPostingWriter& postings = *m_postings[size_t(scope)];
        postings.WriteHeader(folder / (IndexPrefix(scope) + indexformat::kHeaderExtension));
        PlaceSpoolFile(postings.PostingPath(), folder);
    }
    WriteVariantTable(folder);
    WriteTableOfContents(folder);
    // Pair indexes are written last because they read the header and posting files already placed
    // in folder.
    if (m_options.pairIndex) WritePairIndexes(folder);
}

void CCollectionWriter::Finish() {
    // The content spool is closed before PlaceSpoolFile copies it or leaves it in place.
    m_content.Close();
    // Group members are turned into character numbers once and shared by all three scopes.
    const auto members = GroupMemberNumbers();
    if (m_options.threads > 1)
        FinishPostings(members);
    else
        for (auto& postings : m_postings) postings->Finish(members, m_options.scatterBlocks);
    m_bFinished = true;
}

// The scopes' lists are closed side by side.
void CCollectionWriter::FinishPostings(const std::vector<std::vector<int32_t>>& members) {
    ForEachScope(true, [&](int scope) { m_postings[size_t(scope)]->Finish(members, m_options.scatterBlocks); });
}

// The distinct character numbers of each group's members; members without a
// number have no list to contribute.
std::vector<std::vector<int32_t>> CCollectionWriter::GroupMemberNumbers() const {
    std::vector<std::vector<int32_t>> numbers(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (uint32_t member : m_groups[g]) {
            const int32_t number = CCodeConverter::ToCharNumber(char32_t(member));
            // A number already listed for the group is not added twice.
            if (number >= 0 && std::find(numbers[g].begin(), numbers[g].end(), number) == numbers[g].end())
                numbers[g].push_back(number);
        }
    return numbers;
}

// Spool files already in folder stay; any other is copied there.
void CCollectionWriter::PlaceSpoolFile(const std::filesystem::path& spoolPath,
                                       const std::filesystem::path& folder) const {
    const std::filesystem::path target = folder / spoolPath.filename();
    std::error_code error;
    // When the target does not exist yet, equivalent reports false with an error. copy_file then
    // clears or resets that same error_code, so only a copy failure throws.
    if (std::filesystem::equivalent(spoolPath, target, error)) return;
    std::filesystem::copy_file(spoolPath, target, std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw CWriterError("cannot write " + target.string() + ": " + error.message());
}

void CCollectionWriter::WriteStoreTable(const std::filesystem::path& folder) const {
    size_t longest = 0;
    for (const PageRecord& record : m_records) longest = std::max(longest, record.name.size());
    // The default width leaves at least one NUL after the longest name: a longest name of 18 bytes
    // gives width 19.
    const size_t width = m_options.nameWidth > 0 ? size_t(m_options.nameWidth) : longest + 1;
    // This also rejects a nameWidth option that is too small for a name actually added.
    if (width > size_t(storeformat::kMaxNameWidth) || longest >= width)
        throw CWriterError("a record name over the name width");

    std::string table;
    table.reserve(storeformat::kRecordsOffset + m_records.size() * (width + storeformat::kRecordTailBytes));
    storeformat::AppendHeader({m_options.headerWord, int32_t(width), m_options.headerText}, table);
    for (const PageRecord& record : m_records) {
        table += record.name;
        // Each name is padded with NULs to the fixed width, giving every record width +
        // kRecordTailBytes bytes.
        table.append(width - record.name.size(), '\0');
        littleendian::AppendUint32(record.endOffset, table);
        littleendian::AppendUint32(record.length, table);
    }
    WriteFile(folder / (std::string(storeformat::kBaseName) + storeformat::kTableExtension), table);
}

void CCollectionWriter::WriteVariantTable(const std::filesystem::path& folder) const {
    std::string text;
    for (const auto& group : m_groups) variantformat::AppendLine(group, text);
    WriteFile(folder / variantformat::kFileName, text);
}

void CCollectionWriter::WriteTableOfContents(const std::filesystem::path& folder) const {
    std::string records;
    records.reserve(m_toc.size() * tocformat::kRecordBytes);
    for (const TocRecord& record : m_toc) tocformat::AppendRecord(record, records);
    WriteFile(folder / tocformat::kFileName, records);
}

// From the index files just written; with threads, the three scopes side by side.
void CCollectionWriter::WritePairIndexes(const std::filesystem::path& folder) const {
    // With no pairMinPages option, a list needs one page in kPairPageShare: 1000 pages gives 7,
    // and fewer than 128 pages gives the floor of 1.
    const uint32_t minPages = m_options.pairMinPages > 0
                                  ? m_options.pairMinPages
                                  : std::max<uint32_t>(1, uint32_t(m_records.size() / kPairPageShare));
    CPairIndexWriter::Options options;
    options.minPages = minPages;
    options.selectivity = m_options.pairSelectivity;
    options.windowPages = m_options.pairWindowPages;
    options.rangeBytes = m_options.pairRangeBytes;
    // The pair-index scopes run in parallel only when threads > 1, and their faults are raised in
    // scope order as well.
    ForEachScope(m_options.threads > 1, [&](int scope) {
        const std::string prefix = IndexPrefix(scope);
        CPairIndexWriter::Write(folder / (prefix + indexformat::kHeaderExtension),
                                folder / (prefix + indexformat::kPostingExtension),
                                folder / (prefix + pairformat::kExtension),
                                folder / (prefix + pairformat::kSpacedExtension), options);
    });
}

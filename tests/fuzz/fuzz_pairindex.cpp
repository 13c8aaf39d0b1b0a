// CIndex::Open and searches on a collection whose full-text pair index comes
// from the input. The input is sealed first, so that the reader goes past its
// checks: the stamp and the table checksum are made to match, and so is the
// checksum of every list the tables name. A pair index that passes them is
// trusted as the posting lists are (its lists stand in for their characters'),
// so what a search finds with it may differ; whatever the input, the searches
// end, and their result lists are well formed, within the collection. The pair
// index the collection was written with finds exactly what the lists alone find.
#include <map>
#include <string>
#include <vector>

#include "docstore/storeformat.h"
#include "fuzzcheck.h"
#include "index/index.h"
#include "index/indexfiles.h"
#include "index/indexformat.h"
#include "index/pairformat.h"
#include "pairfuzzcollection.h"
#include "scratchfolder.h"

namespace {

const char* const kPairFile = "Index-idx.pair";

struct Query {
    const char16_t* text;
    bool all;  // all words; else one phrase
    bool variants;
};
const Query kQueries[] = {
    {u"天地", false, false},   {u"地天人", false, false}, {u"天天地", false, false}, {u"天?地", false, false},
    {u"天地*人山", false, false}, {u"兲地", false, true}, {u"天地人 山", true, false}, {u"地人 天", true, true},
};

using Results = std::map<uint32_t, uint32_t>;  // page -> count

Results Search(CIndex& index, const Query& query) {
    std::u16string text = query.text;
    if (query.all)
        index.SearchAll(text, query.variants);
    else
        index.SearchPhrase(text, CIndex::kReplace, query.variants);
    CheckResultLists(index);
    Results results;
    for (int i = 0; i < index.GetResultPageCount(); ++i)
        results[index.GetResultPages()[size_t(i)]] = index.GetResultCounts()[size_t(i)];
    return results;
}

// The collection without its pair index (its searches checked to find with it
// what they find without), and the lists' checksums that sealing writes in.
class CPairFixture {
public:
    CPairFixture() {
        WritePairFuzzCollection(m_folder.Path());
        std::vector<Results> withPairs;
        {
            CIndex index;
            FUZZ_CHECK(index.Open(m_folder.Path(), storeformat::kBaseName, 0));
            FUZZ_CHECK(index.HasPairIndex());
            for (const Query& query : kQueries) withPairs.push_back(Search(index, query));
        }
        std::filesystem::remove(m_folder.Path() / kPairFile);
        CIndex index;
        FUZZ_CHECK(index.Open(m_folder.Path(), storeformat::kBaseName, 0));
        std::vector<Results> alone;
        for (const Query& query : kQueries) alone.push_back(Search(index, query));
        FUZZ_CHECK(withPairs == alone);
        ReadStamp();
    }

    const std::filesystem::path& Folder() const { return m_folder.Path(); }
    void Install(const std::string& bytes) const { m_folder.Write(kPairFile, bytes); }

    // The input with its stamp, checksums and the lists' checksums set right.
    std::string Seal(const uint8_t* data, size_t size) const {
        std::string bytes(reinterpret_cast<const char*>(data), size);
        if (bytes.size() < pairformat::kPreambleBytes) return bytes;
        const auto at = [&bytes](size_t offset) { return reinterpret_cast<const unsigned char*>(bytes.data()) + offset; };
        pairformat::Preamble preamble = pairformat::DecodePreamble(at(0));
        preamble.stamp = m_stamp;
        const uint64_t tableEnd = pairformat::kPreambleBytes + uint64_t(preamble.numberCount) * pairformat::kNumberEntryBytes +
                                  uint64_t(preamble.pairCount) * pairformat::kPairEntryBytes;
        if (tableEnd > bytes.size()) {
            Replace(bytes, 0, [&](std::string& out) { pairformat::AppendPreamble(preamble, out); });
            return bytes;
        }
        for (uint32_t i = 0; i < preamble.numberCount; ++i) {
            const size_t offset = pairformat::kPreambleBytes + size_t(i) * pairformat::kNumberEntryBytes;
            pairformat::NumberEntry entry = pairformat::DecodeNumberEntry(at(offset));
            const auto found = m_listChecksums.find(entry.number);
            if (found == m_listChecksums.end()) continue;
            entry.listChecksum = found->second;
            Replace(bytes, offset, [&](std::string& out) { pairformat::AppendNumberEntry(entry, out); });
        }
        const size_t dataStart = size_t(tableEnd);
        for (uint32_t i = 0; i < preamble.pairCount; ++i) {
            const size_t offset = pairformat::kPreambleBytes + size_t(preamble.numberCount) * pairformat::kNumberEntryBytes +
                                  size_t(i) * pairformat::kPairEntryBytes;
            pairformat::PairEntry entry = pairformat::DecodePairEntry(at(offset));
            if (entry.offset > bytes.size() - dataStart || entry.bytes > bytes.size() - dataStart - entry.offset) continue;
            entry.checksum = pairformat::Checksum(bytes.data() + dataStart + entry.offset, entry.bytes);
            Replace(bytes, offset, [&](std::string& out) { pairformat::AppendPairEntry(entry, out); });
        }
        Replace(bytes, 0, [&](std::string& out) { pairformat::AppendPreamble(preamble, out); });
        preamble.tableChecksum =
            pairformat::TableChecksum(at(0), at(pairformat::kPreambleBytes), dataStart - pairformat::kPreambleBytes);
        Replace(bytes, 0, [&](std::string& out) { pairformat::AppendPreamble(preamble, out); });
        return bytes;
    }

private:
    // Overwrites the bytes at offset with what encode appends.
    template <typename Encode>
    static void Replace(std::string& bytes, size_t offset, Encode encode) {
        std::string encoded;
        encode(encoded);
        bytes.replace(offset, encoded.size(), encoded);
    }

    void ReadStamp() {
        const std::filesystem::path header = m_folder.Path() / "Index-idx.h";
        CIndexFiles files;
        files.Open(header, m_folder.Path() / "Index-idx.m");
        const auto stamp = pairformat::StampOf(header, files.Postings().size);
        FUZZ_CHECK(stamp.has_value());
        m_stamp = *stamp;
        for (int32_t n = 0; n < indexformat::kCharTableSize; ++n) {
            const int32_t block = files.FirstBlocks()[size_t(n)];
            if (block < 0) continue;
            if (const auto checksum = pairformat::ListChecksum(files.Postings(), uint32_t(block)))
                m_listChecksums[n] = *checksum;
        }
    }

    CScratchFolder m_folder;
    pairformat::Stamp m_stamp{};
    std::map<int32_t, uint64_t> m_listChecksums;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPairFixture fixture;
    fixture.Install(fixture.Seal(data, size));
    CIndex index;
    FUZZ_CHECK(index.Open(fixture.Folder(), storeformat::kBaseName, 0));
    for (const Query& query : kQueries) Search(index, query);  // checks the result lists
    return 0;
}

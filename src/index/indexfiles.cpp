/*
 * Reads a scope's header tables into memory and maps its posting file, then builds the view the
 * posting lists walk from both. Open starts with Close and throws CDataFileError on any read
 * failure, leaving the rest to the caller's cleanup. TablesFitPostings checks the loaded tables
 * against the posting size.
 */
#include "index/indexfiles.h"

#include <bit>

#include "base/datafileerror.h"
#include "base/readonlyfile.h"
#include "index/indexformat.h"

void CIndexFiles::Open(const std::filesystem::path& headerPath, const std::filesystem::path& postingPath) {
    Close();
    CReadOnlyFile header;
    if (!header.Open(headerPath)) throw CDataFileError("header file");
    const uint64_t size = header.Size();
    if (size < indexformat::kChainOffset) throw CDataFileError("header file too short");
    // The chain has one 4-byte entry per block, taken from the bytes past kChainOffset; a header
    // of 1400010 bytes gives 2 entries, and the 2 spare bytes are ignored.
    const uint64_t chainCount = (size - indexformat::kChainOffset) / 4;
    // The chain length must fit the uint32 count that m_Postings carries.
    if (chainCount > 0xFFFFFFFFull) throw CDataFileError("header file too long");
    m_FirstBlock.resize(indexformat::kCharTableSize);
    m_LastPage.resize(indexformat::kCharTableSize);
    m_BlockChain.resize(size_t(chainCount));
    header.ReadExactly(indexformat::kFirstBlockOffset, m_FirstBlock.data(), indexformat::kFirstBlockBytes);
    header.ReadExactly(indexformat::kLastPageOffset, m_LastPage.data(), indexformat::kLastPageBytes);
    header.ReadExactly(indexformat::kChainOffset, m_BlockChain.data(), m_BlockChain.size() * 4);
    static_assert(std::endian::native == std::endian::little, "the tables are read as stored");
    if (!m_PostingFile.Open(postingPath)) throw CDataFileError("posting file");
    m_Postings = {m_PostingFile.Data(), m_PostingFile.Size(), m_BlockChain.data(), uint32_t(m_BlockChain.size())};
}

void CIndexFiles::Close() {
    m_FirstBlock = {};
    m_LastPage = {};
    m_BlockChain = {};
    m_Postings = {};
    m_PostingFile.Close();
}

bool CIndexFiles::TablesFitPostings() const {
    // A partial block fails: 8192 bytes are 2 blocks, 8000 bytes fail.
    if (m_Postings.size % indexformat::kBlockSize != 0) return false;
    const uint64_t blocks = uint64_t(m_Postings.size) / indexformat::kBlockSize;
    if (m_BlockChain.size() > blocks) return false;
    for (const int32_t first : m_FirstBlock)
        if (first != -1 && (first < 0 || uint64_t(first) >= blocks)) return false;
    for (const uint32_t next : m_BlockChain)
        if (next != indexformat::kNoBlock && next >= blocks) return false;
    return true;
}

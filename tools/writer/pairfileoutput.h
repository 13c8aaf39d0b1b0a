// CPairFileOutput: one file in the pair index layout (index/pairformat.h)
// whose pairs and numbers are known before their lists: the lists are written
// in place as they come, each table entry beside them in the table's place,
// through two buffers, and Finish writes the preamble and number table last.
// Memory holds the buffers and the list being added.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "index/pairformat.h"

class CPairFileOutput {
public:
    // Creates path for numbers (ascending) and pairCount pairs; magic
    // says which kind of pair index it is. Raises CWriterError when it cannot.
    CPairFileOutput(const std::filesystem::path& path, const char (&magic)[8],
                    std::vector<pairformat::NumberEntry> numbers, uint32_t pairCount);
    ~CPairFileOutput();
    CPairFileOutput(const CPairFileOutput&) = delete;
    CPairFileOutput& operator=(const CPairFileOutput&) = delete;

    // Adds the next pair, in ascending order, with its list; the entry's
    // offset, bytes and checksum are taken from where and what the list is.
    void Add(pairformat::PairEntry entry, std::string_view list);

    // Writes the preamble with stamp and the number table once every pair is
    // in, and closes the file. Returns the table checksum.
    uint64_t Finish(const pairformat::Stamp& stamp);

private:
    // Bytes bound for one place of the file, written when enough have gathered.
    struct Stream {
        uint64_t offset;
        std::string buffer;
    };
    void Append(Stream& stream, std::string_view bytes);
    void Flush(Stream& stream);
    void WriteAt(uint64_t offset, std::string_view bytes);
    void ReadAt(uint64_t offset, char* bytes, size_t count);
    [[noreturn]] void Fail(const char* action) const;

    std::filesystem::path m_path;
    char m_magic[8];
    int m_fd = -1;
    std::vector<pairformat::NumberEntry> m_numbers;
    uint32_t m_pairCount;
    uint32_t m_added = 0;
    uint64_t m_tableStart;
    uint64_t m_dataStart;
    uint64_t m_dataBytes = 0;
    Stream m_table;
    Stream m_data;
    std::string m_encoded;  // scratch: one pair entry
};

// CPairIndexWriter: writes a scope's pair index and spaced pair index
// (index/pairformat.h) from its finished index files: for two list numbers
// whose lists both reach minPages pages, the positions where the first stands
// just before the second, and those where it stands a few positions before it
// with nothing between that is not punctuation. The pairs are found a window
// of pages at a time and spooled to disk (CPairCollector, CPairSpool), so that
// memory holds a window and a range of the spool, not the lists.
#pragma once

#include <cstdint>
#include <filesystem>

class CPairIndexWriter {
public:
    // A pair is kept when it is on at most one page in kSelectivity of the
    // pages of the rarer of its two numbers: a commoner pair narrows the walk
    // too little to be worth its bytes.
    static constexpr uint32_t kSelectivity = 8;
    // Position bytes of the lists read per window, and of the left lists per
    // spooled range: a window's pairs and a range read back stay within a few
    // times these.
    static constexpr uint64_t kWindowBytes = uint64_t(1) << 20;
    static constexpr uint64_t kRangeBytes = uint64_t(4) << 20;

    struct Options {
        uint32_t minPages = 1;
        uint32_t selectivity = kSelectivity;
        // Pages read at a time; 0: as many as hold about kWindowBytes of the lists.
        uint32_t windowPages = 0;
        uint64_t rangeBytes = kRangeBytes;
    };

    // Reads the scope's header and posting files and writes pairPath with the
    // pairs that selectivity keeps, and, unless spacedPath is empty, the
    // spaced pair index there. The spool goes to a folder beside pairPath,
    // removed at the end. Raises CWriterError when the files cannot be read
    // back or written.
    static void Write(const std::filesystem::path& headerPath, const std::filesystem::path& postingPath,
                      const std::filesystem::path& pairPath, const std::filesystem::path& spacedPath,
                      const Options& options);
};

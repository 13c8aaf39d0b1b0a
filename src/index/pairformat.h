// Layout of a scope's optional pair indexes, written beside its "-idx.h" and
// "-idx.m" by the collection writer and read by CPairIndex. For pairs of list
// numbers whose lists are both long, the pair index ("-idx.pair") holds the
// pair's own list: the positions p where the first number's list holds p and
// the second's p + 1. The spaced pair index ("-idx.spaced"), written with it,
// holds in the same layout the positions p where the first number's list holds
// p and the second's a position two to punctuation::kMaxRun + 1 further on,
// with no long list of a character that is not punctuation between them: the
// places a search that ignores punctuation must look at besides the pair's.
// A scope without the files, or with files that do not match its index files
// (and, for the spaced one, its pair index), is searched over the character
// lists alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "index/postingcursor.h"

namespace pairformat {

inline constexpr const char* kExtension = "-idx.pair";
inline constexpr const char* kSpacedExtension = "-idx.spaced";

// All little-endian:
//   offset        bytes      content
//   0             8          kMagic
//   8             8          size of the header file ("-idx.h")
//   16            8          size of the posting file ("-idx.m")
//   24            8          checksum of the whole header file
//   32            4          count of numbers M
//   36            4          count of pairs N
//   40            8          checksum of bytes 0 .. 39 and of both tables
//   48            16 per     number table, ascending by number, every number
//                 number     a pair is made of:
//                              +0  int32   list number
//                              +4  uint32  0
//                              +8  uint64  checksum of its list (ListChecksum)
//   48 + 16 M     40 per     pair table, ascending by (first, second):
//                 pair         +0  int32   first list number
//                              +4  int32   second list number
//                              +8  uint64  offset of the pair's list in the data
//                              +16 uint32  bytes of the list
//                              +20 uint32  page of its last entry
//                              +24 uint32  its page entries
//                              +28 uint32  flags: 0 in the pair index (PairFlags)
//                              +32 uint64  checksum of the list's bytes
//   after them    the rest   data: the pairs' lists one after the other, each
//                            in the posting-list entry format (indexformat.h).
//                            A list is read as if the data were posting blocks
//                            of indexformat::kBlockSize chained in file order.
inline constexpr char kMagic[8] = {'Q', 'R', 'L', 'P', 'A', 'I', 'R', '1'};
inline constexpr char kSpacedMagic[8] = {'Q', 'R', 'L', 'S', 'P', 'A', 'C', '1'};
inline constexpr size_t kHeaderFileSizeOffset = 8;
inline constexpr size_t kPostingFileSizeOffset = 16;
inline constexpr size_t kHeaderChecksumOffset = 24;
inline constexpr size_t kNumberCountOffset = 32;
inline constexpr size_t kPairCountOffset = 36;
inline constexpr size_t kTableChecksumOffset = 40;
inline constexpr size_t kPreambleBytes = 48;
inline constexpr size_t kNumberEntryBytes = 16;
inline constexpr size_t kPairEntryBytes = 40;

// What a pair index is stamped with: its scope's header file, by size and
// checksum of all its bytes, and the size of its posting file.
struct Stamp {
    uint64_t headerSize;
    uint64_t postingSize;
    uint64_t headerChecksum;
    bool operator==(const Stamp&) const = default;
};

// The preamble after the magic.
struct Preamble {
    Stamp stamp{};
    uint32_t numberCount = 0;
    uint32_t pairCount = 0;
    uint64_t tableChecksum = 0;
};

// An entry of the number table.
struct NumberEntry {
    int32_t number = 0;
    uint64_t listChecksum = 0;
};

// The flags of a spaced pair index's entry. A pair the spaced index does not
// name has no spaced list: its places are those of its pair list, or none when
// the pair index does not hold it either. A named pair's places are its pair
// list's and its spaced list's, except:
enum PairFlags : uint32_t {
    // The pair never stands side by side: its places are its spaced list's alone.
    kSpacedAlone = 1,
    // Its spaced list could not be written (0 bytes): its places are not known.
    kSpacedUnknown = 2,
    // Its list side by side is on too many pages for the pair index, which
    // does not hold it: its places side by side are not known, its spaced
    // places are its spaced list's.
    kSideUnknown = 4,
};

// An entry of the pair table.
struct PairEntry {
    int32_t first = 0;
    int32_t second = 0;
    uint64_t offset = 0;  // of the pair's list in the data
    uint32_t bytes = 0;
    uint32_t lastPage = 0;
    uint32_t pages = 0;
    uint32_t flags = 0;     // PairFlags, in the spaced pair index
    uint64_t checksum = 0;  // of the list's bytes
};

// The preamble at p (kPreambleBytes bytes; the magic is not looked at), and
// the preamble with the magic appended to out.
Preamble DecodePreamble(const unsigned char* p);
void AppendPreamble(const Preamble& preamble, std::string& out);

// The number entry at p (kNumberEntryBytes bytes), and one appended to out.
NumberEntry DecodeNumberEntry(const unsigned char* p);
void AppendNumberEntry(const NumberEntry& entry, std::string& out);

// The pair entry at p (kPairEntryBytes bytes), and one appended to out.
PairEntry DecodePairEntry(const unsigned char* p);
void AppendPairEntry(const PairEntry& entry, std::string& out);

// The checksum the preamble carries: of its bytes 0 .. 39 and then of both
// tables (tableBytes at tables).
uint64_t TableChecksum(const unsigned char* preamble, const unsigned char* tables, size_t tableBytes);

// A checksum of bytes (XXH3, 64 bits), seeded so that a checksum of one part
// of a file can be continued over the next.
uint64_t Checksum(const void* bytes, size_t count, uint64_t seed = 0);

// TableChecksum taken over tables that arrive a part at a time: the same
// value as TableChecksum over all the parts one after the other.
class CTableChecksum {
public:
    // preamble: its bytes 0 .. 39.
    explicit CTableChecksum(const unsigned char* preamble);
    ~CTableChecksum();
    CTableChecksum(const CTableChecksum&) = delete;
    CTableChecksum& operator=(const CTableChecksum&) = delete;
    void Update(const void* bytes, size_t count);
    uint64_t Value() const;

private:
    void* m_state;  // the hash's running state
};

// The checksum of the list in firstBlock: of its blocks' bytes in chain
// order, up to the block whose chain entry is indexformat::kNoBlock; none when
// the chain leaves the file or its table, or hops more often than the file has blocks.
std::optional<uint64_t> ListChecksum(const CPostingCursor::Source& source, uint32_t firstBlock);

// The stamp of the scope whose header file is headerPath and whose posting
// file has postingSize bytes; none when the header file cannot be read.
std::optional<Stamp> StampOf(const std::filesystem::path& headerPath, uint64_t postingSize);

// The stamp of a spaced pair index: its scope's, with the header checksum
// continued over the table checksum of the pair index written with it.
Stamp SpacedStamp(const Stamp& scope, uint64_t pairTableChecksum);

}  // namespace pairformat

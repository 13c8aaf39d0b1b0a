/*
 * Writes one pair index file whose layout is fixed up front: a preamble, a number table, a pair
 * table sized for pairCount entries, then the lists. Add places each pair's table entry and list
 * at their final offsets through two buffered streams, so it must be called exactly pairCount
 * times, in pair order. Finish flushes both streams and reads the pair table back to checksum it
 * after the preamble and numbers. It then writes the preamble and number table at offset 0 and
 * closes the file.
 */
#include "writer/pairfileoutput.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "writer/writererror.h"

namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;

}  // namespace

CPairFileOutput::CPairFileOutput(const std::filesystem::path& path, const char (&magic)[8],
                                 std::vector<pairformat::NumberEntry> numbers, uint32_t pairCount)
    : m_path(path), m_numbers(std::move(numbers)), m_pairCount(pairCount) {
    std::memcpy(m_magic, magic, sizeof m_magic);
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) Fail("create");
    // For example, with 3 numbers the pair table begins at kPreambleBytes + 3 * kNumberEntryBytes,
    // and the list data begins pairCount pair entries after that.
    m_tableStart = pairformat::kPreambleBytes + uint64_t(m_numbers.size()) * pairformat::kNumberEntryBytes;
    m_dataStart = m_tableStart + uint64_t(pairCount) * pairformat::kPairEntryBytes;
    m_table.offset = m_tableStart;
    m_data.offset = m_dataStart;
}

CPairFileOutput::~CPairFileOutput() {
    if (m_fd >= 0) ::close(m_fd);
}

void CPairFileOutput::Add(pairformat::PairEntry entry, std::string_view list) {
    if (m_added == m_pairCount) throw CWriterError("more pairs than " + m_path.string() + " was laid out for");
    if (list.size() > UINT32_MAX) throw CWriterError("a pair's list beyond 4 GiB");
    // The offset counts from the start of the list data, not from the file: the first list gets 0,
    // and a second list after a 100-byte first one gets 100.
    entry.offset = m_dataBytes;
    entry.bytes = uint32_t(list.size());
    entry.checksum = pairformat::Checksum(list.data(), list.size());
    m_encoded.clear();
    pairformat::AppendPairEntry(entry, m_encoded);
    Append(m_table, m_encoded);
    Append(m_data, list);
    m_dataBytes += list.size();
    ++m_added;
}

uint64_t CPairFileOutput::Finish(const pairformat::Stamp& stamp) {
    if (m_added != m_pairCount) throw CWriterError("fewer pairs than " + m_path.string() + " was laid out for");
    Flush(m_table);
    Flush(m_data);
    std::string head;
    // The table checksum is 0 here because the checksum itself needs these preamble bytes; the
    // preamble is encoded again once the value is known.
    pairformat::Preamble fields{stamp, uint32_t(m_numbers.size()), m_pairCount, 0};
    pairformat::AppendPreamble(fields, head);
    // The encoded preamble's first 8 bytes are replaced by this file's magic.
    std::memcpy(head.data(), m_magic, sizeof m_magic);
    std::string numbers;
    for (const pairformat::NumberEntry& entry : m_numbers) pairformat::AppendNumberEntry(entry, numbers);
    // The tables' checksum, over the pair table read back a part at a time.
    pairformat::CTableChecksum checksum(reinterpret_cast<const unsigned char*>(head.data()));
    checksum.Update(numbers.data(), numbers.size());
    std::string part(kBufferBytes, '\0');
    // The pair table is read back in parts of at most kBufferBytes, so memory stays bounded
    // however many pairs there are.
    for (uint64_t at = m_tableStart; at < m_dataStart;) {
        const size_t count = size_t(std::min<uint64_t>(part.size(), m_dataStart - at));
        ReadAt(at, part.data(), count);
        checksum.Update(part.data(), count);
        at += count;
    }
    fields.tableChecksum = checksum.Value();
    head.clear();
    pairformat::AppendPreamble(fields, head);
    std::memcpy(head.data(), m_magic, sizeof m_magic);
    WriteAt(0, head + numbers);
    const int fd = m_fd;
    // m_fd is cleared before close, so the destructor never closes the descriptor a second time,
    // even when close fails and Fail throws.
    m_fd = -1;
    if (::close(fd) != 0) Fail("write");
    return fields.tableChecksum;
}

void CPairFileOutput::Append(Stream& stream, std::string_view bytes) {
    // A buffer that would pass kBufferBytes is written out first. A chunk of kBufferBytes or more
    // then goes straight to the file, so the buffer never grows past the limit.
    if (stream.buffer.size() + bytes.size() > kBufferBytes) Flush(stream);
    if (bytes.size() >= kBufferBytes) {
        WriteAt(stream.offset, bytes);
        stream.offset += bytes.size();
        return;
    }
    stream.buffer.append(bytes);
}

void CPairFileOutput::Flush(Stream& stream) {
    WriteAt(stream.offset, stream.buffer);
    stream.offset += stream.buffer.size();
    stream.buffer.clear();
}

void CPairFileOutput::WriteAt(uint64_t offset, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        // An interrupted call is retried. A zero-byte write or any other error raises CWriterError
        // with errno's text.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) Fail("write");
        done += size_t(written);
    }
}

void CPairFileOutput::ReadAt(uint64_t offset, char* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        const ssize_t read = ::pread(m_fd, bytes + done, count - done, off_t(offset + done));
        if (read < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the file ended before count bytes, and it fails just as an error
        // would.
        if (read <= 0) Fail("read back");
        done += size_t(read);
    }
}

void CPairFileOutput::Fail(const char* action) const {
    throw CWriterError(std::string("cannot ") + action + " " + m_path.string() + ": " + std::strerror(errno));
}

/*
 * Guards stream reads with a byte budget: each read is charged through Take before the stream is
 * touched, and once a charge is refused, later reads return 0 or false without moving the stream.
 */
#include "platform/BoundedReader.h"

#include <cstdint>

#include "platform/DataStream.h"

BoundedReader::BoundedReader(DataStream& in, int available)
    : m_in(in), m_left(available < 0 ? 0 : available), m_ok(true) {}

bool BoundedReader::Take(int count) {
    if (!m_ok || count < 0 || count > m_left) {
        m_ok = false;
        return false;
    }
    m_left -= count;
    return true;
}

int BoundedReader::U8() { return Take(1) ? m_in.ReadUnsignedByte() : 0; }
int BoundedReader::U16() { return Take(2) ? m_in.ReadUnsignedShort() : 0; }
int BoundedReader::S16() { return Take(2) ? m_in.ReadShort() : 0; }
int BoundedReader::S32() { return Take(4) ? m_in.ReadInt() : 0; }

bool BoundedReader::Bytes(void* dst, int count) {
    if (!Take(count)) {
        return false;
    }
    // The budget is already charged here, so a stream that delivers fewer bytes than promised
    // marks the reader as failed.
    if (count > 0 && m_in.Read(dst, count) != count) {
        m_ok = false;
        return false;
    }
    return true;
}

bool BoundedReader::Skip(int count) {
    if (!Take(count)) {
        return false;
    }
    m_in.Skip(count);
    return true;
}

bool BoundedReader::Fits(int count, int recordSize) const {
    if (!m_ok || count < 0 || recordSize < 0) {
        return false;
    }
    // The product needs 64 bits: 70000 records of 70000 bytes make 4900000000, more than an int
    // holds.
    return (int64_t)count * (int64_t)recordSize <= (int64_t)m_left;
}

BoundedReader::Mark BoundedReader::GetMark() const {
    Mark m;
    m.position = m_in.Tell();
    m.left = m_left;
    return m;
}

// Position and budget go back together; the failure flag is left as it is.
void BoundedReader::Rewind(Mark const& mark) {
    m_in.Seek(mark.position, 0);
    m_left = mark.left;
}

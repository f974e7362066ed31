/*
 * Converts integers, floats and strings to and from a chosen byte order, and passes raw reads,
 * writes and seeks to the inner stream, which holds the only position. Whether multi-byte values
 * are swapped is decided once, in the constructor; single bytes need no swap. A string is stored
 * as a 16-bit length and its bytes, without a terminator.
 */
#include "platform/DataStream.h"

#include <cstdint>
#include <cstring>

#include "platform/System.h"

// Swaps only when the data's order differs from the machine's: where IsBigEndian is false,
// little-endian data gives false and big-endian data gives true.
DataStream::DataStream(Stream& inner, Endian order)
    : m_inner(inner), m_swap((order == BIG_ENDIAN_ORDER) != System::IsBigEndian()) {
}

int DataStream::ReadUnsignedByte() {
    return m_inner.Read() & 0xFF;
}

int DataStream::ReadByte() {
    return static_cast<signed char>(m_inner.Read() & 0xFF);
}

bool DataStream::ReadBoolean() {
    return (m_inner.Read() & 0xFF) != 0;
}

int DataStream::ReadUnsignedShort() {
    uint16_t value = 0;
    m_inner.Read(&value, 2);
    if (m_swap) {
        value = static_cast<uint16_t>(SwapShort(static_cast<short>(value)));
    }
    return value;
}

int DataStream::ReadShort() {
    // Narrowing to 16 bits brings the sign back: 65535 becomes -1.
    return static_cast<int16_t>(static_cast<uint16_t>(ReadUnsignedShort()));
}

int DataStream::ReadInt() {
    int value = 0;
    m_inner.Read(&value, 4);
    return m_swap ? SwapInt(value) : value;
}

float DataStream::ReadFloat() {
    float value = 0.0f;
    m_inner.Read(&value, 4);
    return m_swap ? SwapFloat(value) : value;
}

char* DataStream::ReadUTF(char* buffer, int size) {
    int length = ReadShort();
    if (length < 0) {
        length = 0;
    }
    // One byte is held back for the terminator. With size 4 and a stored length of 10, 3 bytes are
    // kept, the zero goes to index 3 and the other 7 are skipped.
    int keep = size > 0 ? size - 1 : 0;
    if (keep > length) {
        keep = length;
    }
    int got = keep > 0 ? m_inner.Read(buffer, keep) : 0;
    if (got < 0) {
        got = 0;
    }
    if (size > 0) {
        buffer[got] = 0;
    }
    if (length > got) {
        Skip(length - got);
    }
    return buffer;
}

void DataStream::WriteByte(int value) {
    m_inner.Write(static_cast<char>(value & 0xFF));
}

void DataStream::WriteBoolean(bool value) {
    m_inner.Write(static_cast<char>(value ? 1 : 0));
}

void DataStream::WriteShort(int value) {
    uint16_t v = static_cast<uint16_t>(value & 0xFFFF);
    if (m_swap) {
        v = static_cast<uint16_t>(SwapShort(static_cast<short>(v)));
    }
    m_inner.Write(&v, 2);
}

void DataStream::WriteInt(int value) {
    int v = m_swap ? SwapInt(value) : value;
    m_inner.Write(&v, 4);
}

bool DataStream::WriteUTF(char const* text) {
    size_t length = text ? strlen(text) : 0;
    // ReadUTF takes the length as signed, so 32767 is the largest that reads back as positive.
    if (length > 32767) {
        return false;
    }
    WriteShort(static_cast<int>(length));
    if (length > 0) {
        m_inner.Write(text, static_cast<int>(length));
    }
    return true;
}

short DataStream::SwapShort(short value) {
    uint16_t v = static_cast<uint16_t>(value);
    return static_cast<short>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

int DataStream::SwapInt(int value) {
    uint32_t v = static_cast<uint32_t>(value);
    // Unsigned shifts bring in zeros, not copies of the sign bit: 0x11223344 becomes 0x44332211.
    v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return static_cast<int>(v);
}

float DataStream::SwapFloat(float value) {
    uint32_t bits;
    // Copies the bit pattern; a cast would convert the number instead.
    memcpy(&bits, &value, 4);
    int swapped = SwapInt(static_cast<int>(bits));
    float out;
    memcpy(&out, &swapped, 4);
    return out;
}

/*
 * Stores one message in a growing byte buffer and converts typed fields to and from their wire
 * form. A single m_position serves as write position while building and as read position after
 * setMessageBody, so a packet is either built or read at a given time. Building starts at offset
 * 2, leaving room for the length that packMessage writes at the end. Adds reserve room through
 * WillBeFull before writing, and the gets that read data check Has against m_messageLen first, so
 * neither leaves its bounds.
 */
#include "Online/DataPacketLobby.h"

#include <cstring>
#include <new>

#include "Online/Porting.h"

// m_messageLen stays 0 until packMessage or setMessageBody sets it, so gets on a fresh packet
// fail. Data type 1 makes IsSendByTcp true. m_ip starts as a heap-allocated empty string so that
// delete[] fits it from the start.
DataPacketLobby::DataPacketLobby()
    : m_capacity(kInitialCapacity),
      m_buffer(new unsigned char[kInitialCapacity]()),
      m_position(2),
      m_messageLen(0),
      m_next(nullptr),
      m_dataType(1),
      m_ip(new char[1]()),
      m_port(0) {}

// m_next is not deleted: the link belongs to whoever manages the queue.
DataPacketLobby::~DataPacketLobby() {
    delete[] m_buffer;
    delete[] m_ip;
}

// ---- room

bool DataPacketLobby::AllocateMoreMomery(int needed) {
    // Doubles until the request fits: at 4096 bytes, a need of 4190 gives 8192. Only the bytes
    // before m_position are carried over, and on failure the old buffer and capacity stay as they
    // were.
    int capacity = m_capacity;
    while (capacity < needed) {
        capacity *= 2;
    }
    unsigned char* bigger = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)]();
    if (bigger == nullptr) {
        return false;
    }
    memcpy(bigger, m_buffer, static_cast<size_t>(m_position));
    delete[] m_buffer;
    m_buffer = bigger;
    m_capacity = capacity;
    return true;
}

bool DataPacketLobby::WillBeFull(int count) {
    // Comparing with the remaining space avoids overflowing a sum. At position 65530, 7 more bytes
    // fit and 8 are refused. Despite the true result meaning "no room", a false one may have
    // replaced m_buffer, so pointers into it must not be kept across the call.
    if (count < 0 || count > kMaxMessage - m_position) {
        return true;   // more than the length prefix can frame
    }
    if (m_position + count <= m_capacity) {
        return false;
    }
    return !AllocateMoreMomery(m_position + count);
}

// Does no bounds check, so callers reserve the bytes with WillBeFull first. The value 0x0102 in
// two bytes is written as 01 02.
void DataPacketLobby::PutBigEndian(uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        m_buffer[m_position++] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Callers test Has(bytes) beforehand; nothing here stops at the message end.
uint32_t DataPacketLobby::TakeBigEndian(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | m_buffer[m_position++];
    }
    return value;
}

// ---- adds

bool DataPacketLobby::addByte(unsigned char value) {
    if (WillBeFull(1)) return false;
    m_buffer[m_position++] = value;
    return true;
}

bool DataPacketLobby::addShort(short value) {
    if (WillBeFull(2)) return false;
    PutBigEndian(static_cast<uint16_t>(value), 2);
    return true;
}

bool DataPacketLobby::addInt(int value) {
    if (WillBeFull(4)) return false;
    PutBigEndian(static_cast<uint32_t>(value), 4);
    return true;
}

bool DataPacketLobby::addFloat(float value) {
    if (WillBeFull(4)) return false;
    // Copying the bits keeps the float's exact pattern. The low byte goes first, unlike the
    // integers: 1.0f is written as 00 00 80 3F.
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i) {
        m_buffer[m_position++] = static_cast<unsigned char>(bits >> (8 * i));
    }
    return true;
}

bool DataPacketLobby::addShortLenString(char const* text, short length) {
    // Prefix and text are reserved together, so a refusal never leaves a prefix without its text.
    if (text == nullptr || length <= 0 || WillBeFull(2 + length)) return false;
    PutBigEndian(static_cast<uint16_t>(length), 2);
    memcpy(m_buffer + m_position, text, static_cast<size_t>(length));
    m_position += length;
    return true;
}

// Writes the bytes with no length in front, so the reader needs another way to find their end.
bool DataPacketLobby::addQueryString(char const* text, short length) {
    if (text == nullptr || length <= 0 || WillBeFull(length)) return false;
    memcpy(m_buffer + m_position, text, static_cast<size_t>(length));
    m_position += length;
    return true;
}

// Null data or a negative length becomes an empty blob, which still writes two zero bytes;
// addShortLenString refuses the same input and writes nothing.
bool DataPacketLobby::addBlob(char* data, short length) {
    if (data == nullptr || length < 0) {
        length = 0;
    }
    if (WillBeFull(2 + length)) return false;
    PutBigEndian(static_cast<uint16_t>(length), 2);
    if (length > 0) {
        memcpy(m_buffer + m_position, data, static_cast<size_t>(length));
        m_position += length;
    }
    return true;
}

// Copies the other message's bytes; the caller keeps ownership of other. A packet under
// construction has to be packed first, because its length is 0 until then.
bool DataPacketLobby::addPacket(DataPacket* other) {
    if (other == nullptr) return false;
    int length = other->getMessageLen();
    if (length < 0 || length > 0xFFFF || WillBeFull(2 + length)) {
        SKN_DEBUG_OUT("addPacket failed : memory leak\n");
        return false;
    }
    PutBigEndian(static_cast<uint16_t>(length), 2);
    if (length > 0) {
        memcpy(m_buffer + m_position, other->getMessageBody(), static_cast<size_t>(length));
        m_position += length;
    }
    return true;
}

// ---- gets

bool DataPacketLobby::getByte(unsigned char& value) {
    // A failed read gives zero and leaves the position where it was.
    if (!Has(1)) {
        value = 0;
        return false;
    }
    value = m_buffer[m_position++];
    return true;
}

bool DataPacketLobby::getShort(short& value) {
    if (!Has(2)) {
        value = 0;
        return false;
    }
    value = static_cast<short>(static_cast<uint16_t>(TakeBigEndian(2)));
    return true;
}

bool DataPacketLobby::getInt(int& value) {
    if (!Has(4)) {
        value = 0;
        return false;
    }
    value = static_cast<int>(TakeBigEndian(4));
    return true;
}

bool DataPacketLobby::getFloat(float& value) {
    if (!Has(4)) {
        value = 0.0f;
        return false;
    }
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(m_buffer[m_position++]) << (8 * i);
    }
    memcpy(&value, &bits, sizeof(value));
    return true;
}

bool DataPacketLobby::getByteLenString(char*& text, unsigned char& length) {
    text = nullptr;
    length = 0;
    return false;
}

bool DataPacketLobby::getByteLenWideString(wchar_t*& text, unsigned char& length) {
    text = nullptr;
    length = 0;
    return false;
}

bool DataPacketLobby::getShortLenWideString(wchar_t*& text, unsigned char& length) {
    text = nullptr;
    length = 0;
    return false;
}

// On success the caller owns the new[] copy, which has a terminator added after its n bytes. An
// empty string answers false with a null text.
bool DataPacketLobby::getShortLenString(char*& text, short& length) {
    text = nullptr;
    if (!Has(2)) {
        length = 0;
        return false;
    }
    int n = static_cast<int>(TakeBigEndian(2));
    length = static_cast<short>(n);
    if (n == 0 || !Has(n)) {
        return false;   // the prefix stays consumed
    }
    text = new char[static_cast<size_t>(n) + 1];
    memcpy(text, m_buffer + m_position, static_cast<size_t>(n));
    text[n] = '\0';
    m_position += n;
    return true;
}

// Unlike getShortLenString, an empty blob succeeds and returns a one-byte allocation that the
// caller must also delete[]. A prefix above 32767 reads as negative and is refused.
bool DataPacketLobby::getBlob(char*& data, short& length) {
    data = nullptr;
    short n = 0;
    if (!getShort(n) || n < 0 || !Has(n)) {
        length = 0;
        return false;
    }
    length = n;
    data = new char[static_cast<size_t>(n) + 1];
    memcpy(data, m_buffer + m_position, static_cast<size_t>(n));
    data[n] = '\0';
    m_position += n;
    return true;
}

// The nested packet gets its own copy of the bytes and can outlive this one. A length of zero
// yields an empty packet and true.
bool DataPacketLobby::getPacket(DataPacket*& out) {
    out = nullptr;
    if (!Has(2)) return false;
    int n = static_cast<int>(TakeBigEndian(2));
    if (!Has(n)) return false;   // never past the parent's message
    DataPacketLobby* nested = new DataPacketLobby();
    nested->setMessageBody(m_buffer + m_position, n);
    m_position += n;
    out = nested;
    return true;
}

// ---- header, prefix and whole messages

void DataPacketLobby::InitMessage(int id) {
    addByte(1);
    addByte(2);
    addInt(id);
}

// Has to follow the last add, since fields added later are not counted. The stored m_messageLen
// includes the two prefix bytes while the prefix does not: position 8 writes 00 06.
void DataPacketLobby::packMessage() {
    m_messageLen = m_position;
    uint16_t length = static_cast<uint16_t>(m_messageLen - 2);
    m_buffer[0] = static_cast<unsigned char>(length >> 8);
    m_buffer[1] = static_cast<unsigned char>(length);
}

// Consumes four bytes at the read position, so a second call would take the next field instead. A
// message that is too short answers 0.
int DataPacketLobby::GetMessageType() {
    int id = 0;
    getInt(id);
    return id;
}

void DataPacketLobby::InitMMOMessage(short id) {
    addShort(id);
}

int DataPacketLobby::GetMMOMessageType() {
    short id = 0;
    getShort(id);
    return id;
}

void DataPacketLobby::setMessageBody(unsigned char const* bytes, int length) {
    if (length < 0 || (length > 0 && bytes == nullptr)) {
        length = 0;
    }
    if (length > m_capacity) {
        // Position 0 tells AllocateMoreMomery that no old bytes need copying. If growing fails,
        // the message is cut to the present capacity.
        m_position = 0;
        if (!AllocateMoreMomery(length)) {
            length = m_capacity;
        }
    }
    if (length > 0) {
        memmove(m_buffer, bytes, static_cast<size_t>(length));
    }
    m_messageLen = length;
    m_position = 0;
}

void DataPacketLobby::Packet2String(char* out, int& outLength) {
    out[0] = static_cast<char>((m_messageLen >> 8) & 0xFF);
    out[1] = static_cast<char>(m_messageLen & 0xFF);
    memcpy(out + 2, m_buffer, static_cast<size_t>(m_messageLen));
    outLength = 2 + m_messageLen;
}

// size may cover more than one message; the result tells the caller how far to advance. The
// unsigned casts stop a length byte of 0x80 or above from being sign-extended. On -1 the packet is
// unchanged.
int DataPacketLobby::String2Packet(char const* in, int size) {
    if (in == nullptr || size < 2) return -1;
    int length = (static_cast<unsigned char>(in[0]) << 8) | static_cast<unsigned char>(in[1]);
    if (length + 2 > size) return -1;
    setMessageBody(reinterpret_cast<unsigned char const*>(in + 2), length);
    return length + 2;
}

void DataPacketLobby::setIP(char const* address) {
    // The old text is released with delete[], so SKN_API_STRNEW has to supply a new[] block.
    delete[] m_ip;
    m_ip = SKN_API_STRNEW(address != nullptr ? address : "");
}

#pragma once
#include "Online/DataPacket.h"

// The lobby's packet: a heap buffer of 4096 bytes at creation, doubled (zero-filled) as
// often as a field needs. Integers go big-endian, floats little-endian. Layout of a built
// message: u16 length of what follows, 0x01, 0x02, i32 message id, then the fields. A
// received message is stored without the prefix and read from position 0. Every get stops
// at the message length; every add stops at the 65535 bytes the length prefix can count.
class DataPacketLobby : public DataPacket {
public:
    static const int kInitialCapacity = 4096;
    static const int kMaxMessage = 2 + 65535;   // what a u16 prefix can frame

    DataPacketLobby();
    ~DataPacketLobby() override;
    DataPacketLobby(DataPacketLobby const&) = delete;
    DataPacketLobby& operator=(DataPacketLobby const&) = delete;

    bool addByte(unsigned char value) override;
    bool getByte(unsigned char& value) override;
    bool addInt(int value) override;
    bool getInt(int& value) override;
    bool addFloat(float value) override;
    bool getFloat(float& value) override;
    bool addShort(short value) override;
    bool getShort(short& value) override;
    bool addByteLenString(char const*, unsigned char) override { return false; }
    bool getByteLenString(char*& text, unsigned char& length) override;
    bool addByteLenWideString(wchar_t const*, unsigned char) override { return false; }
    bool getByteLenWideString(wchar_t*& text, unsigned char& length) override;
    bool addQueryString(char const* text, short length) override;
    bool addShortLenString(char const* text, short length) override;
    bool getShortLenString(char*& text, short& length) override;
    bool addShortLenWideString(wchar_t const*, unsigned char) override { return false; }
    bool getShortLenWideString(wchar_t*& text, unsigned char& length) override;
    bool addBlob(char* data, short length) override;
    bool getBlob(char*& data, short& length) override;
    bool addPacket(DataPacket* other) override;
    bool getPacket(DataPacket*& out) override;
    void packMessage() override;
    int getMessageLen() override { return m_messageLen; }
    unsigned char* getMessageBody() override { return m_buffer; }
    void setMessageBody(unsigned char const* bytes, int length) override;
    DataPacket* getNextPacket() override { return m_next; }
    void setNextPacket(DataPacket* next) override { m_next = next; }
    int getDataType() override { return m_dataType; }
    void setDataType(int type) override { m_dataType = type; }
    int getPort() override { return m_port; }
    void setPort(int port) override { m_port = port; }
    char const* getIP() override { return m_ip; }
    void setIP(char const* address) override;
    bool IsSendByTcp() override { return m_dataType == 1 || m_dataType == 3; }
    bool IsSendByUdp() override { return m_dataType == 2; }
    void Packet2String(char* out, int& outLength) override;
    int String2Packet(char const* in, int size) override;
    void InitMessage(int id) override;
    int GetMessageType() override;
    void InitMMOMessage(short id) override;
    int GetMMOMessageType() override;

    int GetCapacity() const { return m_capacity; }
    int GetPosition() const { return m_position; }

private:
    // Room for `count` more bytes at the position, growing the buffer as needed.
    bool WillBeFull(int count);
    bool AllocateMoreMomery(int needed);
    bool Has(int count) const { return count >= 0 && m_messageLen - m_position >= count; }
    void PutBigEndian(uint32_t value, int bytes);
    uint32_t TakeBigEndian(int bytes);

    int m_capacity;
    unsigned char* m_buffer;
    int m_position;
    int m_messageLen;
    DataPacket* m_next;
    int m_dataType;
    char* m_ip;
    int m_port;
};

#pragma once
#include <cstdint>

// A lobby message: typed fields appended by the sender and taken in the same order by the
// receiver. Packets are heap objects, deleted through the virtual destructor by whoever
// holds them last (a connection queue, the taker of a queued packet, the caller of
// getPacket). Every operation that answers a bool answers true on success; a failed add
// leaves the packet unchanged.
class DataPacket {
public:
    virtual ~DataPacket() {}

    virtual bool addByte(unsigned char value) = 0;
    virtual bool getByte(unsigned char& value) = 0;
    virtual bool addInt(int value) = 0;
    virtual bool getInt(int& value) = 0;
    virtual bool addFloat(float value) = 0;
    virtual bool getFloat(float& value) = 0;
    virtual bool addShort(short value) = 0;
    virtual bool getShort(short& value) = 0;
    virtual bool addByteLenString(char const* text, unsigned char length) = 0;
    virtual bool getByteLenString(char*& text, unsigned char& length) = 0;
    virtual bool addByteLenWideString(wchar_t const* text, unsigned char length) = 0;
    virtual bool getByteLenWideString(wchar_t*& text, unsigned char& length) = 0;
    virtual bool addQueryString(char const* text, short length) = 0;
    virtual bool addShortLenString(char const* text, short length) = 0;
    virtual bool getShortLenString(char*& text, short& length) = 0;
    virtual bool addShortLenWideString(wchar_t const* text, unsigned char length) = 0;
    virtual bool getShortLenWideString(wchar_t*& text, unsigned char& length) = 0;
    virtual bool addBlob(char*, short) { return false; }
    virtual bool getBlob(char*& data, short& length) {
        data = nullptr;
        length = 0;
        return false;
    }
    virtual bool addPacket(DataPacket* other) = 0;
    // A new packet holding the nested message (owned by the caller), or null and false.
    virtual bool getPacket(DataPacket*& out) = 0;
    virtual void packMessage() = 0;
    virtual int getMessageLen() = 0;
    virtual unsigned char* getMessageBody() = 0;
    virtual void setMessageBody(unsigned char const* bytes, int length) = 0;
    virtual DataPacket* getNextPacket() = 0;
    virtual void setNextPacket(DataPacket* next) = 0;
    virtual int getDataType() = 0;
    virtual void setDataType(int type) = 0;
    virtual int getPort() = 0;
    virtual void setPort(int port) = 0;
    virtual char const* getIP() = 0;
    virtual void setIP(char const* address) = 0;
    virtual bool IsSendByTcp() = 0;
    virtual bool IsSendByUdp() = 0;
    // out needs getMessageLen() + 2 bytes.
    virtual void Packet2String(char* out, int& outLength) = 0;
    // The bytes consumed (length prefix included), or -1 when `size` does not hold them.
    virtual int String2Packet(char const* in, int size) = 0;
    virtual void InitMessage(int) {}
    virtual int GetMessageType() { return -1; }
    virtual void InitMMOMessage(short) {}
    virtual int GetMMOMessageType() { return -1; }
};

#pragma once

#include "platform/Stream.h"

// Typed reads and writes in a chosen byte order over another stream.
//
// The inner stream is neither owned nor closed by this object. A read at the end of the
// data yields the bytes that were there with the missing high-order bytes zero. Every
// reader of the game passes little-endian. Allocates nothing.
class DataStream : public Stream {
public:
    enum Endian { LITTLE_ENDIAN_ORDER = 0, BIG_ENDIAN_ORDER = 1 };

    DataStream(Stream& inner, Endian order);
    ~DataStream() override {}

    int Read(void* dst, int count) override { return m_inner.Read(dst, count); }
    int Write(void const* src, int count) override { return m_inner.Write(src, count); }
    void Seek(int offset, int origin) override { m_inner.Seek(offset, origin); }
    int Tell() const override { return m_inner.Tell(); }
    using Stream::Read;
    using Stream::Write;

    void Skip(int count) { Seek(count, 1); }

    int ReadUnsignedByte();    // 0..255
    int ReadByte();            // -128..127
    bool ReadBoolean();
    int ReadUnsignedShort();   // 0..65535
    int ReadShort();           // -32768..32767
    int ReadInt();
    float ReadFloat();
    // A 16-bit length and that many bytes. Stores at most size - 1 of them and a zero byte
    // in buffer; the stream ends up after the whole stored string in every case (a negative
    // length counts as 0).
    char* ReadUTF(char* buffer, int size);

    void WriteByte(int value);
    void WriteBoolean(bool value);
    void WriteShort(int value);
    void WriteInt(int value);
    // False, nothing written, when the string is longer than the 16-bit length holds.
    bool WriteUTF(char const* text);

    static short SwapShort(short value);
    static int SwapInt(int value);
    static float SwapFloat(float value);

private:
    Stream& m_inner;
    bool m_swap;
};

#pragma once

#include "platform/BufferStream.h"
#include "platform/FileStream.h"

// The overlay's byte streams: typed reads and writes in both byte orders over a file of the
// data folder or over a block of memory. Every overlay resource reaches its reader as a
// memory stream made from the resource's name (NuveloResFile.h).
namespace nuvelo {

// The data folder as the raw files see it: both point at g_nuveloAdsolutePath once a raw
// file has been made; empty texts before. Only g_nvlSavePath is read (OpenMacOtherPath).
extern char const* g_nvlSavePath;
extern char const* g_nvlResourcePath;

class CNuveloStream {
public:
    virtual ~CNuveloStream() {}

    virtual int GetLength() = 0;
    virtual int GetPosition() = 0;
    virtual bool SetPosition(int position) = 0;
    virtual bool Skip(int count) = 0;
    virtual bool IsReadOnly() = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual int ReadByte() = 0;
    virtual int ReadUByte() = 0;
    virtual int ReadShortLE() = 0;
    virtual int ReadUShortLE() = 0;
    virtual int ReadIntLE() = 0;
    virtual unsigned int ReadUIntLE() = 0;
    virtual int ReadShortBE() = 0;
    virtual int ReadUShortBE() = 0;
    virtual int ReadIntBE() = 0;
    virtual unsigned int ReadUIntBE() = 0;
    virtual int Write(void const* buffer, int count) = 0;
    virtual void WriteByte(int value) = 0;
    virtual void WriteShortLE(int value) = 0;
    virtual void WriteIntLE(int value) = 0;
    virtual void WriteShortBE(int value) = 0;
    virtual void WriteIntBE(int value) = 0;
    virtual void Close() = 0;
    // `count` bytes of the stream's own block from its position on, for a reader that takes
    // them as they are and reads the stream no further (it may change them in place); the
    // position moves past them. Null when the stream keeps no block of its own or has fewer.
    virtual unsigned char* TakeOwnBytes(int count) {
        (void)count;
        return nullptr;
    }

protected:
    // One read of exactly `size` bytes (1, 2 or 4) turned into a value of that byte order;
    // bytes past the end of the data count as zero.
    unsigned int ReadValue(int size, bool bigEndian);
    // The low `size` bytes of value in that byte order, as one write.
    void WriteValue(unsigned int value, int size, bool bigEndian);
};

// A file of the data folder through the platform's file stream.
class CNuveloRawFile {
public:
    CNuveloRawFile();
    virtual ~CNuveloRawFile();

    // The data folder followed by name ("%s%s"). Mode bits 2 or 4 create or truncate, else
    // bit 8 appends, anything else reads. A path longer than 255 characters is refused.
    bool Open(char const* name, int mode);
    // The same from g_nvlSavePath, a path of at most 511 characters.
    bool OpenMacOtherPath(char const* name, int mode);
    int Read(void* buffer, unsigned int count);
    int Write(void const* buffer, unsigned int count);
    int GetPosition() const;
    int GetLength();
    // Origin 0 from the start, 1 from the position, 2 from the end; false for any other.
    bool Seek(int offset, int origin);
    void Close();
    bool IsOpen() const { return m_file.IsValid(); }

    // The platform's mode value for a mode of the overlay.
    static int PlatformModeFor(int mode);

private:
    bool OpenPath(char const* path, int mode);

    FileStream m_file;
};

// A stream whose values are made from its own Read.
class CNuveloValueStream : public CNuveloStream {
public:
    int ReadByte() override { return static_cast<signed char>(ReadValue(1, false)); }
    int ReadUByte() override { return static_cast<int>(ReadValue(1, false)); }
    int ReadShortLE() override { return static_cast<short>(ReadValue(2, false)); }
    int ReadUShortLE() override { return static_cast<int>(ReadValue(2, false)); }
    int ReadIntLE() override { return static_cast<int>(ReadValue(4, false)); }
    unsigned int ReadUIntLE() override { return ReadValue(4, false); }
    int ReadShortBE() override { return static_cast<short>(ReadValue(2, true)); }
    int ReadUShortBE() override { return static_cast<int>(ReadValue(2, true)); }
    int ReadIntBE() override { return static_cast<int>(ReadValue(4, true)); }
    unsigned int ReadUIntBE() override { return ReadValue(4, true); }
};

class CNuveloFileStream : public CNuveloValueStream {
public:
    CNuveloFileStream() : m_mode(0) {}
    ~CNuveloFileStream() override;

    bool Open(char const* name, int mode);
    bool OpenMacOtherPath(char const* name, int mode);

    int GetLength() override { return m_file.GetLength(); }
    int GetPosition() override { return m_file.GetPosition(); }
    bool SetPosition(int position) override { return m_file.Seek(position, 0); }
    bool Skip(int count) override { return m_file.Seek(count, 1); }
    bool IsReadOnly() override { return m_mode == 1; }
    int Read(void* buffer, int count) override;
    int Write(void const* buffer, int count) override;
    void WriteByte(int value) override { WriteValue(static_cast<unsigned int>(value), 1, false); }
    void WriteShortLE(int value) override { WriteValue(static_cast<unsigned int>(value), 2, false); }
    void WriteIntLE(int value) override { WriteValue(static_cast<unsigned int>(value), 4, false); }
    void WriteShortBE(int value) override { WriteValue(static_cast<unsigned int>(value), 2, true); }
    void WriteIntBE(int value) override { WriteValue(static_cast<unsigned int>(value), 4, true); }
    void Close() override { m_file.Close(); }

private:
    CNuveloRawFile m_file;
    int m_mode;
};

// A stream over one block of memory; nothing is read or written outside the block (such a
// read or write moves fewer bytes, such a seek is refused and returns false).
class CNuveloMemoryStream : public CNuveloValueStream {
public:
    CNuveloMemoryStream(void* block, int length);  // the caller's block, not owned
    explicit CNuveloMemoryStream(int size);        // a new zero-filled block, owned
    // The whole resource of that name: from an attached pack, else from the file of that
    // name in the data folder, else empty (NuveloResFile.cpp).
    explicit CNuveloMemoryStream(char const* name);
    ~CNuveloMemoryStream() override;

    unsigned char* GetBuffer() const { return m_buffer.GetBlock(); }
    int GetLength() override { return m_buffer.GetCapacity(); }
    int GetPosition() override { return m_buffer.Tell(); }
    bool SetPosition(int position) override;
    bool Skip(int count) override;
    bool IsReadOnly() override { return false; }
    int Read(void* buffer, int count) override { return m_buffer.Read(buffer, count); }
    int Write(void const* buffer, int count) override { return m_buffer.Write(buffer, count); }
    void WriteByte(int value) override { WriteValue(static_cast<unsigned int>(value), 1, false); }
    void WriteShortLE(int value) override { WriteValue(static_cast<unsigned int>(value), 2, false); }
    void WriteIntLE(int value) override { WriteValue(static_cast<unsigned int>(value), 4, false); }
    void WriteShortBE(int value) override { WriteValue(static_cast<unsigned int>(value), 2, true); }
    void WriteIntBE(int value) override { WriteValue(static_cast<unsigned int>(value), 4, true); }
    // Frees an owned block; the stream is empty afterwards.
    void Close() override;
    unsigned char* TakeOwnBytes(int count) override;

private:
    friend class CNuveloResourceManager;
    friend class CNuveloRecordStream;
    void Adopt(unsigned char* block, int length);  // takes an owned block

    BufferStream m_buffer;
    bool m_owned = false;
};

}  // namespace nuvelo

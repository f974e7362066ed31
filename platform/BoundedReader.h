#pragma once

class DataStream;

// Little-endian field reader over a DataStream with a byte budget and a sticky failure
// flag: a read that does not fit the bytes left fails, reads nothing and returns 0, and
// every later read fails too. Loaders check counts against Remaining() before they
// allocate, and Ok() before they install what they read. Allocates nothing.
class BoundedReader {
public:
    BoundedReader(DataStream& in, int available);

    int U8();
    int U16();
    int S16();
    int S32();
    bool Bytes(void* dst, int count);
    bool Skip(int count);
    // True when count records of recordSize bytes fit in what is left (overflow-safe).
    bool Fits(int count, int recordSize) const;

    int Remaining() const { return m_ok ? m_left : 0; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

    // A place to come back to (the stream position and the budget there).
    struct Mark {
        int position;
        int left;
    };
    Mark GetMark() const;
    void Rewind(Mark const& mark);

private:
    bool Take(int count);

    DataStream& m_in;
    int m_left;
    bool m_ok;
};

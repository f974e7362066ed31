/*
 * Builds single-byte transfers and stream-to-stream copying on the block Read and Write of the
 * derived stream.
 */
#include "platform/Stream.h"

int Stream::Read() {
    signed char c = 0;
    // The count is ignored: c keeps its 0 when nothing is read.
    Read(&c, 1);
    return c;
}

void Stream::Write(char c) {
    Write(&c, 1);
}

void Stream::Write(Stream& src, int count) {
    char buffer[1024];
    while (count > 0) {
        int chunk = count < static_cast<int>(sizeof(buffer)) ? count : static_cast<int>(sizeof(buffer));
        int got = src.Read(buffer, chunk);
        if (got <= 0) {
            return;
        }
        // Keeps Write inside the buffer if a source reports more than was asked.
        if (got > chunk) {
            got = chunk;
        }
        Write(buffer, got);
        count -= chunk;
        if (got < chunk) {
            return;  // the source ended inside this chunk
        }
    }
}

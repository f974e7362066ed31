/*
 * Copies PCM samples from a WAV stream straight into the caller's buffer. The constructor takes
 * over the file just after the format header and reads the data chunk header; if that is cut
 * short, m_dataSize stays 0 and Decode delivers nothing. m_consumed counts the data bytes handed
 * out and, with m_dataSize, keeps Decode from reading into whatever follows the data.
 */
#include "game/sound/CSoundDecoderPCM.h"

#include <cstdint>
#include <cstring>

#include "game/sound/ISoundFile.h"
#include "game/sound/WavFormat.h"

CSoundDecoderPCM::CSoundDecoderPCM(ISoundFile* file, RiffHeader const& riff, FormatHeader const& format)
    : m_file(file), m_riffStart(0), m_workBuffer(nullptr), m_workBufferSize(512), m_riff(riff), m_format(format),
      m_dataId(), m_dataSize(0), m_consumed(0) {
    m_riffStart = m_file->ftell() - (WavFormat::kRiffHeaderSize + WavFormat::kFormatHeaderSize);
    m_workBuffer = new unsigned char[m_workBufferSize];
    uint8_t header[WavFormat::kDataHeaderSize];
    if (m_file->read(header, sizeof(header)) == static_cast<int>(sizeof(header))) {
        memcpy(m_dataId, header, 4);
        m_dataSize = WavFormat::GetU32(header + 4);
    }
}

CSoundDecoderPCM::~CSoundDecoderPCM() {
    delete[] m_workBuffer;
}

bool CSoundDecoderPCM::IsFormatValid(FormatHeader const& format) {
    if (format.channels != 1 && format.channels != 2) {
        return false;
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        return false;
    }
    // Stereo at 16 bits needs 2 * 16 / 8 = 4; a match is also never 0, so Decode can divide by it.
    return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

int CSoundDecoderPCM::GetTotalSamples() {
    return m_format.blockAlign ? static_cast<int>(m_dataSize / m_format.blockAlign) : 0;
}

int CSoundDecoderPCM::Decode(short* out, int frames, bool loop) {
    if (frames <= 0 || !IsFormatValid(m_format)) {
        return 0;
    }
    int64_t bytes = static_cast<int64_t>(frames) * m_format.blockAlign;
    int64_t left = m_consumed < m_dataSize ? static_cast<int64_t>(m_dataSize - m_consumed) : 0;
    if (bytes >= left) {
        bytes = left;
    }
    int got = bytes > 0 ? m_file->read(out, static_cast<int>(bytes)) : 0;
    if (got < 0) {
        got = 0;
    }
    m_consumed += static_cast<unsigned int>(got);
    int result = got / m_format.blockAlign;
    // A short result marks the end: with 1000 frames left and 1024 asked for, 1000 are returned
    // and the next call starts over.
    if (loop && result < frames) {
        GoTo(0);
    }
    return result;
}

void CSoundDecoderPCM::GoTo(int) {
    m_file->seek(m_riffStart + WavFormat::kPcmDataOffset, 0);
    m_consumed = 0;
}

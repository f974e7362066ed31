/*
 * Turns IMA ADPCM blocks from a WAV stream into interleaved 16-bit samples. The constructor
 * expects the file just past the RIFF and format headers, reads up to the first data byte and
 * works out the samples per block; that count stays 0 when the format or the headers fail, and the
 * decoding and counting methods then give up early. Decode reads whole blocks, checks their step
 * indices and passes each to DecodeBlock, which restarts the predictors from the block header, so
 * blocks do not depend on one another. m_consumed tracks the position in the data and must change
 * together with the file position.
 */
#include "game/sound/CSoundDecoderMSADPCM.h"

#include <cstdint>
#include <cstring>

#include "game/sound/ISoundFile.h"
#include "game/sound/WavFormat.h"

namespace {
const unsigned int kAtBlockStart = 1;
const unsigned int kStopped = 2;
}

CSoundDecoderMSADPCM::CSoundDecoderMSADPCM(ISoundFile* file, RiffHeader const& riff, FormatHeader const& format)
    : m_left(), m_right(), m_file(file), m_readBuffer(nullptr), m_readBufferSize(WavFormat::kAdpcmReadBufferSize),
      m_groupPos(0), m_blockPos(0), m_riff(riff), m_format(format), m_factId(), m_factSize(0), m_factSamples(0),
      m_dataId(), m_dataSize(0), m_pcmSize(0), m_effectiveSamples(0), m_samplesPerBlock(0), m_headerSize(0),
      m_consumed(0), m_riffStart(0), m_flags(kAtBlockStart) {
    // Both headers have already been read, so stepping back over them gives where the RIFF data
    // begins, which need not be 0; GoTo seeks relative to it.
    m_riffStart = m_file->ftell() - (WavFormat::kRiffHeaderSize + WavFormat::kFormatHeaderSize);
    m_readBuffer = new unsigned char[m_readBufferSize];
    if (!IsFormatValid(m_format)) {
        m_flags |= kStopped;
        return;
    }
    // A format chunk may carry extra bytes after the 16 already read; they are skipped so that the
    // next read starts at the fact chunk.
    if (m_format.chunkSize > static_cast<unsigned int>(WavFormat::kFormatBodySize)) {
        m_file->seek(static_cast<long>(m_format.chunkSize - WavFormat::kFormatBodySize), 1);
    }
    uint8_t fact[WavFormat::kFactChunkSize];
    uint8_t data[WavFormat::kDataHeaderSize];
    if (m_file->read(fact, sizeof(fact)) != static_cast<int>(sizeof(fact)) ||
        m_file->read(data, sizeof(data)) != static_cast<int>(sizeof(data))) {
        m_flags |= kStopped;
        return;
    }
    memcpy(m_factId, fact, 4);
    m_factSize = WavFormat::GetU32(fact + 4);
    m_factSamples = WavFormat::GetU32(fact + 8);
    memcpy(m_dataId, data, 4);
    m_dataSize = WavFormat::GetU32(data + 4);
    m_headerSize = static_cast<unsigned char>(4 * m_format.channels);
    m_samplesPerBlock = WavFormat::AdpcmSamplesPerBlock(m_format.channels, m_format.blockAlign);
    int64_t total = static_cast<int64_t>(m_dataSize / m_format.blockAlign) * m_samplesPerBlock;
    int64_t pcm = total * 4;
    m_pcmSize = pcm > INT32_MAX ? INT32_MAX : static_cast<int>(pcm);
    m_effectiveSamples = m_factSamples > INT32_MAX ? INT32_MAX : static_cast<int>(m_factSamples);
}

CSoundDecoderMSADPCM::~CSoundDecoderMSADPCM() {
    delete[] m_readBuffer;
}

bool CSoundDecoderMSADPCM::IsFormatValid(FormatHeader const& format) {
    // The lower bound also keeps the unsigned subtraction in the constructor from wrapping.
    if (format.chunkSize < static_cast<unsigned int>(WavFormat::kFormatBodySize) || format.chunkSize > (1u << 20)) {
        return false;
    }
    int align = format.blockAlign;
    if (align > WavFormat::kAdpcmReadBufferSize) {
        return false;
    }
    if (format.channels == 1) {
        return align > 4;
    }
    if (format.channels == 2) {
        return align > 8 && (align - 8) % 8 == 0;
    }
    return false;
}

int CSoundDecoderMSADPCM::GetTotalSamples() {
    if (m_samplesPerBlock == 0) {
        return 0;
    }
    int64_t total = static_cast<int64_t>(m_dataSize / m_format.blockAlign) * m_samplesPerBlock;
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

int CSoundDecoderMSADPCM::GetNumSamplesPerDecode(int frames) {
    if (m_samplesPerBlock <= 0 || frames <= 0) {
        return frames;
    }
    // Rounds up to whole blocks, since Decode rounds down: with 505 samples per block, 2000 frames
    // become 2020, that is 4 blocks.
    int64_t blocks = (static_cast<int64_t>(frames) + m_samplesPerBlock - 1) / m_samplesPerBlock;
    int64_t rounded = blocks * m_samplesPerBlock;
    return rounded > INT32_MAX ? frames : static_cast<int>(rounded);
}

void CSoundDecoderMSADPCM::DecodeBlock(unsigned char const* block, short* out) {
    int channels = m_format.channels;
    int align = m_format.blockAlign;
    // Block header: each channel's first sample goes out as it is.
    AdpcmState* states[2] = {&m_left, &m_right};
    for (int c = 0; c < channels; ++c) {
        unsigned char const* header = block + 4 * c;
        states[c]->SetPrevSample(static_cast<short>(WavFormat::GetU16(header)));
        states[c]->SetPrevIndex(header[2]);
        out[c] = states[c]->GetPrevSample();
    }
    m_blockPos = m_headerSize;
    m_flags &= ~kAtBlockStart;
    if (channels == 1) {
        short* sample = out + 1;
        for (; m_blockPos < align; ++m_blockPos) {
            unsigned char byte = block[m_blockPos];
            *sample++ = AdpcmDecoder::DecodeAdpcm(byte & 15, &m_left);
            *sample++ = AdpcmDecoder::DecodeAdpcm(byte >> 4, &m_left);
        }
    } else {
        // Groups of 8 bytes: 4 of left codes (8 samples), then 4 of right codes.
        int frame = 1;
        for (m_groupPos = 0; m_blockPos < align; ++m_blockPos) {
            unsigned char byte = block[m_blockPos];
            bool right = m_groupPos >= 4;
            int within = (m_groupPos & 3) * 2;
            AdpcmState* state = right ? &m_right : &m_left;
            // For the right channel at group position 5 of the first group, within is 2 and base
            // is out + 7; the high nibble's sample lands one frame later, at out + 9.
            short* base = out + 2 * (frame + within) + (right ? 1 : 0);
            base[0] = AdpcmDecoder::DecodeAdpcm(byte & 15, state);
            base[2] = AdpcmDecoder::DecodeAdpcm(byte >> 4, state);
            if (++m_groupPos == 8) {
                m_groupPos = 0;
                frame += 8;
            }
        }
    }
    m_flags |= kAtBlockStart;
}

int CSoundDecoderMSADPCM::Decode(short* out, int frames, bool loop) {
    if (frames <= 0 || (m_flags & kStopped) || m_samplesPerBlock <= 0) {
        return 0;
    }
    int align = m_format.blockAlign;
    int channels = m_format.channels;
    int64_t blocks = frames / m_samplesPerBlock;
    int64_t bytes = blocks * align;
    int64_t left = m_consumed < m_dataSize ? static_cast<int64_t>(m_dataSize - m_consumed) : 0;
    if (bytes > left) {
        bytes = left;
    }
    // With a block align of 1000 this is 4000 of the 4096 bytes, so no block straddles two reads.
    int span = (m_readBufferSize / align) * align;  // whole blocks per read
    int result = 0;
    short* cursor = out;
    while (bytes > 0) {
        int want = bytes < span ? static_cast<int>(bytes) : span;
        int got = m_file->read(m_readBuffer, want);
        if (got <= 0) {
            break;
        }
        m_consumed += static_cast<unsigned int>(got);
        bytes -= got;
        int whole = got / align;
        for (int b = 0; b < whole; ++b) {
            unsigned char const* block = m_readBuffer + b * align;
            // Each channel's header is checked before DecodeBlock writes, so a bad block adds
            // nothing to out and the blocks before it still count.
            for (int c = 0; c < channels; ++c) {
                if (block[4 * c + 2] > WavFormat::kAdpcmMaxStepIndex) {
                    m_flags |= kStopped;  // a damaged block: nothing after it is trusted
                    return result;
                }
            }
            DecodeBlock(block, cursor);
            cursor += m_samplesPerBlock * channels;
            result += m_samplesPerBlock;
        }
        if (got < want) {
            break;
        }
    }
    if (loop && m_consumed >= m_dataSize) {
        GoTo(0);
        // When each call asks for the same number of frames, the remainder is the real sound in
        // the last one, without the padding of the final block: 5000 samples at 2020 frames leave
        // 960, though the last two blocks of 505 wrote 1010.
        int rest = static_cast<int>(m_factSamples % static_cast<unsigned int>(frames));
        if (rest != 0) {
            result = rest;
        }
    }
    return result;
}

void CSoundDecoderMSADPCM::GoTo(int) {
    // The 40 bytes are the RIFF header (12), the format chunk's id and size (8), the fact chunk
    // (12) and the data header (8); chunkSize adds the format body, so a size of 20 gives offset
    // 60.
    m_file->seek(m_riffStart + static_cast<long>(m_format.chunkSize) + 40, 0);
    m_consumed = 0;
    m_flags |= kAtBlockStart;
    m_flags &= ~kStopped;
}

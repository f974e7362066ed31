/*
 * Parses the leading headers of a WAV stream, picks a codec by the format tag and forwards the
 * decoder calls to it. The constructors differ only in where the file comes from and end in
 * ReadHeaders, which leaves m_decoder null on failure; the forwarding methods test for that, and
 * callers can ask HasDecoder. The codec shares m_file with this class and reads on from the
 * position ReadHeaders leaves, so nothing may move the file between the header read and the
 * codec's construction.
 */
#include "game/sound/CSoundDecoderMSWAV.h"

#include <cstdint>
#include <cstring>

#include "game/sound/CSoundDecoderMSADPCM.h"
#include "game/sound/CSoundDecoderPCM.h"
#include "game/sound/CSoundFile.h"
#include "game/sound/WavFormat.h"
#include "platform/System.h"

CSoundDecoderMSWAV::CSoundDecoderMSWAV(char const* name)
    : m_decoder(nullptr), m_file(CreateSoundFile(name, true)), m_riff(), m_format() {
    ReadHeaders();
}

// CSoundFile opens no stream for a descriptor, so the header read gets 0 bytes and no codec is
// created.
CSoundDecoderMSWAV::CSoundDecoderMSWAV(int descriptor, int offset)
    : m_decoder(nullptr), m_file(CreateSoundFile(descriptor, offset, false)), m_riff(), m_format() {
    ReadHeaders();
}

CSoundDecoderMSWAV::CSoundDecoderMSWAV(ISoundFile* file)
    : m_decoder(nullptr), m_file(file), m_riff(), m_format() {
    ReadHeaders();
}

CSoundDecoderMSWAV::~CSoundDecoderMSWAV() {
    // The codec keeps a plain pointer to m_file and does not delete it, so it goes first and the
    // file after it.
    delete m_decoder;
    delete m_file;
}

void CSoundDecoderMSWAV::ReadHeaders() {
    uint8_t bytes[WavFormat::kRiffHeaderSize + WavFormat::kFormatHeaderSize];
    if (m_file == nullptr || m_file->read(bytes, sizeof(bytes)) != static_cast<int>(sizeof(bytes))) {
        System::Println("CSoundDecoderMSWAV: the WAV headers are cut short");
        return;
    }
    // Fields are picked out by byte offset, so the result does not depend on the padding of the
    // structs.
    memcpy(m_riff.chunkId, bytes, 4);
    m_riff.chunkSize = WavFormat::GetU32(bytes + 4);
    memcpy(m_riff.formType, bytes + 8, 4);
    uint8_t const* f = bytes + WavFormat::kRiffHeaderSize;
    memcpy(m_format.chunkId, f, 4);
    m_format.chunkSize = WavFormat::GetU32(f + 4);
    m_format.formatTag = WavFormat::GetU16(f + 8);
    m_format.channels = WavFormat::GetU16(f + 10);
    m_format.sampleRate = WavFormat::GetU32(f + 12);
    m_format.byteRate = WavFormat::GetU32(f + 16);
    m_format.blockAlign = WavFormat::GetU16(f + 20);
    m_format.bitsPerSample = WavFormat::GetU16(f + 22);

    if (m_format.formatTag == WavFormat::kTagPcm) {
        // The format is checked before the codec is built, so a refused one leaves m_decoder null,
        // and Decode and the rate and channel queries answer 0 instead of values from the bad
        // header.
        if (!CSoundDecoderPCM::IsFormatValid(m_format)) {
            System::Println("CSoundDecoderMSWAV: refused PCM format: %u channels, block align %u, %u bits",
                            m_format.channels, m_format.blockAlign, m_format.bitsPerSample);
            return;
        }
        m_decoder = new CSoundDecoderPCM(m_file, m_riff, m_format);
    } else if (m_format.formatTag == WavFormat::kTagImaAdpcm) {
        if (!CSoundDecoderMSADPCM::IsFormatValid(m_format)) {
            System::Println("CSoundDecoderMSWAV: refused IMA ADPCM format: %u channels, block align %u",
                            m_format.channels, m_format.blockAlign);
            return;
        }
        m_decoder = new CSoundDecoderMSADPCM(m_file, m_riff, m_format);
    } else {
        System::Print("CSoundDecoderMSWAV::CSoundDecoderMSWAV: asked to decompess unknown format: %i\n",
                      m_format.formatTag);
    }
}

int CSoundDecoderMSWAV::Decode(short* out, int frames, bool loop) {
    return m_decoder ? m_decoder->Decode(out, frames, loop) : 0;
}

void CSoundDecoderMSWAV::GoTo(int sample) {
    if (m_decoder) {
        m_decoder->GoTo(sample);
    }
}

int CSoundDecoderMSWAV::GetNumSamplesPerDecode(int frames) {
    return m_decoder ? m_decoder->GetNumSamplesPerDecode(frames) : 0;
}

int CSoundDecoderMSWAV::GetSamplingRate() {
    return m_decoder ? m_decoder->GetSamplingRate() : 0;
}

int CSoundDecoderMSWAV::GetChannel() {
    return m_decoder ? m_decoder->GetChannel() : 0;
}

int CSoundDecoderMSWAV::GetPCMSize() {
    return m_decoder ? m_decoder->GetPCMSize() : 0;
}

int CSoundDecoderMSWAV::GetNbEffectiveSamples() {
    return m_decoder ? m_decoder->GetNbEffectiveSamples() : 0;
}

int CSoundDecoderMSWAV::GetTotalSamples() {
    return m_decoder ? m_decoder->GetTotalSamples() : 0;
}

void CSoundDecoderMSWAV::CacheFile() {
    if (m_file == nullptr) {
        return;
    }
    // Reads from where decoding stands and goes back there, so decoding is not disturbed.
    long position = m_file->ftell();
    unsigned char buffer[4096];
    long total = 0;
    // The bytes are dropped; reading them only gives the platform a chance to cache them. The
    // limit is tested before each read, so at most 4194304 + 4096 bytes are read.
    while (total <= 4194304) {
        int got = m_file->read(buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        total += got;
    }
    m_file->seek(position, 0);
}

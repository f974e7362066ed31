#include "tools/datakit/formats/ParticleWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/TextureFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace datakit {

ParticleParameters BlankParticleRecord() {
    ParticleParameters r;
    std::memset(&r, 0, sizeof r);
    return r;
}

Bytes ParticleRecordBytes(ParticleParameters const& record) {
    uint32_t words[ParticleParameters::kWords];
    std::memcpy(words, &record, sizeof words);
    ByteWriter w;
    for (uint32_t word : words) w.U32(word);
    return w.bytes();
}

Bytes ParticleEntryRaw(uint32_t const header[4], std::vector<ParticleParameters> const& records) {
    ByteWriter w;
    for (int i = 0; i < 4; ++i) w.U32(header[i]);
    for (ParticleParameters const& r : records) w.Raw(ParticleRecordBytes(r));
    return w.bytes();
}

Bytes ParticleEntry(std::vector<ParticleParameters> const& records) {
    uint32_t header[4] = {0, 1, 2, static_cast<uint32_t>(records.size())};
    return ParticleEntryRaw(header, records);
}

namespace sample {
namespace {

const int kCellSize = 256;

void SetCell(ParticleParameters& r, ParticleCell cell) {
    int u = (cell % 4) * kCellSize, v = (cell / 4) * kCellSize;
    r.m_textureId = kParticleAtlasTexture;
    r.m_texU0 = u;
    r.m_texU1 = u + kCellSize;
    r.m_texV0 = v;
    r.m_texV1 = v + kCellSize;
}

void SetColors(ParticleParameters& r, int const start[3], int const mid[3], int const end[3], int midTicks) {
    for (int c = 0; c < 3; ++c) {
        r.m_colorStart[c] = start[c];
        r.m_colorMidMin[c] = std::max(0, mid[c] - 10);
        r.m_colorMidMax[c] = std::min(255, mid[c] + 10);
        r.m_colorEnd[c] = end[c];
    }
    r.m_colorMidTime = midTicks;
}

// Half sizes in units: width and height the same (square quads) unless told.
void SetSize(ParticleParameters& r, float size, int s0, int s1, int m0, int m1, int e0, int e1, int midTicks) {
    auto sc = [size](int v) { return static_cast<int>(std::lround(v * size)); };
    r.m_halfWidthStartMin = r.m_halfHeightStartMin = sc(s0);
    r.m_halfWidthStartMax = r.m_halfHeightStartMax = sc(s1);
    r.m_halfWidthMidMin = r.m_halfHeightMidMin = sc(m0);
    r.m_halfWidthMidMax = r.m_halfHeightMidMax = sc(m1);
    r.m_halfWidthEndMin = r.m_halfHeightEndMin = sc(e0);
    r.m_halfWidthEndMax = r.m_halfHeightEndMax = sc(e1);
    r.m_halfWidthMidTime = r.m_halfHeightMidTime = midTicks;
}

void SetAlpha(ParticleParameters& r, int start, int mid, int end, int midTicks) {
    r.m_alphaStart = start;
    r.m_alphaMidMin = std::max(0, mid - 10);
    r.m_alphaMidMax = std::min(255, mid + 10);
    r.m_alphaEnd = end;
    r.m_alphaMidTime = midTicks;
}

// Grey puffs rising slowly and growing as they fade.
ParticleParameters Smoke(float size, int count, int grey, int lifeMin, int lifeMax) {
    ParticleParameters r = BlankParticleRecord();
    r.m_posJitter = static_cast<int>(10 * size);
    r.m_speedMin = 1;
    r.m_speedMax = 4;
    r.m_lifeMin = lifeMin;
    r.m_lifeMax = lifeMax;
    r.m_pitchOffset = 75.0f;
    r.m_yawRandom = 360;
    r.m_pitchRandom = 30;
    SetAlpha(r, 200, 150, 0, 4);
    int start[3] = {grey, grey, grey}, mid[3] = {grey + 20, grey + 20, grey + 20}, end[3] = {grey + 40, grey + 40, grey + 40};
    SetColors(r, start, mid, end, 0);
    SetCell(r, kCellPuff);
    SetSize(r, size, 15, 25, 40, 50, 70, 90, 0);
    r.m_emitRate = count == 0 ? 5 : 40;
    r.m_spinRange = 180;
    r.m_maxParticles = count;
    r.m_faceCamera = 1;
    r.m_targetPitch = -1;
    return r;
}

// Short bright streaks thrown outwards that bend down as they fall.
ParticleParameters Sparks(float size, int count) {
    ParticleParameters r = BlankParticleRecord();
    r.m_speedMin = static_cast<int>(12 * size);
    r.m_speedMax = static_cast<int>(28 * size);
    r.m_lifeMin = 3;
    r.m_lifeMax = 7;
    r.m_pitchOffset = 15.0f;
    r.m_yawRandom = 360;
    r.m_pitchRandom = 60;
    SetAlpha(r, 255, 255, 0, 0);
    int start[3] = {255, 240, 170}, mid[3] = {255, 180, 80}, end[3] = {255, 110, 30};
    SetColors(r, start, mid, end, 0);
    SetCell(r, kCellSpark);
    r.m_additive = 1;
    SetSize(r, size, 2, 3, 2, 3, 1, 1, 0);
    r.m_halfHeightStartMin = r.m_halfHeightStartMax = static_cast<int>(std::lround(8 * size));
    r.m_halfHeightEndMin = r.m_halfHeightEndMax = static_cast<int>(std::lround(3 * size));
    r.m_emitRate = 600;
    r.m_maxParticles = count;
    r.m_alignToMotion = 1;
    r.m_targetPitch = 180;  // turns towards 270: straight down
    r.m_turnDelayMax = 2;
    r.m_turnDurationMax = 8;
    return r;
}

ParticleParameters Flames(float size, int count, int rate, int speedMin, int speedMax, float pitch, int life) {
    ParticleParameters r = BlankParticleRecord();
    r.m_posJitter = static_cast<int>(6 * size);
    r.m_speedMin = speedMin;
    r.m_speedMax = speedMax;
    r.m_lifeMin = life;
    r.m_lifeMax = life + 6;
    r.m_pitchOffset = pitch;
    r.m_yawRandom = 360;
    r.m_pitchRandom = 20;
    SetAlpha(r, 230, 200, 0, 3);
    int start[3] = {255, 230, 140}, mid[3] = {255, 130, 40}, end[3] = {90, 30, 10};
    SetColors(r, start, mid, end, 3);
    SetCell(r, kCellFlame);
    r.m_additive = 1;
    SetSize(r, size, 12, 18, 25, 35, 6, 10, 4);
    r.m_emitRate = rate;
    r.m_spinRange = 180;
    r.m_maxParticles = count;
    r.m_faceCamera = 1;
    r.m_targetPitch = -1;
    return r;
}

ParticleParameters Blood(float size) {
    ParticleParameters r = BlankParticleRecord();
    r.m_posJitter = 3;
    r.m_speedMin = 5;
    r.m_speedMax = 12;
    r.m_lifeMin = 6;
    r.m_lifeMax = 10;
    r.m_pitchOffset = 20.0f;
    r.m_yawRandom = 360;
    r.m_pitchRandom = 40;
    SetAlpha(r, 230, 230, 0, 0);
    int start[3] = {160, 10, 10}, mid[3] = {120, 5, 5}, end[3] = {80, 0, 0};
    SetColors(r, start, mid, end, 0);
    SetCell(r, kCellDrop);
    SetSize(r, size, 4, 7, 7, 9, 10, 14, 0);
    r.m_emitRate = 300;
    r.m_spinRange = 180;
    r.m_maxParticles = 10;
    r.m_faceCamera = 1;
    r.m_targetPitch = 180;
    r.m_turnDelayMax = 1;
    r.m_turnDurationMax = 6;
    return r;
}

}  // namespace

ParticleLook SampleParticleLook(int type) {
    switch (type) {
    case 5: return kLookFlameJet;
    case 4: case 11: case 18: case 44: case 48: case 51: case 53: case 55: case 70: case 73: return kLookExplosion;
    case 8: case 9: return kLookBlood;
    // A bullet's hit on the ground (2) and on a wall (3): one-shot puffs, so that impacts
    // end by themselves and give their slots back.
    case 2: return kLookDust;
    case 3: return kLookSparks;
    case 12: case 17: case 19: case 59: case 61: return kLookSmokePlume;
    default: return type % 2 == 0 ? kLookSmoke : kLookSparks;
    }
}

std::vector<ParticleParameters> SampleParticleRecords(ParticleLook look, float size) {
    switch (look) {
    case kLookSmoke: return {Smoke(size, 6, 110, 15, 25)};
    case kLookSparks: return {Sparks(size, 10), Smoke(size * 0.6f, 3, 150, 8, 14)};
    case kLookBlood: return {Blood(size)};
    case kLookFlameJet: {
        ParticleParameters jet = Flames(size, 0, 150, 20, 26, 0.0f, 6);
        jet.m_yawOffset = -5.0f;
        jet.m_yawRandom = 10;
        jet.m_pitchRandom = 6;
        jet.m_faceCamera = 0;
        jet.m_alignToMotion = 1;
        return {jet};
    }
    case kLookExplosion: {
        ParticleParameters fireball = Flames(size * 2.5f, 14, 1000, 3, 9, 0.0f, 8);
        fireball.m_pitchRandom = 90;
        ParticleParameters smoke = Smoke(size * 2.0f, 10, 60, 30, 50);
        smoke.m_startDelay = 3;
        return {fireball, Sparks(size, 16), smoke};
    }
    case kLookDust: {
        ParticleParameters dust = Smoke(size * 0.8f, 5, 120, 10, 18);
        int start[3] = {130, 115, 90}, mid[3] = {150, 135, 110}, end[3] = {170, 155, 130};
        SetColors(dust, start, mid, end, 0);
        dust.m_pitchOffset = 60.0f;
        dust.m_speedMax = 6;
        return {dust};
    }
    case kLookSmokePlume: {
        ParticleParameters plume = Smoke(size * 1.5f, 0, 70, 40, 60);
        plume.m_pitchOffset = 85.0f;
        plume.m_pitchRandom = 10;
        return {plume};
    }
    }
    return {};
}

std::vector<Bytes> SampleParticleEntries() {
    std::vector<Bytes> entries(1);  // type 0 is never loaded
    for (int type = 1; type <= 73; ++type) {
        float size = 1.0f;
        if (type == 11 || type == 18 || type == 44 || type == 73) size = 1.6f;  // the big explosions
        entries.push_back(ParticleEntry(SampleParticleRecords(SampleParticleLook(type), size)));
    }
    return entries;
}

Bytes ParticlesArchive() { return Archive(SampleParticleEntries()); }

namespace {

// The atlas's picture at texel (x, y) of the 1024-texel space the records' rectangles are
// given in: a cell's coverage, 0..1.
float AtlasCoverage(int x, int y) {
    int cell = (y / kCellSize) * 4 + x / kCellSize;
    float dx = (x % kCellSize - 127.5f) / 127.5f, dy = (y % kCellSize - 127.5f) / 127.5f;
    float d = std::sqrt(dx * dx + dy * dy);
    switch (cell) {
    case kCellPuff: {  // a soft round puff with a little cloudiness
        float lumps = 0.85f + 0.15f * std::sin(x * 0.11f) * std::cos(y * 0.07f);
        return std::max(0.0f, 1.0f - d) * lumps;
    }
    case kCellSpark: return std::pow(std::max(0.0f, 1.0f - d), 3.0f);  // a hot core
    case kCellFlame: {  // a tongue, denser at the bottom, ragged at the edges
        float ragged = 0.8f + 0.2f * std::sin(x * 0.23f + y * 0.05f);
        return std::max(0.0f, 1.0f - d * (1.2f - 0.4f * dy)) * ragged;
    }
    case kCellDrop: return d < 0.8f ? 1.0f : std::max(0.0f, (1.0f - d) * 5.0f);  // a dense droplet
    default: return 0.0f;
    }
}

}  // namespace

std::pair<int, Bytes> ParticleAtlasTexture() {
    // The records address the atlas in texels of 1024 and the game draws it through
    // coordinates normalised by 1024, so the stored picture may be smaller. Particles on a
    // 480 x 320 screen are drawn far smaller than a 256-texel cell, and the sampler (linear,
    // no mipmaps) reads a texture far larger than it is drawn at in scattered places; a
    // quarter of the side keeps its reads close together. Each stored texel is the mean of the
    // 4 x 4 picture texels it stands for.
    const int size = kParticleAtlasSize, step = kParticleAtlasSpace / size;
    ByteWriter w;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sum = 0.0f;
            for (int j = 0; j < step; ++j) {
                for (int i = 0; i < step; ++i) sum += AtlasCoverage(x * step + i, y * step + j);
            }
            int alpha = std::min(255, static_cast<int>(sum / (step * step) * 255.0f));
            w.U16(static_cast<uint16_t>(0xFFF0 | (alpha >> 4)));
        }
    }
    return {kParticleAtlasTexture, TextureStream(size, size, TEXFMT_RGBA4444, w.bytes())};
}

}  // namespace sample
}  // namespace datakit

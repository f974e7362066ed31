// The "sounds" archive: a short music loop for every music id 0 to 90 and a short effect
// for every effect id 91 to 1350, all synthesised here (tones, chords and noise bursts).
// Music is 16-bit PCM at 11025 Hz (the mixer converts it); effects below 200 alternate
// PCM and IMA ADPCM at 22050 Hz; voices and the other ids from 200 are IMA ADPCM.
#include <cmath>
#include <map>

#include "tools/datakit/SampleData.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/formats/WavWriter.h"

namespace {

const int kMusicRate = 11025;
const int kSfxRate = 22050;

double NoteHz(int semitonesFromA3) {
    return 220.0 * std::pow(2.0, semitonesFromA3 / 12.0);
}

// Four notes of a minor arpeggio, the root moving with the id.
datakit::Bytes Music(int id) {
    int root = id % 12;
    int const steps[4] = {0, 3, 7, 12};
    std::vector<datakit::Samples> notes;
    for (int step : steps) {
        notes.push_back(datakit::Tone(NoteHz(root + step), 375, kMusicRate, 0.25));
    }
    return datakit::WavPcm16(kMusicRate, 1, datakit::Concat(notes));
}

// The weapons' fire sounds (the weapon table's fire-sound ids and their variants).
bool IsGunshot(int id) {
    static const int kIds[] = {94, 96, 123, 124, 125, 126, 127, 129, 134, 142, 149, 153, 155, 158, 186, 189, 191};
    for (int k : kIds) {
        if (k == id) return true;
    }
    return false;
}

// A crack: a loud noise burst falling off fast, then a short low tail.
datakit::Samples Gunshot(int id) {
    datakit::Samples s = datakit::Noise(140, kSfxRate, 0.9, static_cast<uint32_t>(id) * 7919u);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kSfxRate;
        s[i] = static_cast<int16_t>(s[i] * std::exp(-t * 30.0));
    }
    return s;
}

datakit::Bytes Effect(int id) {
    datakit::Samples samples;
    if (IsGunshot(id)) {
        samples = Gunshot(id);
    } else if (id >= 114 && id <= 118) {
        samples = datakit::Noise(300, kSfxRate, 0.6, static_cast<uint32_t>(id));  // explosions
    } else if (id >= 161 && id <= 180) {
        samples = datakit::Noise(60, kSfxRate, 0.3, static_cast<uint32_t>(id));   // footsteps
    } else if (id >= datakit::sample::kChatterFirst && id <= datakit::sample::kChatterLast) {
        samples = datakit::sample::SoldierChatter(id, kSfxRate);
    } else if (id < 200) {
        samples = datakit::Tone(NoteHz((id - 91) % 36), 150, kSfxRate, 0.4);
    } else {
        // Voices and level effects: a two-tone call whose pitch follows the id.
        samples = datakit::Concat({datakit::Tone(NoteHz(12 + id % 24), 100, kSfxRate, 0.4),
                                   datakit::Tone(NoteHz(7 + id % 24), 100, kSfxRate, 0.4)});
    }
    if (id < 200 && id % 2 == 0) {
        return datakit::WavPcm16(kSfxRate, 1, samples);
    }
    return datakit::WavImaAdpcm(kSfxRate, 1, 256, samples);
}

}

SAMPLE_DATA(sounds) {
    std::map<int, datakit::Bytes> entries;
    for (int id = 0; id <= 90; ++id) {
        entries[id] = Music(id);
    }
    for (int id = 91; id <= 1350; ++id) {
        entries[id] = Effect(id);
    }
    return datakit::WriteFile(dir + "sounds.bin", datakit::SoundsArchive(entries));
}

#pragma once
#include "engine/C3DMatrix44.h"
#include "engine/C3DResource.h"

// Model animations (type 1) and camera animations (type 5): tracks of keys over time,
// read in place from their block. Every track's key count is checked against its record
// when the block is read; a track without keys evaluates to 0. Evaluation allocates
// nothing and scans the keys linearly.

// One polynomial key: start time (s), degree, four coefficients; t is absolute time.
class CAniKeyNormal {
public:
    static CAniKeyNormal Read(char const* key);
    float Evaluate(float t) const;
    float m_time;
    int m_type;
    float m_coef[4];
};

class C3DAniTrack {
public:
    C3DAniTrack() : m_pRecord(nullptr), m_pKeys(nullptr), m_numKeys(0) {}
    // Reads a track record of size bytes whose keys are keySize bytes each (0: keys of
    // a kind nothing evaluates, only the header is checked). False when they overrun it.
    bool Init(char* record, int size, int keySize);
    void EvaluateNormal(float time, void* out) const;                 // float
    void EvaluateFloat(int frame, float fraction, void* out) const;   // float
    void EvaluateTex(float time, void* out) const;                    // float u, v
    void EvaluateColor(float time, void* out) const;                  // packed colour
    void EvaluateAlpha(float time, void* out) const;                  // float
    void EvaluateVector(float, void*) const {}
    char* m_pRecord;
    char* m_pKeys;
    int m_numKeys;
};

class C3DAniPivot {
public:
    C3DAniPivot();
    ~C3DAniPivot();
    bool Init(char* record, int size, int keySize);
    void MakeMatrixKFNormal(C3DMatrix44& m, float time, int scaleSign) const;
    void MakeMatrixKFSMP(C3DMatrix44& m, int frame, float fraction, int scaleSign) const;
    char* m_pRecord;
    int m_id;
    int m_flags;
    C3DAniTrack m_position[3];
    C3DAniTrack m_rotation[4];
    C3DAniTrack* m_pScale;  // seven tracks, only with a scale chunk
    // The number of keys every position and rotation track holds when they all hold the
    // same number (as a sampled animation's do), else 0: where a frame falls is found once.
    int m_sharedKeys = 0;

private:
    void Build(C3DMatrix44& m, float const* values, int scaleSign) const;
};

class C3DAniVtx {
public:
    bool Init(char* record, int size);
    char* m_pRecord = nullptr;
    C3DAniTrack m_tracks[3];
};

// Per-vertex tracks through a map: one track index per vertex of the mesh.
class C3DAniColor {
public:
    ~C3DAniColor() { delete[] m_pTracks; }
    bool Init(char* record, int size);
    void Evaluate(float time, int vertex, int& colour) const;
    char* m_pRecord = nullptr;
    int m_numTracks = 0;
    char* m_pTrackMap = nullptr;
    C3DAniTrack* m_pTracks = nullptr;
    int m_numMapEntries = 0;
};

class C3DAniTex {
public:
    ~C3DAniTex() { delete[] m_pTracks; }
    bool Init(char* record, int size);
    void Evaluate(float time, int vertex, float* uv) const;
    int m_numTracks = 0;
    char* m_pTrackMap = nullptr;
    char* m_pRecord = nullptr;
    C3DAniTrack* m_pTracks = nullptr;
    int m_numMapEntries = 0;
};

class C3DAniMesh {
public:
    ~C3DAniMesh();
    bool Init(char* record, int size);
    void InitABSphere(char*) {}
    C3DAniVtx* m_pVertexAnims = nullptr;
    C3DAniColor* m_pColorAni = nullptr;
    C3DAniTex* m_pTexAni = nullptr;
    int m_numVertexAnims = 0;
};

class C3DMaterialAlphaAni {
public:
    int Init(char* record, int size);  // 0 when it found a track, -1 otherwise
    void Evaluate(float time, float& alpha) const { m_track.EvaluateAlpha(time, &alpha); }
    char* m_pRecord = nullptr;
    C3DAniTrack m_track;
    bool m_bActive = false;
};

// Position and rotation tracks of a record; nothing in the game reads bones this way.
class C3DAniBone {
public:
    bool Init(char* record, int size);
    bool m_hasPosition = false;
    C3DAniTrack m_position[3];
    C3DAniTrack m_rotation[4];
};

class C3DResAni : public C3DResource {
public:
    C3DResAni();
    ~C3DResAni() override;
    int Init() override { return -1; }
    virtual int Init(C3DResGeom* geometry);  // 0, or -1 when the block is refused
    bool InitAPivots(char* chunk, int size);
    bool InitAMeshes(char* chunk, int size);
    bool InitAMats(char* chunk, int size, C3DResGeom* geometry);
    void InitABSphere(char*) {}

    int GetFlags() const;
    int GetSampleRate() const;
    int GetDurationMs() const;
    void SetDurationMs(int ms);

    char* m_pResHeader;
    char* m_pPivotChunk;
    float m_duration;  // seconds
    int m_numPivots;
    int m_numMeshes;
    C3DAniPivot* m_pPivots;
    C3DAniMesh* m_pMeshes;
    C3DMaterialAlphaAni* m_pMaterialAlpha;
    int* m_pPivotMap;
    int m_numMaterialAlpha;  // entries of m_pMaterialAlpha
    int m_numGeomPivots;     // pivots of the geometry it was prepared against
    // The order it was made in among the animations: a key to it that, unlike its address,
    // is the same in every run and build that loads the same things.
    unsigned m_serial;
};

class C3DResCamera : public C3DResource {
public:
    C3DResCamera();
    ~C3DResCamera() override {}
    int Init() override;  // 0, or -1 when the block is refused
    void GetPosition(C3DVector& out, float time) const;
    void GetRotation(C3DQuat& out, float time) const;
    float GetFov(float time) const;
    void GetPosition(C3DVector& out, int frame, float fraction) const;
    void GetRotation(C3DQuat& out, int frame, float fraction) const;
    float GetFov(int frame, float fraction) const;
    int GetDurationMs() const;

    char* m_pResHeader;
    char* m_pTrackChunk;
    char* m_pFovChunk;
    float m_duration;
    C3DAniTrack m_tracks[7];
    C3DAniTrack m_fovTrack;
};

#pragma once
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"

class C3DRenderObject;
class C3DResAni;

// One extra bone transform for the pose pass: the pivot's local matrix is multiplied by
// the matrix (local = local x matrix) before the pivots are chained.
struct C3DExtraTransform {
    int pivot;
    C3DMatrix44 matrix;
};

// Plays one animation on a render object: the time in seconds, looping, stopping or
// staying at the end, folding the root motion into the object matrix at each restart,
// and the two passes that apply it (pose, then vertex data). One per render object.
class C3DAniChannel {
public:
    enum {
        kFlagLoop = 0x01,
        kFlagReverse = 0x02,
        kFlagStayAtEnd = 0x04,
        kFlagHalfMark = 0x10,
        kFlagObjectLoop = 0x20,
        kMaxWrapsPerStep = 64,
    };
    C3DAniChannel(int number, C3DRenderObject* owner);
    void SetAnim(C3DResAni* anim, int flags);
    void SetNextFrame(float seconds);
    // The pose pass; the extra transforms (count entries, none when null) apply in order.
    void Apply1(C3DExtraTransform const* extra = nullptr, int count = 0);
    void Apply2();
    void ApplyStatic() {}
    float GetAniLength() const;
    bool IsPlayAtEnd() const;
    bool IsPlayAtHalf() const;
    void UpdatePosition(int pivot, float time, C3DVector& out) const;
    void UpdatePosition(int pivot, C3DVector& out) const { UpdatePosition(pivot, m_time, out); }

    C3DRenderObject* m_pOwner;
    C3DResAni* m_pAnim;
    int m_number;
    float m_time;
    int m_flags;
    int m_playing;
    int m_reachedEnd;

private:
    void FoldRoot();
    float EvalTime() const;
    void HalfMarkRule();
};

class C3DAniPlayer {
public:
    explicit C3DAniPlayer(C3DRenderObject* owner);
    ~C3DAniPlayer();
    int Init(int count, int);
    int AddAni(C3DResAni* anim, int index, int);
    void SetAnim(int index, int, int flags);
    int SetNextFrame(float seconds);
    void Apply1(C3DExtraTransform const* extra = nullptr, int count = 0);
    void Apply2();
    void Apply(C3DExtraTransform const* extra = nullptr, int count = 0);
    C3DResAni* GetAni(int index) const { return index >= 0 && index < m_numAnims ? m_pAnims[index] : nullptr; }

    C3DRenderObject* m_pOwner;
    C3DResAni** m_pAnims;
    int m_numAnims;
    C3DAniChannel m_channel;
    C3DRenderObject* m_pOwner2;
};

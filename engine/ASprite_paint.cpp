/*
 * Draws sprites and measures them from the tables that loading filled. An animation frame leads to
 * a frame, a frame to its records, and a record to a module or to another frame, so painting and
 * measuring both recurse, and kMaxNesting bounds the depth. FModule and AFrame do the bounds
 * checks for the other methods and give null for a bad index. In flags, 16 mirrors in x and 32 in
 * y, around the given position.
 */
#include "engine/ASprite.h"
#include "engine/SpriteFormat.h"

// Turns a frame and a position inside it into a record of the shared table. The casts undo the
// storage as signed short. The pointer leads into the table and is not the caller's to free.
FModuleData const* ASprite::FModule(int frame, int fm) const {
    if (frame < 0 || frame >= m_frameFModuleCount.Count()) return nullptr;
    int count = (unsigned short)m_frameFModuleCount[frame];
    if (fm < 0 || fm >= count) return nullptr;
    int index = (unsigned short)m_frameFirstFModule[frame] + fm;
    if (index >= m_fmodules.Count()) return nullptr;
    return &m_fmodules[index];
}

// The same lookup for animations: first frame plus position, null when either index is out of
// range.
AFrameData const* ASprite::AFrame(int anim, int aframe) const {
    if (anim < 0 || anim >= m_animLength.Count()) return nullptr;
    if (aframe < 0 || aframe >= m_animLength[anim]) return nullptr;
    int index = (unsigned short)m_animFirstFrame[anim] + aframe;
    if (index >= m_aframes.Count()) return nullptr;
    return &m_aframes[index];
}

void ASprite::PaintFrame(int frame, int x, int y, int flags, int hx, int hy) {
    PaintFrameNested(frame, x, y, flags, hx, hy, 0);
}

// Paints the records in table order, so later ones cover earlier ones. The depth test ends the
// recursion when a frame contains itself, directly or through others.
void ASprite::PaintFrameNested(int frame, int x, int y, int flags, int hx, int hy, int depth) {
    if (frame < 0 || frame >= m_frameFModuleCount.Count() || depth > kMaxNesting) {
        return;
    }
    // Nested frames run their own PaintBegin and PaintEnd inside this pair, so the two must stay
    // balanced and no return may slip between them.
    PaintBegin();
    int count = (unsigned short)m_frameFModuleCount[frame];
    for (int i = 0; i < count; ++i) {
        PaintFModuleNested(frame, i, x, y, flags, hx, hy, depth);
    }
    PaintEnd();
}

void ASprite::PaintFModule(int frame, int fm, int x, int y, int flags, int hx, int hy) {
    PaintFModuleNested(frame, fm, x, y, flags, hx, hy, 0);
}

// Paints one record: a nested frame goes back through PaintFrameNested one level deeper, a module
// is drawn directly. hx and hy are just handed on.
void ASprite::PaintFModuleNested(int frame, int fm, int x, int y, int flags, int hx, int hy, int depth) {
    FModuleData const* f = FModule(frame, fm);
    if (f == nullptr) return;
    int index = SpriteRecordIndex(f->index, f->flags);
    // Mirroring turns the offset round: from x = 100 with an offset of 10, plain gives 110 and
    // mirrored 90.
    int px = (flags & 16) ? x - f->ox : x + f->ox;
    int py = (flags & 32) ? y - f->oy : y + f->oy;
    if (f->flags & SPRITE_FM_FRAME) {
        // The low four bits go in unshifted, so the mirror bits 16 and 32 reach the nested frame
        // as the caller gave them.
        PaintFrameNested(index, px, py, (f->flags & 15) ^ flags, hx, hy, depth + 1);
        return;
    }
    ModuleInfo const* m = GetModule(index);
    if (m == nullptr) return;
    // PaintModule takes the left edge, while a mirrored module ends at px. A width of 20 moves 90
    // to 70, so it covers 70 to 90, the reflection of 110 to 130.
    if (flags & 16) px -= m->w;
    if (flags & 32) py -= m->h;
    // Shifting by 4 moves the record's bits 1 and 2 onto the mirror bits 16 and 32. The XOR lets
    // two mirrors cancel: bit 1 in the record and 16 from the caller give 0.
    PaintModule(index, px, py, ((f->flags << 4) & 0xFF) ^ flags);
}

void ASprite::PaintAFrame(int anim, int aframe, int x, int y, int flags, int hx, int hy) {
    AFrameData const* a = AFrame(anim, aframe);
    if (a == nullptr) return;
    // Works out the anchor the frame is painted from. With x = 100, hx = 5 and an offset of 10,
    // plain gives ax = -5 and paints at 105; mirrored gives ax = 15 and paints at 85.
    int ax = (flags & 16) ? hx + a->ox : hx - a->ox;
    int ay = (flags & 32) ? hy + a->oy : hy - a->oy;
    PaintFrame(SpriteRecordIndex(a->frame, a->flags), x - ax, y - ay, (a->flags & 15) ^ flags, ax, ay);
}

int ASprite::GetAFrameTime(int anim, int aframe) const {
    AFrameData const* a = AFrame(anim, aframe);
    return a ? a->time : 0;
}

// Fills in x0 and y0 alone. The rest of r, or all of it for a bad index, keeps what the caller had
// there.
void ASprite::GetAFrameDisplacement(GLTrect& r, int anim, int aframe) const {
    AFrameData const* a = AFrame(anim, aframe);
    if (a == nullptr) return;
    r.x0 = a->ox;
    r.y0 = a->oy;
}

// An unknown module gives an empty rectangle at x, y. The flags do not matter, as mirroring keeps
// the size.
void ASprite::GetModuleRect(GLTrect& r, int module, int x, int y, int) const {
    ModuleInfo const* m = GetModule(module);
    int w = m ? m->w : 0, h = m ? m->h : 0;
    r.SetRect(x, y, x + w, y + h);
}

void ASprite::GetFModuleRect(GLTrect& r, int frame, int fm, int x, int y, int flags, int hx, int hy) const {
    GetFModuleRectNested(r, frame, fm, x, y, flags, hx, hy, 0);
}

void ASprite::GetFModuleRectNested(GLTrect& r, int frame, int fm, int x, int y, int flags, int hx, int hy,
                                   int depth) const {
    FModuleData const* f = FModule(frame, fm);
    if (f == nullptr) {
        r.SetRect(x, y, x, y);
        return;
    }
    int index = SpriteRecordIndex(f->index, f->flags);
    if (f->flags & SPRITE_FM_FRAME) {
        // The nested frame is measured at the origin into r, which is then moved by the position
        // and the record's offset.
        GetFrameRectNested(r, index, 0, 0, (f->flags & 15) ^ flags, hx, hy, depth + 1);
        r.SetRect(r.x0 + x + f->ox, r.y0 + y + f->oy, r.x1 + x + f->ox, r.y1 + y + f->oy);
        return;
    }
    GetModuleRect(r, index, x + f->ox, y + f->oy, flags);
}

void ASprite::GetFrameRect(GLTrect& r, int frame, int x, int y, int flags, int hx, int hy) const {
    GetFrameRectNested(r, frame, x, y, flags, hx, hy, 0);
}

void ASprite::GetFrameRectNested(GLTrect& r, int frame, int x, int y, int flags, int hx, int hy,
                                 int depth) const {
    int minX = 480, minY = 320, w = 0, h = 0;
    // Past the nesting limit a frame counts as having no records, which ends the recursion with a
    // rectangle of no area.
    int count = depth > kMaxNesting ? 0 : GetNumberOfFModules(frame);
    for (int i = 0; i < count; ++i) {
        GLTrect q;
        GetFModuleRectNested(q, frame, i, 0, 0, flags, hx, hy, depth);
        if (q.x0 < minX) minX = q.x0;
        if (q.y0 < minY) minY = q.y0;
        if (q.x1 > minX + w) w = q.x1 - minX;
        if (q.y1 > minY + h) h = q.y1 - minY;
    }
    // Reflects the measured span around x, to agree with painting. With x = 100, hx = 0, minX = 10
    // and w = 20, plain gives 110 to 130 and mirrored 70 to 90.
    int left = (flags & 16) ? x - (hx + minX + w) : x - (hx - minX);
    int top = (flags & 32) ? y - (hy + minY + h) : y - (hy - minY);
    r.SetRect(left, top, left + w, top + h);
}

int ASprite::GetAFrameFrame(int anim, int aframe) const {
    AFrameData const* a = AFrame(anim, aframe);
    return a ? SpriteRecordIndex(a->frame, a->flags) : -1;
}

int ASprite::GetAFrameFrameFirstModule(int anim, int aframe) const {
    // A missing animation frame arrives as -1, which FModule rejects, so the result is -1 as well.
    FModuleData const* f = FModule(GetAFrameFrame(anim, aframe), 0);
    return f ? SpriteRecordIndex(f->index, f->flags) : -1;
}

// The index names a frame instead of a module when the record has SPRITE_FM_FRAME set; callers
// have to tell the two apart themselves.
int ASprite::GetFModuleModuleIndex(int frame, int fmodule) const {
    FModuleData const* f = FModule(frame, fmodule);
    return f ? SpriteRecordIndex(f->index, f->flags) : -1;
}

void ASprite::GetAFrameRect(GLTrect& r, int anim, int aframe, int x, int y, int flags, int hx, int hy) const {
    AFrameData const* a = AFrame(anim, aframe);
    if (a == nullptr) {
        r.SetRect(x, y, x, y);
        return;
    }
    GetFrameRect(r, SpriteRecordIndex(a->frame, a->flags), x + a->ox, y + a->oy, (a->flags & 15) ^ flags, hx, hy);
}

// Mirroring in x counts 2 and in y counts 1, so flags of 48 give 3.
int ASprite::GetTransformFromFlags(int flags) {
    bool h = (flags & 16) != 0, v = (flags & 32) != 0;
    return h && v ? 3 : (h ? 2 : (v ? 1 : 0));
}

GLTrect ASprite::GetFrameBounds(int frame) const {
    GLTrect bounds(0, 0, 0, 0);
    int count = GetNumberOfFModules(frame);
    for (int i = 0; i < count; ++i) {
        GLTrect q;
        GetFModuleRect(q, frame, i, 0, 0, 0, 0, 0);
        // The first rectangle is taken as it is; merging it with the zero rectangle could pull the
        // origin into the bounds.
        if (i == 0) {
            bounds = q;
        } else {
            GLTrect u;
            u.UnionRect(&bounds, &q);
            bounds = u;
        }
    }
    return bounds;
}

// Drawing render objects and placed model instances with OpenGL ES 1.1: transforms on the
// software model-view stack, one interleaved array per mesh, one indexed draw per
// primitive group whose texture matches the pass.
#include <GLES/gl.h>

#include "engine/C3DMatrixStack44.h"
#include "engine/C3DMeshBatch.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLDispatch.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"

namespace {
void TranslateTextureMatrix(int unit, float u, float v) {
    SetActiveTextureSlot(unit, unit == 1);
    g_gl.MatrixMode(GL_TEXTURE);
    g_gl.Translatef(u, v, 0.0f);
    g_gl.MatrixMode(GL_MODELVIEW);
}

void ResetTextureMatrix(int unit) {
    SetActiveTextureSlot(unit, unit == 1);
    g_gl.MatrixMode(GL_TEXTURE);
    g_gl.LoadIdentity();
    g_gl.MatrixMode(GL_MODELVIEW);
}
}

void C3DRenderMesh::Render(C3DRenderObject* owner, bool alpha, bool gradedAlpha) {
    if (m_pArray == nullptr) return;
    int stride = m_stride;
    OGLSetVertexClientState(true, false);
    g_gl.VertexPointer(3, GL_FLOAT, stride, m_pArray);
    if (HasColors()) {
        OGLSetColorClientState(true, false);
        g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, m_pArray + 20);
    } else {
        OGLSetColorClientState(false, false);
    }
    OGLSetTexCoordClientState(0, true, false);
    g_gl.TexCoordPointer(2, GL_FLOAT, stride, m_pArray + 12);
    if (s_bHasMultiTexturing) {
        OGLSetTexCoordClientState(1, true, false);
        g_gl.TexCoordPointer(2, GL_FLOAT, stride, m_pArray + 12);
    }
    g_gl.PushMatrix();
    g_gl.MultMatrixf(g_ModelViewMatrixStack.CurrentMatrix()->m);
    C3DResGeom* geom = owner->m_pGeometry;
    TextureMgr* textures = C3DTextureMgr();
    int total = 0;
    if (geom != nullptr && geom->m_pMaterials != nullptr && geom->m_numMaterials > 0 && textures != nullptr) {
        for (int i = 0; i < m_pMesh->m_numPrimitives; ++i) {
            C3DPrimitive& prim = m_pMesh->m_pPrimitives[i];
            if (prim.m_material < 0 || prim.m_material >= geom->m_numMaterials || prim.m_numIndices <= 0) continue;
            C3DMaterial& m = geom->m_pMaterials[prim.m_material];
            Texture* t = textures->GetTexture(m.GetTextureId());
            if (t == nullptr) continue;  // no texture for the id: the group is skipped
            if (!s_renderAllMaterials && (t->m_hasAlpha != alpha || t->m_gradedAlpha != gradedAlpha)) continue;
            EnableTexMap(0, static_cast<int>(t->m_glName));
            GameLinkSetShader(m.m_shaderId);
            g_gl.DrawElements(GL_TRIANGLES, prim.m_numIndices, GL_UNSIGNED_SHORT, prim.m_pIndices);
            ++s_glDrawElements;
            total += prim.m_numIndices;
        }
    }
    if (total > 0 && g_gameLink.addDrawnIndices != nullptr) g_gameLink.addDrawnIndices(total);
    g_gl.PopMatrix();
}

// The batch takes the groups this mesh would draw, at the stack's matrix, their texture
// coordinates moved by (du, dv) as the texture matrix would move them.
void C3DRenderMesh::Gather(C3DRenderObject* owner, bool alpha, bool gradedAlpha, float du, float dv, bool lit,
                           unsigned light, float du1, float dv1) {
    if (m_pArray == nullptr) return;
    C3DResGeom* geom = owner->m_pGeometry;
    TextureMgr* textures = C3DTextureMgr();
    if (geom == nullptr || geom->m_pMaterials == nullptr || geom->m_numMaterials <= 0 || textures == nullptr) return;
    C3DMeshBatch::NextMesh();
    C3DMatrix44 const& m = *g_ModelViewMatrixStack.CurrentMatrix();
    int total = 0;
    for (int i = 0; i < m_pMesh->m_numPrimitives; ++i) {
        C3DPrimitive& prim = m_pMesh->m_pPrimitives[i];
        if (prim.m_material < 0 || prim.m_material >= geom->m_numMaterials || prim.m_numIndices <= 0) continue;
        Texture* t = textures->GetTexture(geom->m_pMaterials[prim.m_material].GetTextureId());
        if (t == nullptr) continue;
        if (!s_renderAllMaterials && (t->m_hasAlpha != alpha || t->m_gradedAlpha != gradedAlpha)) continue;
        if (lit) {
            C3DMeshBatch::AddLit(*this, prim, t->m_glName, m, du, dv, light, du1, dv1);
        } else {
            C3DMeshBatch::Add(*this, prim, t->m_glName, m, du, dv);
        }
        total += prim.m_numIndices;
    }
    if (total > 0 && g_gameLink.addDrawnIndices != nullptr) g_gameLink.addDrawnIndices(total);
    // Texture unit 0 is left the active one, as binding its texture would leave it.
    if (total > 0) SetActiveTextureSlot(0, false);
}

void C3DRenderObject::Render(bool alpha, bool gradedAlpha) {
    if (m_pMeshes == nullptr || m_pLocal == nullptr) return;
    C3DMatrix44 base;
    base.Mul(m_objectMatrix, m_pLocal[0]);
    g_ModelViewMatrixStack.PushMatrix()->PreMul(base);
    bool const batch = C3DMeshBatch::IsGathering();
    bool multiUsed = false;
    // Whether the second texture unit is on, as the drawing below leaves it: a lit actor
    // starts with it on; a one-texture mesh after a two-texture one turns it off, and
    // setting or resetting its texture matrix turns it on.
    bool unit1 = batch && C3DMeshBatch::IsLit();
    for (int i = 0; i < m_numMeshes; ++i) {
        if (m_pHidden[i] != 0) continue;
        int q = m_pMeshes[i].m_pMesh->GetPivotIndex();
        if (q >= m_numPivots) continue;  // swapped-in meshes on a pivot this model lacks
        g_ModelViewMatrixStack.PushMatrix()->PreMul(m_pAnimated[q]);
        bool uv0 = m_pUVTranslationOn[i * 2] != 0;
        bool uv1 = m_pUVTranslationOn[i * 2 + 1] != 0;
        bool multi = m_pMultiTexturing[i] != 0;
        // Gathered meshes are drawn later: a lit actor's one-texture meshes before its first
        // two-texture mesh had the second unit on without coordinates of their own, and are
        // drawn now; its two-texture meshes take the second unit's texture and offset along.
        bool gather = batch && (multi || multiUsed || !C3DMeshBatch::IsLit());
        if (uv0 && !gather) TranslateTextureMatrix(0, m_pUOffsets[i * 2], m_pVOffsets[i * 2]);
        if (multi) {
            multiUsed = true;
            if (uv1) {
                unit1 = true;
                if (!gather) TranslateTextureMatrix(1, m_pUOffsets[i * 2 + 1], m_pVOffsets[i * 2 + 1]);
            }
        } else if (multiUsed) {
            OGLSetTexCoordClientState(1, false, false);
            SetTexStage(0, true);
            unit1 = false;
        }
        if (gather) {
            bool const lit = multi && unit1;
            m_pMeshes[i].Gather(this, alpha, gradedAlpha, uv0 ? m_pUOffsets[i * 2] : 0.0f,
                                uv0 ? m_pVOffsets[i * 2] : 0.0f, lit, lit ? static_cast<unsigned>(g_pTexMapGLID[1]) : 0u,
                                lit && uv1 ? m_pUOffsets[i * 2 + 1] : 0.0f, lit && uv1 ? m_pVOffsets[i * 2 + 1] : 0.0f);
            if (uv1) unit1 = true;
            if (uv0) SetActiveTextureSlot(0, false);
            if (uv1) ResetTextureMatrix(1);
            g_ModelViewMatrixStack.PopMatrix();
            continue;
        }
        C3DRenderMesh::s_bHasMultiTexturing = multi;
        m_pMeshes[i].Render(this, alpha, gradedAlpha);
        C3DRenderMesh::s_bHasMultiTexturing = false;
        if (uv0) ResetTextureMatrix(0);
        if (uv1) {
            ResetTextureMatrix(1);
            unit1 = true;
        }
        g_ModelViewMatrixStack.PopMatrix();
    }
    g_ModelViewMatrixStack.PopMatrix();
}

void C3DRenderObject::RenderSpecificMeshes(int const* meshes, int count, bool alpha, bool gradedAlpha) {
    if (m_pMeshes == nullptr || m_pLocal == nullptr || meshes == nullptr) return;
    C3DMatrix44 base;
    base.Mul(m_objectMatrix, m_pLocal[0]);
    g_ModelViewMatrixStack.PushMatrix()->PreMul(base);
    for (int k = 0; k < count; ++k) {
        int i = meshes[k];
        if (i < 0 || i >= m_numMeshes || m_pHidden[i] != 0) continue;
        int q = m_pMeshes[i].m_pMesh->GetPivotIndex();
        if (q >= m_numPivots) continue;
        g_ModelViewMatrixStack.PushMatrix()->PreMul(m_pAnimated[q]);
        m_pMeshes[i].Render(this, alpha, gradedAlpha);
        g_ModelViewMatrixStack.PopMatrix();
    }
    g_ModelViewMatrixStack.PopMatrix();
}

int GLObjAnimation3D::Render(bool alpha, bool gradedAlpha, C3DVector* scale, bool) {
    if (m_pRenderObject == nullptr) return 1;
    if (m_ownTransform) {
        C3DMatrix44 m;
        C3DVector p = m_pAnimPos != nullptr ? *m_pAnimPos : C3DVector();
        m.SetTranslate(p.x, p.y, p.z);
        m.RotateZ(m_animYaw);
        m.RotateX(m_animAngleX);
        m.RotateY(m_animAngleY);
        if (scale != nullptr) m.Scale(scale->x, scale->y, scale->z);
        g_ModelViewMatrixStack.PushMatrix()->PreMul(m);
    }
    ApplyAnim(false);
    m_pRenderObject->Render(alpha, gradedAlpha);
    if (m_ownTransform) g_ModelViewMatrixStack.PopMatrix();
    return 1;
}

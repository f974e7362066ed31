// Dropping the mesh data that the render meshes have copied into their own arrays.
#include <cstring>

#include "engine/C3DFormat.h"
#include "engine/C3DResource.h"

using namespace C3DFormat;

namespace {
// The value 4 in keepFlags keeps the positions and 1 keeps the colours; texture coordinates and
// the mesh's own index list go whatever the flags say. The index lists of primitives survive,
// because they sit inside the kChunkElements chunk, which is kept whole.
bool IsDropped(uint32_t id, char keepFlags) {
    if (id == kChunkTexCoords || id == kChunkIndices32 || id == kChunkIndices16) return true;
    if (id == kChunkVertices) return (keepFlags & 4) == 0;
    if (id == kChunkColors) return (keepFlags & 1) == 0;
    return false;
}
}

// Packs the kept chunks towards the start of the record, in place, and returns the new size. The
// size field at byte 4 is left for the caller to write: dropping one 100-byte chunk from a
// 500-byte record returns 400 while the field still says 500.
int C3DMesh::GetSizeNoDuplicateGeometry(char keepFlags) {
    char* r = m_pRecord;
    int size = RdI32(r + 4);
    int src = kMeshHeadSize + (m_pBoundingSphere != nullptr ? kBSphereSize : 0);
    int dst = src;
    // Only the chunks the reader walked (and checked) are compacted; bytes after an
    // unknown chunk are carried along unchanged.
    while (src < m_readEnd) {
        uint32_t id = RdU32(r + src);
        int csize = RdI32(r + src + 4);
        if (!IsDropped(id, keepFlags)) {
            std::memmove(r + dst, r + src, csize);
            dst += csize;
        }
        src += csize;
    }
    // Must be worked out before m_readEnd changes, since the tail begins at the old end of the
    // walked chunks.
    int tail = size - m_readEnd;
    std::memmove(r + dst, r + m_readEnd, tail);
    m_readEnd = dst;
    return dst + tail;
}

// Expects a record that is already compacted, with m_readEnd at its new end. Pointers to dropped
// chunks become null while counts such as m_numIndices keep their values, so a count alone does
// not show that the data is still there.
void C3DMesh::RemapGeometry(char* record, char keepFlags) {
    m_pRecord = record;
    int pos = kMeshHeadSize;
    if (m_pBoundingSphere != nullptr) {
        m_pBoundingSphere = record + pos;
        pos += kBSphereSize;
    }
    for (int i = 0; i < m_numTexCoordSets; ++i) {
        m_pTexCoords[i] = nullptr;
    }
    m_pIndices = nullptr;
    if ((keepFlags & 4) == 0) m_pVertices = nullptr;
    if ((keepFlags & 1) == 0) m_pColors = nullptr;
    while (pos < m_readEnd) {
        char* c = record + pos;
        switch (RdU32(c)) {
        case kChunkVertices: m_pVertices = c + 12; break;
        case kChunkColors: m_pColors = c + 12; break;
        case kChunkElements: RemapElements(c); break;
        case kChunkBlend:
            m_pBoneChunk = c;
            m_pBoneRanges = c + 12;
            m_pBoneInfluences = c + 12 + 8 * m_numBones;
            break;
        case kChunkSkin: m_pSkinIndices = c + 12; break;
        default: break;
        }
        pos += RdI32(c + 4);
    }
}

void C3DMesh::RemapElements(char* chunk) {
    m_pElementChunk = chunk;
    int size = RdI32(chunk + 4);
    int filled = 0;
    int pos = kChunkHeaderSize;
    // Records come in the order InitElements stored them, so the nth one found belongs to
    // m_pPrimitives[n].
    while (pos <= size - 8 && filled < m_numPrimitives) {
        char* c = chunk + pos;
        if (RdU32(c) == kChunkPrimitive) {
            m_pPrimitives[filled++].Remap(c);
        }
        pos += RdI32(c + 4);
    }
}

// Each record's offset is measured from the old chunk address, so m_pMaterialChunk may change only
// after the loop.
void C3DResGeom::RemapMaterials(char* chunk) {
    char* oldChunk = m_pMaterialChunk;
    for (int i = 0; i < m_numMaterials; ++i) {
        m_pMaterials[i].Remap(chunk + (m_pMaterials[i].m_pRecord - oldChunk));
    }
    m_pMaterialChunk = chunk;
}

void C3DResGeom::CleanDuplicateGeometry(char keepFlags) {
    if (m_pBuffer == nullptr || m_pMeshChunk == nullptr) {
        return;
    }
    char* old = m_pBuffer;
    int head = static_cast<int>(m_pMeshChunk + kChunkHeaderSize - old);
    int64_t newSize = head;
    int* oldSizes = new int[m_numMeshes > 0 ? m_numMeshes : 1];
    int* newSizes = new int[m_numMeshes > 0 ? m_numMeshes : 1];
    for (int i = 0; i < m_numMeshes; ++i) {
        // The old size has to be saved first: it is the step through the old block, and the header
        // is overwritten two lines below.
        oldSizes[i] = RdI32(m_pMeshes[i].m_pRecord + 4);
        newSizes[i] = m_pMeshes[i].GetSizeNoDuplicateGeometry(keepFlags);
        WrI32(m_pMeshes[i].m_pRecord + 4, newSizes[i]);
        newSize += newSizes[i];
    }
    char* block = reinterpret_cast<char*>(new unsigned char[newSize]);
    std::memcpy(block, old, head);
    int64_t from = head;
    int64_t to = head;
    // With a head of 1000 bytes and two meshes shrinking from 500 to 200 and from 300 to 100, the
    // second is copied from 1500 to 1200 and the new block holds 1300 bytes.
    for (int i = 0; i < m_numMeshes; ++i) {
        std::memcpy(block + to, old + from, newSizes[i]);
        m_pMeshes[i].RemapGeometry(block + to, keepFlags);
        from += oldSizes[i];
        to += newSizes[i];
    }
    delete[] oldSizes;
    delete[] newSizes;
    // Everything before the first mesh record kept its offset.
    auto moved = [&](char* p) { return p != nullptr ? block + (p - old) : nullptr; };
    m_pResHeader = moved(m_pResHeader);
    m_pBoundingSphere = moved(m_pBoundingSphere);
    m_pPivotChunk = moved(m_pPivotChunk);
    m_pMeshChunk = moved(m_pMeshChunk);
    if (m_pMaterialChunk != nullptr) {
        RemapMaterials(moved(m_pMaterialChunk));
    }
    delete[] reinterpret_cast<unsigned char*>(old);
    m_pBuffer = m_pHeader = block;
    m_size = static_cast<int>(newSize);
    WrI32(block + 4, m_size);
}

#pragma once

class CNuvelo;
class CNuveloGL3DCamera;
namespace nuvelo {
class CNuveloGraphics;
class CNuveloMutableImage;
}

// The overlay's OpenGL ES renderer object: puts GL into a known state for the overlay
// (smooth shading, no depth test, back faces culled, nicest perspective correction, a
// 480 x 320 viewport, no lighting or blending, identity projection, the model-view stack at
// its bottom entry). Its frame operations serve a 3D pass the overlay never runs.
class CNuveloGlRenderer {
public:
    CNuveloGlRenderer();
    ~CNuveloGlRenderer();
    CNuveloGlRenderer(CNuveloGlRenderer const&) = delete;
    CNuveloGlRenderer& operator=(CNuveloGlRenderer const&) = delete;

    void SetCamera(CNuveloGL3DCamera const* camera) { m_camera = camera; }
    CNuveloGL3DCamera const* GetCamera() const { return m_camera; }
    bool InvertAspect(CNuvelo* owner, nuvelo::CNuveloMutableImage* image);
    bool Init(CNuvelo* owner, nuvelo::CNuveloMutableImage* image);
    void Free() {}
    void BeginRender();
    void EndRender();
    void SwapBuffers() {}
    // The target image of the graphics context (none is ever given to the renderer).
    nuvelo::CNuveloMutableImage* GetImage() const;
    void PerspectiveCorrection(bool nicest);
    void BackFaceCulling(bool on);
    CNuvelo* GetOwner() const { return m_owner; }

private:
    nuvelo::CNuveloGraphics* m_graphics;
    CNuvelo* m_owner;
    CNuveloGL3DCamera const* m_camera;
};

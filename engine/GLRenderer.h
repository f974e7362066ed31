#pragma once

class C3DVector;
class Graphics;
class MutableImage;

enum RendererType { RENDERER_SOFTWARE = 0, RENDERER_OPENGL_ES = 1 };

// Sets the initial OpenGL ES state for the screen image and offers a few fixed blend
// presets. Holds no GL objects; embedded in the GLCanvas.
class GLRenderer {
public:
    GLRenderer() : m_graphics(nullptr), m_initialised(false) {}
    ~GLRenderer() {}

    bool Init(MutableImage* image, RendererType type);
    bool IsInitialised() const { return m_initialised; }
    void Free() { m_initialised = false; }

    MutableImage* GetImage() const;
    int GetImageWidth() const;
    int GetImageHeight() const;

    void SwapBuffers() {}
    void Flush();
    void PopMatrix();
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);
    void Translate(C3DVector const& v);
    void Scale(C3DVector const& v);
    void PerspectiveCorrection(bool on);
    void InvertedBackFaceCulling(bool on);

    void SetNoAlpha1();
    void SetSubstractiveAlpha1();
    void SetAdditiveAlpha1();
    void SetShadowAlpha1();
    void SetSkyboxAlpha1();
    void SetTreeAlpha1();
    void SetFullAlpha1();
    void SetBinaryAlpha1();

private:
    Graphics* m_graphics;
    bool m_initialised;
};

#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

// Every GL call of the engine goes through this table. It holds the real GL entry points
// by default; tests swap single entries for recorders (GLDispatchReset puts them back).
struct GLDispatch {
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*DepthMask)(GLboolean flag);
    void (*DepthFunc)(GLenum func);
    void (*BlendFunc)(GLenum src, GLenum dst);
    void (*AlphaFunc)(GLenum func, GLclampf ref);
    void (*CullFace)(GLenum mode);
    void (*TexEnvi)(GLenum target, GLenum pname, GLint param);
    void (*TexEnvx)(GLenum target, GLenum pname, GLfixed param);
    void (*TexEnvfv)(GLenum target, GLenum pname, GLfloat const* params);
    void (*Color4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*EnableClientState)(GLenum array);
    void (*DisableClientState)(GLenum array);
    void (*ClientActiveTexture)(GLenum unit);
    void (*ActiveTexture)(GLenum unit);
    void (*BindTexture)(GLenum target, GLuint name);
    void (*Fogf)(GLenum pname, GLfloat param);
    void (*Fogfv)(GLenum pname, GLfloat const* params);
    void (*Hint)(GLenum target, GLenum mode);
    void (*Viewport)(GLint x, GLint y, GLsizei w, GLsizei h);
    void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, void const* ptr);
    void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, void const* ptr);
    void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, void const* ptr);
    void (*DrawElements)(GLenum mode, GLsizei count, GLenum type, void const* indices);
    void (*GenTextures)(GLsizei n, GLuint* names);
    void (*DeleteTextures)(GLsizei n, GLuint const* names);
    void (*TexParameterx)(GLenum target, GLenum pname, GLfixed param);
    void (*TexParameterf)(GLenum target, GLenum pname, GLfloat param);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                       GLint border, GLenum format, GLenum type, void const* pixels);
    void (*TexSubImage2D)(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                          GLenum type, void const* pixels);
    void (*CompressedTexImage2D)(GLenum target, GLint level, GLenum internalFormat, GLsizei w,
                                 GLsizei h, GLint border, GLsizei size, void const* data);
    void (*PixelStorei)(GLenum pname, GLint param);
    void (*MatrixMode)(GLenum mode);
    void (*LoadIdentity)();
    void (*Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void (*Orthof)(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f);
    void (*Frustumf)(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f);
    void (*Materialfv)(GLenum face, GLenum pname, GLfloat const* params);
    void (*Materialf)(GLenum face, GLenum pname, GLfloat param);
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*MultMatrixf)(GLfloat const* m);
    void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*DepthRangef)(GLclampf zNear, GLclampf zFar);
    // The social overlay's renderer and 3D camera (16.16 fixed point).
    void (*ShadeModel)(GLenum mode);
    void (*Flush)();
    void (*Frustumx)(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f);
    void (*Rotatex)(GLfixed angle, GLfixed x, GLfixed y, GLfixed z);
    void (*Translatex)(GLfixed x, GLfixed y, GLfixed z);
    void (*Color4x)(GLfixed r, GLfixed g, GLfixed b, GLfixed a);
    // OES framebuffer objects (an extension: resolved through EGL on first use; without it
    // the calls do nothing, generate name 0 and report GL_FRAMEBUFFER_UNSUPPORTED_OES).
    void (*GenFramebuffersOES)(GLsizei n, GLuint* names);
    void (*DeleteFramebuffersOES)(GLsizei n, GLuint const* names);
    void (*BindFramebufferOES)(GLenum target, GLuint name);
    void (*FramebufferTexture2DOES)(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture,
                                    GLint level);
    void (*GenRenderbuffersOES)(GLsizei n, GLuint* names);
    void (*DeleteRenderbuffersOES)(GLsizei n, GLuint const* names);
    void (*BindRenderbufferOES)(GLenum target, GLuint name);
    void (*RenderbufferStorageOES)(GLenum target, GLenum format, GLsizei w, GLsizei h);
    void (*FramebufferRenderbufferOES)(GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb);
    GLenum (*CheckFramebufferStatusOES)(GLenum target);
    void (*GetFramebufferAttachmentParameterivOES)(GLenum target, GLenum attachment, GLenum pname,
                                                   GLint* value);
    // The promotion catalogue's 2D layer and cover pages.
    void (*Orthox)(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f);
    void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Scissor)(GLint x, GLint y, GLsizei w, GLsizei h);
    void (*ClearColor)(GLclampf r, GLclampf g, GLclampf b, GLclampf a);
    void (*Clear)(GLbitfield mask);
    void (*ColorMask)(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
    void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*GetFloatv)(GLenum pname, GLfloat* params);
    void (*GetIntegerv)(GLenum pname, GLint* params);
    GLenum (*GetError)();
    void (*TexParameteri)(GLenum target, GLenum pname, GLint param);
};

extern GLDispatch g_gl;

// Restores the real GL entry points.
void GLDispatchReset();
// Entry points that do nothing (GenTextures hands out increasing names; the matrix and
// viewport queries answer identity matrices and the 320 x 480 viewport, other queries 0;
// GetError answers GL_NO_ERROR): for tools and fuzzing, which parse resources without a
// GL context.
void GLDispatchInstallNull();
// True when the current context names the extension in GL_EXTENSIONS.
bool GLHasExtension(char const* name);

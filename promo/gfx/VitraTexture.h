#pragma once
#include <cstdio>

class UIImage;

// A game's cover: its picture drawn as a transformed quad (with an optional darker
// reflection under it) whose projected corners are kept for hit tests. Allocated with the
// tagged new; the image is owned.
class VitraTexture {
public:
    UIImage* image;
    float width, height;  // the picture's size in pixels, 0 without a picture
    bool landscape;
    unsigned int texture;
    float* corners[4];    // (x, y) screen pixels, origin top left, of the quad drawn last

    // Reads the picture record at the file's position; the integer is not used.
    VitraTexture(FILE* file, bool landscape, int);
    ~VitraTexture();

    bool isLandScape() const { return landscape; }
    void paint(float x, float y, float z, float scale, float angle, float alpha, float brightness, bool reflection,
               float t);
    void paint(float x, float y, float z, float scale, float angle, float alpha, float brightness, bool reflection) {
        paint(x, y, z, scale, angle, alpha, brightness, reflection, 0.0f);
    }
    // Projects the cover box through the current modelview, projection and viewport.
    void calcCollisionBox();
    bool pointInRect(float x, float y) const;

private:
    VitraTexture(VitraTexture const&) = delete;
    VitraTexture& operator=(VitraTexture const&) = delete;
};

VitraTexture* loadTexture(FILE* file, char*, int landscape, int);

// Object point to window coordinates through column-major 4 x 4 matrices and a viewport;
// false when the projected w is 0.
bool gluProject(float objX, float objY, float objZ, float const modelview[16], float const projection[16],
                int const viewport[4], float* winX, float* winY, float* winZ);
void transform_point(float out[4], float const m[16], float const in[4]);

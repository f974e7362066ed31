#pragma once

// "shader_data" layout, shared by the shader loader and the data kit's writer. Little-endian,
// no gaps:
//
//   s32 shader count N, then N records:
//     u8 cull mode, u8 vertex colours, u8 has colour [+ u8 r, g, b, a]
//     u8 stage count S (at most SHADER_MAX_STAGES)
//     s32 x 8: depth enable, depth func, depth write, alpha func, alpha ref,
//              blend type, blend src, blend dst
//     u8 unused
//     u8 has material [+ u8 face, u8 shininess, 4 colours of u8 r, g, b, a]
//     S stages: s32 mode, u8 texture map (255 skips), u8 texture coordinate set,
//               when mode is GL_COMBINE: s32 x 14 (combine rgb, combine alpha,
//               src0-2 rgb, operand0-2 rgb, src0-2 alpha, operand0-2 alpha),
//               u8 rgb scale, u8 alpha scale, u8 has constant [+ u8 r, g, b, a]
enum {
    SHADER_MAX_STAGES = 2,
    SHADER_MIN_RECORD_SIZE = 38,
    SHADER_MODE_COMBINE = 0x8570,
    SHADER_MATERIAL_BACK = 1,
    SHADER_MATERIAL_FRONT_AND_BACK = 2,
};

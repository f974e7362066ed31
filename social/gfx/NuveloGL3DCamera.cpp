/*
 * Turns an eye position and three angles into a view matrix, loads it and a projection into OpenGL
 * ES, and converts points between world and screen. The setters only store values and raise
 * m_dirty; ComputeMatrix later rebuilds m_viewMatrix and m_invRotation together, and each method
 * that reads either one calls it first. Init has to run before ApplyTransform, because the
 * constructor leaves the viewport and both planes at zero. Lengths, ratios and degrees are 16.16,
 * while the sine and cosine calls take a separate fixed angle unit. Yaw comes from an arcsine in
 * two ways: SetLookAt computes it in floating point, GetAlignmentRotation reads it from a table.
 */
#include "social/gfx/NuveloGL3DCamera.h"

#include <cmath>

#include "engine/GLDispatch.h"

namespace {

// 1.0 in 16.16. Multiplying a whole number by it gives a fixed-point value, so 90 * kOne is 90
// degrees.
const int32_t kOne = 65536;

// Entry i: arcsin(i / 1023) in degrees, 16.16.
const int32_t kASinTable[1024] = {
    0, 3671, 7341, 11012, 14682, 18353, 22023, 25694, 29364, 33035,
    36706, 40376, 44047, 47718, 51389, 55060, 58731, 62402, 66073, 69744,
    73415, 77086, 80758, 84429, 88100, 91772, 95444, 99115, 102787, 106459,
    110131, 113803, 117476, 121148, 124820, 128493, 132166, 135839, 139512, 143185,
    146858, 150531, 154205, 157879, 161552, 165226, 168901, 172575, 176249, 179924,
    183599, 187274, 190949, 194624, 198300, 201976, 205652, 209328, 213004, 216681,
    220357, 224034, 227711, 231389, 235066, 238744, 242422, 246101, 249779, 253458,
    257137, 260816, 264496, 268175, 271855, 275536, 279216, 282897, 286578, 290260,
    293941, 297623, 301305, 304988, 308671, 312354, 316037, 319721, 323405, 327089,
    330774, 334459, 338144, 341830, 345516, 349202, 352889, 356576, 360263, 363951,
    367639, 371327, 375016, 378705, 382394, 386084, 389774, 393465, 397156, 400847,
    404539, 408231, 411923, 415616, 419310, 423003, 426697, 430392, 434087, 437782,
    441478, 445174, 448871, 452568, 456266, 459964, 463662, 467361, 471060, 474760,
    478461, 482161, 485863, 489564, 493266, 496969, 500672, 504376, 508080, 511785,
    515490, 519195, 522901, 526608, 530315, 534023, 537731, 541440, 545149, 548859,
    552569, 556280, 559992, 563704, 567416, 571129, 574843, 578557, 582272, 585987,
    589703, 593420, 597137, 600855, 604573, 608292, 612011, 615732, 619452, 623174,
    626896, 630618, 634341, 638065, 641790, 645515, 649241, 652967, 656694, 660422,
    664150, 667879, 671609, 675339, 679070, 682802, 686534, 690267, 694001, 697736,
    701471, 705207, 708943, 712680, 716418, 720157, 723897, 727637, 731378, 735119,
    738862, 742605, 746349, 750093, 753839, 757585, 761332, 765079, 768828, 772577,
    776327, 780078, 783829, 787582, 791335, 795089, 798843, 802599, 806355, 810113,
    813871, 817630, 821389, 825150, 828911, 832673, 836437, 840200, 843965, 847731,
    851497, 855265, 859033, 862802, 866572, 870343, 874115, 877888, 881661, 885436,
    889211, 892988, 896765, 900543, 904322, 908102, 911883, 915665, 919448, 923232,
    927017, 930803, 934589, 938377, 942166, 945955, 949746, 953538, 957330, 961124,
    964919, 968714, 972511, 976308, 980107, 983907, 987708, 991509, 995312, 999116,
    1002921, 1006727, 1010534, 1014342, 1018151, 1021962, 1025773, 1029585, 1033399, 1037213,
    1041029, 1044846, 1048664, 1052483, 1056303, 1060124, 1063947, 1067770, 1071595, 1075421,
    1079247, 1083076, 1086905, 1090735, 1094567, 1098400, 1102234, 1106069, 1109905, 1113743,
    1117581, 1121421, 1125262, 1129105, 1132948, 1136793, 1140639, 1144486, 1148335, 1152184,
    1156035, 1159888, 1163741, 1167596, 1171452, 1175309, 1179168, 1183028, 1186889, 1190752,
    1194615, 1198480, 1202347, 1206215, 1210084, 1213954, 1217826, 1221699, 1225573, 1229449,
    1233326, 1237205, 1241085, 1244966, 1248848, 1252732, 1256618, 1260505, 1264393, 1268282,
    1272173, 1276066, 1279960, 1283855, 1287752, 1291650, 1295550, 1299451, 1303353, 1307257,
    1311163, 1315070, 1318978, 1322888, 1326800, 1330713, 1334627, 1338543, 1342461, 1346380,
    1350300, 1354222, 1358146, 1362071, 1365998, 1369926, 1373856, 1377788, 1381721, 1385656,
    1389592, 1393530, 1397469, 1401410, 1405353, 1409297, 1413243, 1417191, 1421140, 1425091,
    1429043, 1432998, 1436953, 1440911, 1444870, 1448831, 1452794, 1456758, 1460724, 1464692,
    1468662, 1472633, 1476606, 1480580, 1484557, 1488535, 1492515, 1496497, 1500480, 1504466,
    1508453, 1512442, 1516432, 1520425, 1524419, 1528415, 1532413, 1536413, 1540415, 1544419,
    1548424, 1552431, 1556440, 1560451, 1564464, 1568479, 1572496, 1576515, 1580535, 1584558,
    1588582, 1592609, 1596637, 1600667, 1604700, 1608734, 1612770, 1616808, 1620848, 1624891,
    1628935, 1632981, 1637029, 1641080, 1645132, 1649186, 1653243, 1657301, 1661362, 1665424,
    1669489, 1673556, 1677625, 1681696, 1685769, 1689845, 1693922, 1698002, 1702083, 1706167,
    1710253, 1714342, 1718432, 1722525, 1726620, 1730717, 1734816, 1738918, 1743021, 1747127,
    1751236, 1755346, 1759459, 1763574, 1767691, 1771811, 1775933, 1780057, 1784184, 1788313,
    1792444, 1796578, 1800714, 1804852, 1808993, 1813136, 1817282, 1821430, 1825580, 1829733,
    1833888, 1838046, 1842206, 1846369, 1850534, 1854701, 1858871, 1863044, 1867219, 1871396,
    1875576, 1879759, 1883944, 1888132, 1892322, 1896515, 1900711, 1904909, 1909110, 1913313,
    1917519, 1921728, 1925939, 1930153, 1934369, 1938589, 1942811, 1947035, 1951263, 1955493,
    1959726, 1963961, 1968200, 1972441, 1976685, 1980931, 1985181, 1989433, 1993688, 1997946,
    2002207, 2006470, 2010737, 2015006, 2019279, 2023554, 2027832, 2032113, 2036397, 2040684,
    2044974, 2049267, 2053562, 2057861, 2062163, 2066468, 2070776, 2075087, 2079401, 2083718,
    2088038, 2092361, 2096687, 2101017, 2105349, 2109685, 2114024, 2118366, 2122711, 2127059,
    2131411, 2135766, 2140124, 2144485, 2148849, 2153217, 2157588, 2161963, 2166340, 2170721,
    2175106, 2179493, 2183885, 2188279, 2192677, 2197078, 2201483, 2205891, 2210302, 2214717,
    2219136, 2223558, 2227983, 2232412, 2236845, 2241281, 2245721, 2250164, 2254611, 2259061,
    2263515, 2267973, 2272434, 2276899, 2281368, 2285841, 2290317, 2294797, 2299280, 2303768,
    2308259, 2312754, 2317252, 2321755, 2326261, 2330772, 2335286, 2339804, 2344326, 2348852,
    2353382, 2357916, 2362453, 2366995, 2371541, 2376091, 2380645, 2385202, 2389765, 2394331,
    2398901, 2403475, 2408054, 2412636, 2417223, 2421814, 2426410, 2431009, 2435613, 2440221,
    2444834, 2449450, 2454071, 2458697, 2463327, 2467961, 2472600, 2477243, 2481890, 2486542,
    2491199, 2495860, 2500525, 2505195, 2509870, 2514549, 2519233, 2523922, 2528615, 2533313,
    2538016, 2542723, 2547435, 2552152, 2556873, 2561600, 2566331, 2571067, 2575808, 2580554,
    2585305, 2590061, 2594822, 2599588, 2604359, 2609134, 2613915, 2618701, 2623493, 2628289,
    2633090, 2637897, 2642709, 2647526, 2652348, 2657176, 2662009, 2666847, 2671691, 2676540,
    2681394, 2686254, 2691120, 2695991, 2700867, 2705749, 2710637, 2715530, 2720429, 2725333,
    2730243, 2735159, 2740081, 2745008, 2749941, 2754880, 2759825, 2764776, 2769733, 2774696,
    2779664, 2784639, 2789620, 2794606, 2799599, 2804598, 2809604, 2814615, 2819633, 2824657,
    2829687, 2834723, 2839766, 2844815, 2849871, 2854933, 2860002, 2865077, 2870159, 2875248,
    2880343, 2885444, 2890553, 2895668, 2900790, 2905919, 2911054, 2916197, 2921346, 2926503,
    2931666, 2936836, 2942014, 2947199, 2952390, 2957589, 2962796, 2968009, 2973230, 2978458,
    2983694, 2988937, 2994188, 2999446, 3004711, 3009985, 3015266, 3020554, 3025851, 3031155,
    3036467, 3041787, 3047115, 3052451, 3057795, 3063146, 3068507, 3073875, 3079251, 3084636,
    3090029, 3095430, 3100840, 3106258, 3111685, 3117120, 3122564, 3128017, 3133478, 3138948,
    3144427, 3149915, 3155412, 3160918, 3166433, 3171957, 3177490, 3183032, 3188584, 3194145,
    3199715, 3205295, 3210884, 3216483, 3222092, 3227710, 3233338, 3238976, 3244624, 3250282,
    3255949, 3261627, 3267315, 3273014, 3278722, 3284441, 3290171, 3295911, 3301661, 3307422,
    3313194, 3318977, 3324771, 3330575, 3336391, 3342217, 3348055, 3353905, 3359765, 3365637,
    3371520, 3377415, 3383322, 3389241, 3395171, 3401113, 3407067, 3413034, 3419012, 3425003,
    3431006, 3437022, 3443050, 3449091, 3455144, 3461211, 3467290, 3473383, 3479488, 3485607,
    3491740, 3497885, 3504044, 3510217, 3516404, 3522605, 3528819, 3535048, 3541291, 3547548,
    3553819, 3560106, 3566407, 3572722, 3579053, 3585399, 3591760, 3598136, 3604528, 3610935,
    3617358, 3623797, 3630252, 3636723, 3643210, 3649713, 3656233, 3662770, 3669324, 3675895,
    3682483, 3689088, 3695710, 3702350, 3709008, 3715684, 3722378, 3729091, 3735822, 3742571,
    3749339, 3756127, 3762933, 3769759, 3776604, 3783469, 3790354, 3797259, 3804185, 3811131,
    3818098, 3825085, 3832094, 3839124, 3846176, 3853250, 3860346, 3867464, 3874605, 3881768,
    3888955, 3896164, 3903398, 3910655, 3917936, 3925241, 3932571, 3939926, 3947306, 3954712,
    3962143, 3969600, 3977084, 3984594, 3992131, 3999696, 4007288, 4014908, 4022557, 4030234,
    4037940, 4045676, 4053441, 4061236, 4069062, 4076919, 4084807, 4092727, 4100679, 4108664,
    4116681, 4124732, 4132817, 4140937, 4149091, 4157281, 4165506, 4173768, 4182067, 4190404,
    4198778, 4207191, 4215643, 4224135, 4232667, 4241241, 4249856, 4258513, 4267213, 4275957,
    4284745, 4293579, 4302458, 4311384, 4320357, 4329379, 4338449, 4347570, 4356741, 4365964,
    4375240, 4384570, 4393954, 4403394, 4412891, 4422445, 4432059, 4441733, 4451468, 4461266,
    4471128, 4481055, 4491048, 4501110, 4511241, 4521444, 4531719, 4542068, 4552494, 4562997,
    4573580, 4584245, 4594993, 4605827, 4616749, 4627762, 4638866, 4650066, 4661364, 4672761,
    4684262, 4695869, 4707585, 4719414, 4731359, 4743423, 4755610, 4767925, 4780371, 4792953,
    4805676, 4818544, 4831563, 4844739, 4858077, 4871584, 4885266, 4899131, 4913186, 4927441,
    4941903, 4956582, 4971488, 4986633, 5002029, 5017689, 5033628, 5049860, 5066403, 5083277,
    5100501, 5118100, 5136099, 5154528, 5173419, 5192808, 5212740, 5233262, 5254430, 5276312,
    5298984, 5322541, 5347095, 5372787, 5399792, 5428337, 5458722, 5491359, 5526840, 5566077,
    5610602, 5663404, 5732199, 5898240,
};

// Keeps the low 32 bits. Callers add in 64 bits and narrow here, so a sum that is too large wraps
// round instead of overflowing a signed int: 0x80000000 comes back as the lowest int32_t.
int32_t Cut(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Arcsine of a 16.16 value clamped to [-1, 1], in 16.16 degrees truncated toward zero.
int32_t ArcSineDegrees(int32_t value) {
    // The clamp keeps std::asin inside its domain. A ratio of two rounded fixed-point values can
    // land just above 1.0, and the NaN that would follow has no defined conversion to int32_t.
    if (value > kOne) value = kOne;
    if (value < -kOne) value = -kOne;
    // The clamped value needs at most 17 bits, so a float holds it exactly. For example 32768
    // becomes 0.5, which gives about 30 degrees.
    float unit = static_cast<float>(value) / 65536.0f;
    double degrees = std::asin(static_cast<double>(unit)) * 180.0 / M_PI;
    return static_cast<int32_t>(degrees * 65536.0);
}

}  // namespace

// Starts with m_dirty false and identity matrices, so ComputeMatrix leaves the identity in place
// until Init or a setter raises the flag. The height is still zero here and ApplyTransform divides
// by it, which is why Init must come first.
CNuveloGL3DCamera::CNuveloGL3DCamera(bool)
    : m_position(),
      m_rotation(),
      m_fov(5 * kOne),
      m_near(0),
      m_far(0),
      m_centerX(0),
      m_centerY(0),
      m_width(0),
      m_height(0),
      m_dirty(false),
      m_viewMatrix(),
      m_invRotation(),
      m_frustumNormals() {
    m_viewMatrix.SetIdentity();
    m_invRotation.SetIdentity();
}

CNuveloGL3DCamera::~CNuveloGL3DCamera() = default;

// Sets the lens and viewport defaults: near plane 1.5, far plane 129, half field of view 21
// degrees, 480 x 320 pixels. Both arguments are ignored. Position and rotation keep their values,
// and the raised flag makes the next ComputeMatrix replace the identity matrices with ones built
// from them.
void CNuveloGL3DCamera::Init(CNuvelo*, bool) {
    m_near = kOne * 3 / 2;
    m_far = 129 * kOne;
    m_viewMatrix.SetIdentity();
    m_invRotation.SetIdentity();
    m_dirty = true;
    // A centre of 0, 0 makes screen coordinates offsets from the middle of the view, not from a
    // corner.
    m_centerX = 0;
    m_centerY = 0;
    m_fov = 21 * kOne;
    m_width = 480;
    m_height = 320;
}

// Angles are 16.16 degrees: x is pitch, y is yaw and z is roll. No matrix is built here, so
// several changes in a row cost one rebuild.
void CNuveloGL3DCamera::Set(GLTvec3D const& position, GLTvec3D const& rotation) {
    m_position = position;
    m_rotation = rotation;
    m_dirty = true;
}

// Takes half the vertical angle in 16.16 degrees. GetFocalLength and ApplyTransform read m_fov
// afresh on each call, so a new value takes effect without waiting for a matrix rebuild.
void CNuveloGL3DCamera::SetFov(int32_t fov) {
    m_fov = fov;
    m_dirty = true;
}

void CNuveloGL3DCamera::SetNearFarPlane(int32_t nearPlane, int32_t farPlane) {
    m_near = nearPlane;
    m_far = farPlane;
    m_dirty = true;
}

// Derives yaw from the horizontal part of the direction and pitch from its full length, then
// stores both through Set. Squared distances are summed in 16.16 and must stay below 32768.0,
// which is about 181 units of distance, because Cut wraps anything larger.
void CNuveloGL3DCamera::SetLookAt(GLTvec3D const& eye, GLTvec3D const& target) {
    GLTvec3D d = target - eye;
    int32_t h = GLTSqrt(Cut(int64_t(GLTMul(d.x, d.x)) + GLTMul(d.z, d.z)));
    // With no horizontal distance the yaw is undefined and the division by h would fail. The
    // camera then keeps its earlier position and rotation, so looking straight up or down through
    // this call changes nothing.
    if (h == 0) {
        return;
    }
    int32_t yaw = ArcSineDegrees(GLTDiv(d.x, h));
    int32_t length = GLTSqrt(Cut(int64_t(GLTMul(d.y, d.y)) + GLTMul(d.x, d.x) + GLTMul(d.z, d.z)));
    int32_t pitch = length != 0 ? ArcSineDegrees(GLTDiv(d.y, length)) : 0;
    // The arcsine covers only -90 to 90 degrees, so the sign of d.z selects the half circle. A
    // direction of (10, 0, -10) gives 45 and becomes -45; (10, 0, 10) also gives 45 and becomes
    // 225. Yaw 0 therefore looks along negative z.
    if (d.z <= 0) {
        yaw = -yaw;
    } else {
        yaw = Cut(int64_t(yaw) + 180 * kOne);
    }
    // Roll is set to 90 degrees on each successful call and replaces any roll given to Set
    // earlier.
    Set(eye, GLTvec3D(pitch, yaw, 90 * kOne));
}

// Rebuilds both matrices when a setter has raised m_dirty, and otherwise returns at once. Code
// that changes m_position or m_rotation must raise the flag, or the readers go on using old
// matrices.
void CNuveloGL3DCamera::ComputeMatrix() {
    if (!m_dirty) {
        return;
    }
    GLTmatrix rotation;
    GLTmatrix view;
    view.SetIdentity();
    // The view undoes the camera's placement, so the angles and the position are negated and the
    // product runs roll, pitch, yaw, translation. ApplyTransform issues the same sequence to
    // OpenGL ES; a change of order here has to be made there too, or projected points drift away
    // from what is drawn.
    rotation.SetRotate(-m_rotation.z, 0, 0, kOne);
    view = view * rotation;
    rotation.SetRotate(-m_rotation.x, kOne, 0, 0);
    view = view * rotation;
    rotation.SetRotate(-m_rotation.y, 0, kOne, 0);
    view = view * rotation;
    GLTmatrix translate;
    translate.SetTranslate(-m_position.x, -m_position.y, -m_position.z);
    m_viewMatrix = view * translate;

    // The rotation back to world space uses the opposite order and signs to the view. These calls
    // take the unit GLTDeg2FixedAngle returns, whereas SetRotate above takes 16.16 degrees.
    // Translation is left out, so users add m_position themselves.
    m_invRotation.SetIdentity();
    m_invRotation.RotateY(GLTDeg2FixedAngle(m_rotation.y));
    m_invRotation.RotateX(GLTDeg2FixedAngle(m_rotation.x));
    m_invRotation.RotateZ(GLTDeg2FixedAngle(m_rotation.z));
    m_dirty = false;
}

// Returns a copy, which later camera changes do not affect.
GLTmatrix CNuveloGL3DCamera::GetMatrix() {
    ComputeMatrix();
    return m_viewMatrix;
}

// Returns a reference to the member itself. Its contents change at the next rebuild, so a caller
// that needs a stable value has to copy it.
GLTmatrix& CNuveloGL3DCamera::GetInvMatrixNoTrans() {
    ComputeMatrix();
    return m_invRotation;
}

// Replaces both the projection and the model-view matrix and leaves GL_MODELVIEW as the current
// mode, ready for further object transforms.
void CNuveloGL3DCamera::ApplyTransform() {
    // Dividing 16.16 degrees by 5760 gives 4096 units to a full turn, since 360 * 65536 / 5760 =
    // 4096. The default 21 degrees becomes 238.
    int32_t a = GetFoVAtScale();
    int32_t tangent = GLTDiv(GLTSin(a), GLTCos(a));
    // Half the height of the near plane is the near distance times the tangent; half the width
    // scales that by the aspect ratio. With Init's values the tangent is about 0.38, top about
    // 0.57 and right, at 480 / 320 = 1.5, about 0.86.
    int32_t top = GLTMul(m_near, tangent);
    int32_t right = GLTMul(top, GLTDiv(m_width, m_height));
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.Frustumx(-right, right, -top, top, m_near, m_far);
    ComputeMatrix();
    ComputeFrustrumBTLR(top, top, m_near, m_far);
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.LoadIdentity();
    // OpenGL multiplies each new matrix on the right, so the translation issued last is applied to
    // a vertex first. The eye has to reach the origin before the world is turned around it.
    g_gl.Rotatex(-m_rotation.z, 0, 0, kOne);
    g_gl.Rotatex(-m_rotation.x, kOne, 0, 0);
    g_gl.Rotatex(-m_rotation.y, 0, kOne, 0);
    g_gl.Translatex(-m_position.x, -m_position.y, -m_position.z);
}

// Distance in pixels at which one world unit covers one pixel: half of a 320 pixel height times
// the cotangent of m_fov. At 21 degrees this is about 417, in 16.16. A zero sine returns 0, which
// makes the projecting methods place points at the centre.
int32_t CNuveloGL3DCamera::GetFocalLength() const {
    int32_t a = GLTDeg2FixedAngle(m_fov);
    int32_t sine = GLTSin(a);
    return sine != 0 ? GLTDiv(Cut((int64_t(GLTCos(a)) * 320) >> 1), sine) : 0;
}

GLTvec3D CNuveloGL3DCamera::GetScreenPosition(GLTvec3D const& world) {
    ComputeMatrix();
    GLTvec3D p;
    m_viewMatrix.Mul(world, p);
    // The camera looks along negative z, so this rejects points behind the eye and those up to one
    // unit ahead. It also keeps the division below away from zero. The caller gets a default
    // vector for them.
    if (p.z >= -kOne) {
        return GLTvec3D();
    }
    // The scale is negative because p.z is. Subtracting on x and adding on y makes screen x grow
    // to the right and y grow downwards: with a focal length of 400, the view point (2, 1, -10)
    // has s = -40 and lands at (80, -40). The returned z is still the view depth.
    int32_t s = GLTDiv(GetFocalLength(), p.z);
    return GLTvec3D(Cut(int64_t(m_centerX) - GLTMul(p.x, s)), Cut(int64_t(GLTMul(p.y, s)) + m_centerY), p.z);
}

// Batch form that brings the matrix up to date and works out the focal length once for all points.
// The screen array needs room for count entries; a count of zero or less writes nothing.
void CNuveloGL3DCamera::GetScreenPosition(int count, GLTvec3D const* world, GLTvec3D* screen) {
    ComputeMatrix();
    int32_t focal = GetFocalLength();
    for (int i = 0; i < count; ++i) {
        GLTvec3D p;
        m_viewMatrix.Mul(world[i], p);
        if (p.z >= -kOne) {
            // Unlike the single-point form, a rejected point keeps its view-space x and y. Its z
            // of 0 marks it, since a projected point has a z below -1.0.
            screen[i] = GLTvec3D(p.x, p.y, 0);
            continue;
        }
        int32_t s = GLTDiv(focal, p.z);
        screen[i] = GLTvec3D(Cut(int64_t(m_centerX) - GLTMul(p.x, s)), Cut(int64_t(GLTMul(p.y, s)) + m_centerY), p.z);
    }
}

// Reverses the projection for a point one focal length ahead of the eye. The result lies on that
// plane and not on any scene object; subtracting the camera position from it gives the picking
// direction. The input z is not read, and the result is true for each call.
bool CNuveloGL3DCamera::ScreenPositionToWorld(GLTvec3D const& screen, GLTvec3D& world) {
    int32_t focal = GetFocalLength();
    // Signs mirror GetScreenPosition: y is flipped back to point up, and negative z is forward.
    // The screen centre gives (0, 0, -focal).
    GLTvec3D d(Cut(int64_t(screen.x) - m_centerX), Cut(int64_t(m_centerY) - screen.y), -focal);
    ComputeMatrix();
    GLTvec3D rotated;
    m_invRotation.Mul(d, rotated);
    world = rotated + m_position;
    return true;
}

// Turns the forward vector (0, 0, -1) by pitch and yaw. Roll is left out because a turn about z
// does not move a vector lying on z. A local matrix is used, so the call neither needs nor
// refreshes the cached ones.
void CNuveloGL3DCamera::GetDirectionFromRot(GLTvec3D& out) const {
    GLTmatrix m;
    m.SetIdentity();
    m.RotateX(GLTDeg2FixedAngle(m_rotation.x));
    m.RotateY(GLTDeg2FixedAngle(m_rotation.y));
    m.Mul(GLTvec3D(0, 0, -kOne), out);
}

// Finds the yaw that faces from one point to another, ignoring height, with the same half-circle
// rule as SetLookAt. Points that share x and z give 0. For an offset of (1, 0, 1) the table gives
// about 45 degrees and the result is about 225.
int32_t CNuveloGL3DCamera::GetAlignmentRotation(GLTvec3D const& from, GLTvec3D const& to) {
    GLTvec3D d = to - from;
    int32_t q = Cut(int64_t(GLTMul(d.x, d.x)) + GLTMul(d.z, d.z));
    if (q == 0) {
        return 0;
    }
    int32_t root = GLTSqrt(q);
    int32_t angle = root != 0 ? ASin(GLTDiv(d.x, root)) : 0;
    return d.z <= 0 ? -angle : Cut(int64_t(angle) + 180 * kOne);
}

// Only the second argument is used. The normals are in camera space and point outwards, so for a
// positive top the forward vector (0, 0, -1) has a negative dot product with the top and bottom
// ones. A zero width gives a ratio of 0 in place of a division by zero.
void CNuveloGL3DCamera::ComputeFrustrumBTLR(int32_t, int32_t top, int32_t, int32_t) {
    int32_t r = m_width != 0 ? GLTDiv(m_height, m_width) : 0;
    GLTvec3D u(kOne, GLTMul(top, r), 0);
    GLTvec3D v(kOne, top, 0);
    // Normalising the pairs first gives the four normals unit length, because each one only
    // rearranges the two components and their signs.
    u.Normalize();
    v.Normalize();
    m_frustumNormals[0] = GLTvec3D(0, -v.x, v.y);
    m_frustumNormals[1] = GLTvec3D(0, v.x, v.y);
    m_frustumNormals[2] = GLTvec3D(-u.x, 0, u.y);
    m_frustumNormals[3] = GLTvec3D(u.x, 0, u.y);
}

// Table arcsine in 16.16 degrees. Steps are coarse near the ends: the last two entries jump from
// about 87.5 to 90 degrees.
int32_t CNuveloGL3DCamera::ASin(int32_t value) {
    // 65535 >> 6 is 1023, the last entry; an unclamped 65536 would index 1024, one past the end.
    if (value > 65535) value = 65535;
    if (value < -65535) value = -65535;
    // The sign is removed before the shift and put back afterwards, as the table holds only the
    // positive half. An input of 32768 reads entry 512, which is 1968200 or about 30.03 degrees.
    int32_t index = (value < 0 ? -value : value) >> 6;
    return value < 0 ? -kASinTable[index] : kASinTable[index];
}

// Multiplies values with 12 fraction bits, not the 16 used elsewhere in the class: 8192 * 6144, or
// 2.0 * 1.5, gives 12288, or 3.0. The work is done in float, so large products keep about 24
// significant bits.
int CNuveloGL3DCamera::FX_MUL(int a, int b) {
    float product = (static_cast<float>(a) / 4096.0f) * (static_cast<float>(b) / 4096.0f) * 4096.0f;
    // 2147483520 is the largest float below 2^31. Products at or beyond it saturate to the int
    // limits, because converting an out-of-range float to int is undefined.
    if (!(product > -2147483520.0f && product < 2147483520.0f)) {
        return product > 0 ? 0x7FFFFFFF : (product < 0 ? -0x7FFFFFFF - 1 : 0);
    }
    return static_cast<int>(product);
}

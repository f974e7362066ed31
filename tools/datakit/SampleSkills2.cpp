#include "tools/datakit/SampleSkills2.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {


Bytes FlameThrowerPickup() {
    // Lying on its side along x: the fuel tank, its cap, the hose looping back from the
    // tank's end to the gun, and the gun with its nozzle. One root pivot only: a pivot 2
    // would be taken for the sun by the lens flare.
    const uint32_t tank = Rgba(90, 92, 70), hose = Rgba(40, 40, 40), steel = Rgba(150, 150, 145);
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 8;
    g.sphere[3] = 30;
    g.materials.push_back(Skin(kMetalTexture));
    g.pivots = {At(-1, 8400, 0, 0, 0)};
    g.meshes = {Box(0, -6, 0, 8, 14, 7, 7, tank),  Box(0, 10, 0, 8, 2, 4, 4, steel),
                Box(0, 12, 6, 3, 2, 2, 2, hose),   Box(0, 4, 12, 3, 10, 2, 2, hose),
                Box(0, -6, 12, 3, 2, 2, 2, hose),  Box(0, 2, 16, 4, 12, 3, 3, steel),
                Box(0, 18, 16, 4, 5, 2, 2, steel)};
    for (c3d::Mesh& m : g.meshes) {
        for (c3d::Primitive& p : m.primitives) p.material = 0;
    }
    return c3d::GeometryBlock(g);
}


}  // namespace sample
}  // namespace datakit

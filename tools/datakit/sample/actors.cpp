// The actor definitions ("cdef", entry 1), their state tables ("sf") and the empty
// archive "a" that level loading opens.
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(actors) {
    using namespace datakit;
    return WriteFile(dir + "a.bin", Archive({})) &&
           WriteFile(dir + "cdef.bin", Archive({Bytes{}, SampleActorDefinitionsFile()})) &&
           WriteFile(dir + "sf.bin", Archive(SampleStateTables()));
}

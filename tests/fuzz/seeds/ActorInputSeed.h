#pragma once
// Seeds in the actor fuzz targets' input layout (tests/fuzz/FuzzActorInput.h).
#include "tools/datakit/formats/ArchiveWriter.h"

inline datakit::Bytes ActorInputSeed(int level, datakit::Bytes const& definitions, datakit::Bytes const& table) {
    datakit::ByteWriter w;
    w.U8(level).U16(static_cast<int>(definitions.size())).Raw(definitions).Raw(table);
    return w.bytes();
}

#pragma once
#include "tools/datakit/formats/OnlineConfig.h"

namespace datakit {

// The key:value pairs of the sample "oconf.bar", in file order (the fuzz seeds of its
// readers start from the same file).
ConfigPairs const& SampleOconfPairs();

}

// The overlay's main menu: its views, icons and notices.
#include "tools/datakit/NuveloArtKit.h"

namespace datakit {
namespace nvlart {

void AccountMenuFrames(SpriteBuilder& s) { (void)s; }

}  // namespace nvlart
}  // namespace datakit

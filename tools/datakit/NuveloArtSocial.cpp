// The message and trophy screens.
#include "tools/datakit/NuveloArtKit.h"

namespace datakit {
namespace nvlart {

void SocialScreenFrames(SpriteBuilder& s) { (void)s; }

}  // namespace nvlart
}  // namespace datakit

// The profile screen, the avatar and country pickers and the password form.
#include "tools/datakit/NuveloArtKit.h"

namespace datakit {
namespace nvlart {

void ProfileFrames(SpriteBuilder& s) { (void)s; }

}  // namespace nvlart
}  // namespace datakit

// The pictures of the way from the start to the menus: the two splashes and the title
// pictures, put into the "sprites" pack the front end's writers have made (registered under
// a name that sorts after theirs, so it runs last and keeps their entries).
#include <fstream>
#include <iterator>

#include "tools/datakit/formats/BootWriters.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(splash) {
    std::string path = dir + "sprites.bin";
    std::ifstream in(path, std::ios::binary);
    datakit::Bytes pack((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    return datakit::WriteFile(path, datakit::WithBootPictures(pack, 480, 320));
}

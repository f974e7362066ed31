// The controller on the sample folder: its states and their frames, the lists, links and
// the popup, the cover flow and the local files.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/pdl/PDL.h"
#include "promo/data/VitraGame.h"
#include "promo/ui/CatalogViewController.h"
#include "promo/ui/WhatsNewViewController.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "tests/promo/CatalogueDriver.h"
#include "tools/datakit/CatalogueWriters.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/SampleCatalogue.h"

namespace {

class CatalogueControllerTest : public CatalogueRunTest {
protected:
    // Frames spent in each state from the opening until the catalogue closes (or limit).
    std::map<int, int> StateFrames(int limit = 2000) {
        std::map<int, int> frames;
        for (int i = 0; i < limit; ++i) {
            int const open = Frame();
            if (open == 0) break;
            ++frames[vitra()->currentState()];
            if (vitra()->currentState() == cVitra::kStateMain && frames[cVitra::kStateMain] == 3) {
                vitra()->backPressed();
            }
            while (NetworkBusy()) {
                struct timespec pause = {0, 2000000};
                nanosleep(&pause, nullptr);
            }
        }
        return frames;
    }
    void WriteConfig(int games) {
        std::vector<datakit::CatalogueConfigGame> all = datakit::SampleCatalogueConfig(false);
        all.resize(static_cast<size_t>(games));
        ASSERT_TRUE(datakit::WriteFile(PathOf("VitraConfig"), datakit::CatalogueConfigFile(all, false)));
    }
};

TEST_F(CatalogueControllerTest, EachStateTakesItsFramesFor0_1And6Games) {
    WriteOconf(1, 1);  // nothing listens: the configuration download fails at once
    for (int games : {0, 1, 6}) {
        SCOPED_TRACE(games);
        WriteConfig(games);
        Open();
        std::map<int, int> frames = StateFrames();
        EXPECT_EQ(8, frames[cVitra::kStateAlloc]);
        EXPECT_EQ(1, frames[cVitra::kStatePoke]);
        EXPECT_EQ(13 + games, frames[cVitra::kStateLoading]);
        EXPECT_EQ(123, frames[cVitra::kStateUnloading]);
        EXPECT_EQ(0, Vitra_update());
        Vitra_release();
        EXPECT_EQ(0, isVitra_Active());
    }
}

}

/*
 * Runs a real overlay against the test web server. SetUp prepares the packs and the configuration,
 * Open builds the overlay, and the frame helpers drive its Update. Requests and NextRequest both
 * take from the same server queue, so a request read or skipped by one is gone for the other.
 */
#include "tests/social/screens/LoginScreenSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/DisplayEGL.h"
#include "social/shell/NuveloState.h"
#include "tests/support/ProsodyFixture.h"
#include "tools/datakit/DataKit.h"

void LoginScreenTest::SetUpTestSuite() {
    ASSERT_TRUE(OpenHeadlessPlatform());
}

void LoginScreenTest::SetUp() {
    OnlineTest::SetUp();
    // The cases that read pixels ask for the real GL (UseRealGL) before they open the overlay.
    UseNullGL();
    NuveloState::ResetSharedForTests();
    nvl_country[0] = '\0';
    ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(SavePath("")));
    WriteOconf({{"SkarnetURL", ServiceURL()}, {"SKNPHPVerNo", "12"}});
}

// The overlay goes first, so that the instance count shows whether a screen outlived it.
void LoginScreenTest::TearDown() {
    m_nuvelo.reset();
    UseRealGL();
    EXPECT_EQ(NuveloState::m_instanceCount, 0);
    OnlineTest::TearDown();
}

bool LoginScreenTest::UseChat(std::string& why) {
    ProsodyServer& prosody = TestProsody();
    if (!prosody.Running()) {
        why = prosody.Failure();
        return false;
    }
    WriteOconf({{"SkarnetURL", ServiceURL()},
                {"SKNPHPVerNo", "12"},
                {"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                {"ChatDomian", "localhost"},
                {"ChatRoomDomian", "conference.localhost"},
                {"ChatCACert", prosody.CACert()}});
    return true;
}

NuveloStateLogin* LoginScreenTest::Open(int language) {
    // Destroys the old overlay before the new one is built; the next reset alone would construct
    // the second while the first still lived.
    m_nuvelo.reset();
    m_nuvelo.reset(new CNuvelo(nullptr, nullptr, nullptr, language, m_token, true));
    EXPECT_EQ(m_nuvelo->Update(), 0);
    NuveloState* top = m_nuvelo->GetCurState();
    return top != nullptr && top->State() == NuveloState::kLogin ? static_cast<NuveloStateLogin*>(top) : nullptr;
}

void LoginScreenTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        m_nuvelo->Update();
    }
}

bool LoginScreenTest::RunUntil(std::function<bool()> const& done) {
    return PumpUntil([&] { m_nuvelo->Update(); }, done, 20000);
}

std::vector<int> LoginScreenTest::Requests(int waitMs) {
    std::vector<int> ids;
    ServedRequest request;
    // Once one request has arrived, 100 ms of silence ends the list. An entry of -1 marks a
    // request with fewer than two fields.
    while (server.Next(request, ids.empty() ? waitMs : 100)) {
        ids.push_back(request.fields.size() > 1 ? atoi(request.fields[1].c_str()) : -1);
    }
    return ids;
}

bool LoginScreenTest::NextRequest(int fid, std::vector<std::string>& fields, int waitMs) {
    // Frames go on while waiting: the overlay sends from its update.
    ServedRequest request;
    // Each round counts as 20 ms, even when a request arrives at once and is skipped, so 3000
    // allows 150 rounds.
    for (int waited = 0; waited < waitMs; waited += 20) {
        if (!server.Next(request, 20)) {
            if (m_nuvelo != nullptr) m_nuvelo->Update();
            continue;
        }
        if (request.fields.size() > 1 && atoi(request.fields[1].c_str()) == fid) {
            fields = request.fields;
            return true;
        }
    }
    return false;
}

std::string LoginScreenTest::Field(std::vector<std::string> const& fields, std::string const& key) {
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i] == key) return fields[i + 1];
    }
    return "<none>";
}

void LoginScreenTest::Write(std::string const& name, std::string const& text) {
    ASSERT_TRUE(datakit::WriteFile(SavePath(name.c_str()), datakit::Bytes(text.begin(), text.end())));
}


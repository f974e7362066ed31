/*
 * Turns the web callbacks of an overlay observer into a list of reports that a test can read back
 * in arrival order. Each of the four web handlers appends one entry holding kind, fid, code, text
 * and length, with zero or an empty string where the callback gives no such value. The menu and
 * chat handlers do nothing, so such events leave no trace in the list.
 */
#pragma once
// An overlay observer that records the web reports it gets, in the shape of the SDK's
// RecordingObserver, for tests of the overlay's online objects.
#include <string>
#include <vector>

#include "social/shell/SkarnObserver.h"
#include "tests/support/WebServiceFixture.h"

class NuveloRecorder : public nuvelo::SkarnObserver {
public:
    std::vector<Report> reports;

    void OnNetworkError() override { reports.push_back({Report::NetworkError, 0, 0, "", 0}); }
    void OnRequestTimeout(int fid) override { reports.push_back({Report::Timeout, fid, 0, "", 0}); }
    void OnRequestSuccess(int fid, char* text, int length) override {
        // The text is copied by its given length, so zero bytes inside it are kept and the report
        // outlives the caller's buffer. Null text is stored as an empty string beside the length
        // as given.
        reports.push_back({Report::Success, fid, 0, text ? std::string(text, static_cast<size_t>(length)) : "", length});
    }
    void OnRequestFailure(int fid, int code) override { reports.push_back({Report::Failure, fid, code, "", 0}); }

    void OnMenuItemClicked(int) override {}
    void OnChatConnected() override {}
    void OnChatDisconnect(int) override {}
    void OnChatRoster(char const*, char const*, char const*, int) override {}
    void OnChatRosterPresence(char const*, char const*, char const*, int) override {}
    void OnChatSession(char*) override {}
    void OnChatMessage(char*, char*) override {}
    void OnChatAddBuddy(char const*) override {}
    void OnChatRemoveBuddy(char const*) override {}
    void OnChatBuddyRequest(char const*, char const*) override {}
    void OnChatRoomInvitation(char const*, char const*, char const*, char const*, char const*) override {}
    void OnChatRoomMessage(char const*, char const*, char const*) override {}
    void OnChatRoomFound(char const*, char const*) override {}
    void OnChatRoomPresence(char const*, char const*, int) override {}
    void OnChatRoomInvitationDecline(char const*, char const*, char const*) override {}
    void OnChatRoomConfigResult(char const*, bool) override {}
};

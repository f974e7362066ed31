/*
 * Turns each callback into one string, a keyword, a space and the arguments joined by "|", and
 * appends it to a single list in order of arrival. Tests then query that list by whole line or by
 * prefix instead of keeping a flag per event. The text is copied during the callback, so a line
 * stays valid after the chat has freed its arguments.
 */
#pragma once
// An observer of either chat that records every chat and room event as a line of text
// ("message <from>|<body>", "room-presence <room>|<nick>|<code>", ...). Observer is the
// chat's observer type; the report of a connection's end is added by each chat's recorder.
#include <algorithm>
#include <string>
#include <vector>

template <class Observer>
class ChatEventLines : public Observer {
public:
    // Public, so a test can also check the order of events; it grows until Clear.
    std::vector<std::string> events;

    bool Has(std::string const& line) const { return std::find(events.begin(), events.end(), line) != events.end(); }
    // Compares from the start of the line only: "message " does not count a "room-message " line,
    // while "room-" counts messages, presences and errors of rooms together. An empty prefix
    // counts all lines.
    int Count(std::string const& prefix) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](std::string const& e) {
            return e.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    // The first line with this prefix; "" when none.
    std::string First(std::string const& prefix) const {
        // Returns a copy, so the result outlives a later Clear or a growing list.
        for (std::string const& e : events) {
            if (e.compare(0, prefix.size(), prefix) == 0) {
                return e;
            }
        }
        return "";
    }
    void Clear() { events.clear(); }

    void OnChatConnected() override { events.push_back("connected"); }
    void OnChatRoster(const char* jid, const char* name, const char* group, int subscription) override {
        // Text arguments must not be null, since they are appended as C strings; an empty one
        // leaves its place between the bars, as in "roster a@b|||0" for no name and no group.
        events.push_back(std::string("roster ") + jid + "|" + name + "|" + group + "|" + std::to_string(subscription));
    }
    void OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) override {
        events.push_back(std::string("presence ") + jid + "|" + name + "|" + group + "|" + std::to_string(presence));
    }
    void OnChatSession(char* jid) override { events.push_back(std::string("session ") + jid); }
    void OnChatMessage(char* from, char* body) override { events.push_back(std::string("message ") + from + "|" + body); }
    void OnChatAddBuddy(const char* jid) override { events.push_back(std::string("add ") + jid); }
    void OnChatRemoveBuddy(const char* jid) override { events.push_back(std::string("remove ") + jid); }
    void OnChatBuddyRequest(const char* jid, const char* message) override {
        events.push_back(std::string("request ") + jid + "|" + message);
    }

    void OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                              const char* inviterName) override {
        // All five fields are written even when empty, so an expected line needs all four bars.
        events.push_back(std::string("invitation ") + room + "|" + from + "|" + reason + "|" + password + "|" +
                         inviterName);
    }
    void OnChatRoomMessage(const char* room, const char* nick, const char* message) override {
        events.push_back(std::string("room-message ") + room + "|" + nick + "|" + message);
    }
    void OnChatRoomFound(const char* jid, const char* name) override {
        events.push_back(std::string("found ") + jid + "|" + name);
    }
    void OnChatRoomPresence(const char* room, const char* nick, int code) override {
        events.push_back(std::string("room-presence ") + room + "|" + nick + "|" + std::to_string(code));
    }
    void OnChatRoomError(const char* room, int error) override {
        events.push_back(std::string("room-error ") + room + "|" + std::to_string(error));
    }
    void OnChatRoomInvitationDecline(const char* room, const char* invitee, const char* reason) override {
        events.push_back(std::string("decline ") + room + "|" + invitee + "|" + reason);
    }
    void OnChatRoomConfigResult(const char* room, bool success) override {
        // The flag is written as a digit: "config room|1" for success, "config room|0" for
        // failure.
        events.push_back(std::string("config ") + room + "|" + (success ? "1" : "0"));
    }
};

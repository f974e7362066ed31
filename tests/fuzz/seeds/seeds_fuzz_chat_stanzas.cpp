/*
 * Writes one chat stanza per seed, built by the data kit's stanza functions and copied to bytes as
 * plain text. The seeds cover a full and a sparse room invitation, a room's details, a list of
 * rooms and a presence.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ChatStanzas.h"

namespace {
datakit::Bytes Text(std::string const& text) {
    return datakit::Bytes(text.begin(), text.end());
}
// The recipient in every seed, a full address with its resource part after the slash.
const char* const kMe = "playerone@localhost/SkarnChat";
}

FUZZ_SEEDS(fuzz_chat_stanzas) {
    WriteSeed(dir, "invitation", Text(datakit::ChatInvitation("lobby@conference.localhost", kMe,
                                                              "lobby@conference.localhost/Two", "Join my match",
                                                              "Player Two", "pass", "Come", true)));
    // Here the sender is a plain user address without a resource, two texts are empty and the
    // remaining arguments keep their defaults.
    WriteSeed(dir, "invitation_bare", Text(datakit::ChatInvitation("lobby@conference.localhost", kMe,
                                                                   "playertwo@localhost", "", "")));
    WriteSeed(dir, "room_info", Text(datakit::ChatRoomInfo("lobby@conference.localhost", kMe,
                                                           {{"muc#roominfo_subject", "Tonight"},
                                                            {"muc#roominfo_description", "Practice"},
                                                            {"muc#roominfo_occupants", "3"}})));
    // The second room has an empty name, so the list holds both a named and an unnamed room.
    WriteSeed(dir, "room_list", Text(datakit::ChatRoomList("conference.localhost", kMe,
                                                           {{"lobby@conference.localhost", "Lobby"},
                                                            {"quiet@conference.localhost", ""}})));
    WriteSeed(dir, "presence", Text(datakit::ChatRoomPresence("lobby@conference.localhost/Two", kMe, "xa")));
}

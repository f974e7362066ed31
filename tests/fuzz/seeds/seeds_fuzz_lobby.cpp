/*
 * Writes lobby sessions as three control bytes followed by the server's frames joined into one
 * stream. Frames that answer a request are built with Reply and the others with Frame, and the
 * third control byte sets the request that is outstanding when they arrive. The seeds go from
 * login through lobby lists, joining and launching to pushed messages, and end with frames at a
 * size boundary.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/LobbyWriter.h"

using namespace datakit::lobby;

namespace {
// Three bytes pick the read size, the connection level (with the automatic-match flag in
// its top bit) and the outstanding request; the TCP stream follows.
datakit::Bytes Seed(uint8_t piece, uint8_t level, uint8_t status, std::vector<datakit::Bytes> const& frames) {
    datakit::Bytes out = {piece, level, status};
    for (auto const& f : frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

LobbyEntry Lobby(int id, std::string const& name) {
    // Entries made here differ only in id and name; the last field is a parameter text of nine
    // values separated by bars.
    return {id, name, "x", 1, 2, 3, 4, 2, 0, "1|2|3|4|5|6|7|8|9"};
}
}

FUZZ_SEEDS(fuzz_lobby_frames) {
    datakit::Bytes established = Frame(2, {});
    WriteSeed(dir, "login", Seed(63, 1, 0, {established, Reply(6, 0, {Str("welcome"), Str("T7")})}));
    // The same message as the login answer above, but with 48 in place of 0 and no fields.
    WriteSeed(dir, "login_error", Seed(63, 1, 0, {Reply(6, 48)}));
    WriteSeed(dir, "create", Seed(7, 2, 3, {Reply(12, 0, {Int(12)})}));
    WriteSeed(dir, "list", Seed(5, 2, 9, {Reply(14, 0, LobbyListFields({Lobby(1, "ann"), Lobby(2, "")}, false))}));
    // The name contains a bar, the character that also separates the values of the parameter text.
    WriteSeed(dir, "list_params", Seed(63, 2, 17, {Reply(97, 0, LobbyListFields({Lobby(3, "bob|1")}, true))}));
    WriteSeed(dir, "list_300", Seed(63, 2, 9, {Reply(14, 0, LobbyListFields({Lobby(1, "a")}, false, 300))}));
    WriteSeed(dir, "join", Seed(3, 2, 12, {Reply(16, 0, MemberListFields({{"ann", "t", 2, "10"}, {"bob", "u", 3, "0"}}))}));
    WriteSeed(dir, "rejoin", Seed(63, 2, 13, {Reply(46, 0, MemberListFields({{"ann", "t", 2, "10"}}))}));
    WriteSeed(dir, "params", Seed(63, 3, 5, {Reply(37, 0), Reply(40, 0), Reply(34, 0), Reply(20, 0), Reply(25, 0)}));
    WriteSeed(dir, "launch", Seed(63, 3, 7, {Reply(43, 0), Frame(50, {Str("127.0.0.1"), Short(8376), Short(8377), Int(12)})}));
    // Message 41 comes twice, first with three fields and then with a single one, so both lengths
    // occur in one stream.
    WriteSeed(dir, "pushes", Seed(2, 3, 19, {Frame(17, MemberFields({"cid", "t", 2, "0"})), Frame(21, {Str("ann"), Str("bob")}),
                                             Frame(35, {Blob("1|2")}), Frame(38, {Str("ann"), Str("x"), Blob("10")}),
                                             Frame(41, {Str("ann"), Str("x"), Byte(3)}), Frame(41, {Str("zed")}),
                                             Frame(44, {}), Frame(80, {})}));
    // 0x82 is the automatic-match flag, 0x80, combined with connection level 2.
    WriteSeed(dir, "automatch", Seed(63, 0x82, 19, {Reply(57, 16433), Frame(76, {Int(4)}), Reply(75, 0)}));
    WriteSeed(dir, "finish", Seed(63, 2, 14, {Reply(4, 0), Reply(10, 0)}));
    // A normal frame follows the empty one, so the stream does not end at the empty frame.
    WriteSeed(dir, "empty_frame", Seed(1, 2, 19, {Frame(0, {}, 0), established}));
    // Two marker bytes and a four-byte id come before the text, so 4090 letters make a frame body
    // of 4096 bytes. The last seed adds one letter to reach 4097.
    std::string body(4090, 'a');
    WriteSeed(dir, "frame_4096", Seed(63, 2, 19, {Frame(97, {Raw(body)})}));
    WriteSeed(dir, "frame_4097", Seed(63, 2, 19, {Frame(97, {Raw(body + "b")})}));
}

/*
 * Builds network seeds at three levels: bare records, datagrams with keys and connection steps,
 * and sequences of data frames between host and client. AllRecords feeds the first two. In the
 * last two, a leading byte picks receiver and timing for each part, and a three-byte separator
 * splits one seed into several parts, so their order is the order of events.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/NetWriter.h"

namespace dk = datakit::net;

namespace {
// One record of each of nine kinds, back to back, so a reader that takes the wrong length for one
// loses its place in those after it.
datakit::Bytes AllRecords() {
    dk::Settings settings{"Host", 0, 17, 1, 2, 8, true, true, false, 10, 25, false, true};
    dk::Scores scores{60000, 3, 4, {16, 17, 255}, {1, 2}, {2}, {1}, {}, {5, 6, 7}};
    dk::Init init{6, 2, {0, 130, 2, 130, 5, 130, 9, 130, 14, 130, 20, 130}, 51, {10, 20, 30}, 33, {2, 1, 2, 3}};
    // The 1283 equals (20 << 6) | 3, the same packing that the session seeds write out.
    dk::FrameData frame{9050, -1000, 100, 1000, 1283, 10, -2, 3, 800, 200, -50, 0};
    return dk::Join({dk::Signal(5, 18, 3), dk::UserSettings(0, "Ann", 10, 2, true), dk::PlayerFrameData(16, frame),
                     dk::ConfirmationRequest(0xFFFE), dk::GameSettings(0, settings), dk::GameScores(0, scores),
                     dk::InitData(0, init), dk::Time(0, 1234, 255), dk::Config(0, {0, 0, 5}, {1})});
}
}

FUZZ_SEEDS(fuzz_net_records) {
    WriteSeed(dir, "all_records", AllRecords());
    WriteSeed(dir, "signal", dk::Signal(5, 18, 3));
    // Put together field by field to carry a 40-character name.
    WriteSeed(dir, "long_name", dk::Wire().Header(7, 0).Wide(std::string(40, 'x')).U8(10).S8(0).Bool(true).bytes);
}

FUZZ_SEEDS(fuzz_net_datagram) {
    datakit::Bytes separator{'|', '#', '|'};
    // Sender byte: low two bits pick the address, bit 2 the client as receiver, bits 3..6 the
    // clock step, bit 7 asks the client to connect.
    auto to = [](uint8_t pick, datakit::Bytes const& bytes) {
        datakit::Bytes out{pick};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    dk::Settings settings{"Host", 0, 17, 1, 2, 8, true, true, false, 10, 25, false, true};
    WriteSeed(dir, "ping", to(0, dk::Ping()));
    // 0x86 is address 2, client receiving, with the connect request and no clock step; 0x0E is the
    // same address and receiver, one clock step on and no request. The key 0x1234 must be the same
    // in all three datagrams, as they belong to one connection.
    WriteSeed(dir, "discover_and_connect",
              dk::Join({to(0x84 | 2, dk::Keyed(dk::kPackDiscoverData, 0x1234, dk::GameSettings(0, settings))), separator,
                        to(0x0C | 2, dk::Keyed(dk::kPackConnected, 0x1234)), separator,
                        to(0x0C | 2, dk::Data(0x1234, AllRecords()))}));
    // Sender byte 1 means address 1 with the host receiving. The steps follow a connection's life:
    // ping, connect, connected, data, service, disconnect.
    WriteSeed(dir, "host_side",
              dk::Join({to(1, dk::Ping()), separator, to(1, dk::Keyed(dk::kPackConnect, 0)), separator,
                        to(1, dk::Keyed(dk::kPackConnected, 0)), separator, to(1, dk::Data(0, AllRecords())), separator,
                        to(1, dk::Keyed(dk::kPackService + 1, 0, dk::Signal(1, 2, 3))), separator,
                        to(1, dk::Keyed(dk::kPackDisconnect, 0))}));
}

FUZZ_SEEDS(fuzz_net_session) {
    // First byte: bit 0 the client receives (else the host), bits 1..6 the clock step × 10 ms;
    // then the records of one data frame. The host's player is 17, the client's 18.
    datakit::Bytes separator{'|', '#', '|'};
    // A pick of 2 is the host after 10 ms, 3 the client after 10 ms, 4 the host after 20 ms and 40
    // the host after 200 ms.
    auto frame = [](uint8_t pick, std::initializer_list<datakit::Bytes> records) {
        datakit::Bytes out{pick};
        for (auto const& r : records) out.insert(out.end(), r.begin(), r.end());
        return out;
    };
    // The request with its id goes directly before the record it covers. New records take a fresh
    // id; using one again means a repeat.
    auto reliable = [](uint16_t id, datakit::Bytes const& record) {
        return dk::Join({dk::ConfirmationRequest(id), record});
    };
    WriteSeed(dir, "join", dk::Join({frame(2, {reliable(0x8001, dk::UserSettings(0, "Zed", 0, 3, true))}), separator,
                                     frame(3, {reliable(0x8002, dk::Signal(0, 20, 0))})}));
    // The client's time record is negative, and the signal before it goes without a confirmation
    // request.
    WriteSeed(dir, "sync", dk::Join({frame(2, {reliable(0x8003, dk::Signal(18, 17, 0))}), separator,
                                     frame(3, {reliable(0x8004, dk::Signal(0, 19, 7))}), separator,
                                     frame(3, {dk::Signal(0, 18, 4)}), separator,
                                     frame(3, {reliable(0x8005, dk::Time(0, -420, 255))})}));
    datakit::Bytes dead = dk::Wire().Header(3, 18).U8(17).S8(-5).bytes;
    // The -300 needs the 16-bit field. This record is sent before the one built above it.
    datakit::Bytes hurt = dk::Wire().Header(2, 18).S16(18).S16(17).S16(-300).Bool(true).U8(4).bytes;
    dk::FrameData moving{9000, -500, 80, 1500, (20 << 6) | 4, 10, -2, 3, 800, 200, -50, 0};
    WriteSeed(dir, "scored_kill",
              dk::Join({frame(4, {dk::PlayerFrameData(18, moving)}), separator, frame(2, {reliable(0x8006, hurt)}),
                        separator, frame(2, {reliable(0x8007, dead)}), separator,
                        frame(3, {reliable(0x8008, dk::Signal(0, 14, 0))})}));
    // The second frame repeats both records under their old ids after 200 ms, then adds the same
    // confirmation request twice with no record behind it.
    WriteSeed(dir, "resend_burst",
              dk::Join({frame(2, {reliable(0x8009, dk::Signal(18, 16, 0)), reliable(0x800A, dk::Signal(18, 26, 2))}),
                        separator,
                        frame(40, {reliable(0x8009, dk::Signal(18, 16, 0)), reliable(0x800A, dk::Signal(18, 26, 2)),
                                   dk::ConfirmationRequest(1), dk::ConfirmationRequest(1)})}));
}

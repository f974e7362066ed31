// The wire records: exact bytes, round trips of every type, and malformed input.
#include <gtest/gtest.h>

#include <cstring>

#include "game/net/MPGameSettings.h"
#include "game/net/MPUserSettings.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkUserData.h"
#include "tests/net/NetTestSupport.h"

using namespace nettest;
namespace dk = datakit::net;
typedef NetworkUserData U;

// Expected bytes are written out by hand, so a change to the wire layout fails here even if writer
// and reader still agree with each other. The header is one type byte and a 16-bit id, low byte
// first. The signal thus reads 0A for type 10, 05 00 for id 5, 12 00 for code 18, then the single
// value byte.
TEST(NetRecords, KnownByteStrings) {
    Owned<U::Signal> signal(new U::Signal);
    signal->id = 5;
    signal->code = 18;
    signal->value = 3;
    EXPECT_EQ(WriteEntry(signal.get()), (Bytes{0x0A, 0x05, 0x00, 0x12, 0x00, 0x03}));
    EXPECT_EQ(WriteEntry(signal.get()), dk::Signal(5, 18, 3));

    Owned<U::ConfirmationRequest> confirm(new U::ConfirmationRequest);
    confirm->id = 0xFFFE;
    // A confirmation has no body: three header bytes carry the whole message, with the id 0xFFFE
    // going out as FE FF.
    EXPECT_EQ(WriteEntry(confirm.get()), (Bytes{0x0C, 0xFE, 0xFF}));

    Owned<U::UserSettings> user(new U::UserSettings);
    user->id = 0;
    SetName(user->name, "Ann");
    user->faction = 10;
    user->skin = 2;
    user->ready = true;
    // The name is preceded by its length in bytes, not letters: "Ann" is three 16-bit units, so
    // the length is 6. Faction, skin and ready follow as one byte each.
    EXPECT_EQ(WriteEntry(user.get()),
              (Bytes{0x07, 0x00, 0x00, 0x06, 0x00, 0x41, 0x00, 0x6E, 0x00, 0x6E, 0x00, 0x0A, 0x02, 0x01}));

    Owned<U::PlayerFrameData> frame(new U::PlayerFrameData);
    frame->id = 16;
    frame->yaw = 9050;
    frame->pitch = -1000;
    frame->health = 100;
    frame->time = 1000;
    // State and weapon share 16 bits, with the weapon in the low six. State 20 and weapon 3 give
    // 20 * 64 + 3 = 1283, or 0x0503, which appears below as 03 05.
    frame->stateAndWeapon = 20 * 64 + 3;
    // The target goes out in quarter units, unlike the position further down. The shift keeps the
    // sign: -8 becomes -2, sent as FE FF.
    frame->targetX = 40 >> 2;
    frame->targetY = -8 >> 2;
    frame->targetZ = 12 >> 2;
    frame->posX = 800;
    frame->posY = 200;
    frame->posZ = -50;
    frame->connectivity = 0;
    Bytes expected{0x01, 0x10, 0x00, 0x5A, 0x23, 0x18, 0xFC, 0x64, 0xE8, 0x03, 0x00, 0x00, 0x03, 0x05,
                   0x0A, 0x00, 0xFE, 0xFF, 0x03, 0x00, 0x20, 0x03, 0xC8, 0x00, 0xCE, 0xFF, 0x00};
    EXPECT_EQ(WriteEntry(frame.get()), expected);
    EXPECT_EQ(expected.size(), 27u);
}

TEST(NetRecords, ArraysTrimTrailingZerosAndReaderZeroesTheRest) {
    Owned<U::GameScores> scores(new U::GameScores);
    short ids[6] = {16, 17, 18, 255, 255, 255};
    unsigned short kills[6] = {3, 1, 2, 0, 0, 0};
    memcpy(scores->playerIds, ids, sizeof(ids));
    memcpy(scores->kills, kills, sizeof(kills));
    memcpy(scores->deaths, kills, sizeof(kills));
    memcpy(scores->dogTags, kills, sizeof(kills));
    memcpy(scores->headShots, kills, sizeof(kills));
    Bytes bytes = WriteEntry(scores.get());
    dk::Scores s{0, 0, 0, {16, 17, 18, 255, 255, 255}, {3, 1, 2}, {3, 1, 2}, {3, 1, 2}, {3, 1, 2}, {}};
    EXPECT_EQ(bytes, dk::GameScores(0, s));
    // The first length sits after 3 header bytes and 8 bytes of fixed fields. The 255 entries are
    // not zero, so they are not trimmed and six 2-byte ids give 12. The kills length comes 14
    // bytes later, past that 2-byte length and its 12 bytes.
    EXPECT_EQ(bytes[3 + 8] | (bytes[3 + 9] << 8), 12);       // player ids: all six
    EXPECT_EQ(bytes[3 + 8 + 14] | (bytes[3 + 8 + 15] << 8), 6);   // kills: three

    // A record that already holds values gets zeros after the received elements.
    Owned<U::GameScores> target(new U::GameScores);
    // The target is dirtied first, so that zeros in kills 3 to 5 can only come from the reader and
    // not from a fresh block.
    memset(target->kills, 0x7F, sizeof(target->kills));
    // The record's own Deserialize reads the body alone, so the reader starts past the 3-byte
    // header.
    U::Reader reader(bytes.data() + 3, bytes.data() + bytes.size());
    U::GameScores::Deserialize(target.get(), reader);
    EXPECT_FALSE(reader.overrun);
    EXPECT_FALSE(reader.capped);
    EXPECT_EQ(reader.pos, bytes.data() + bytes.size());
    EXPECT_EQ(target->kills[2], 2);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(target->kills[i], 0) << i;
    EXPECT_EQ(target->playerIds[5], 255);

    // Config: value 19 non-zero, 20..31 zero → 20 values, byte length 80.
    Owned<U::Config> config(new U::Config);
    config->values[19] = 7;
    Bytes configBytes = WriteEntry(config.get());
    EXPECT_EQ(configBytes[3] | (configBytes[4] << 8), 80);
    EXPECT_EQ(configBytes.size(), 3u + 2 + 80 + 2);

    // Wide names: 32 units → 64 bytes; empty → length 0 only.
    Owned<U::UserSettings> user2(new U::UserSettings);
    for (int i = 0; i < 32; ++i) user2->name[i] = static_cast<unsigned short>('a' + i % 26);
    // The size is 3 for the header, 2 for the length, 64 for the name with no terminator, and 3
    // for faction, skin and ready.
    EXPECT_EQ(WriteEntry(user2.get()).size(), 3u + 2 + 64 + 3);
    Owned<U::UserSettings> empty(new U::UserSettings);
    EXPECT_EQ(WriteEntry(empty.get()), (Bytes{7, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(NetRecords, FieldEncodings) {
    // An odd u16 array length takes length ÷ 2 elements; a received 2 reads as true.
    Bytes bytes = dk::Wire().Header(7, 0).U16(3).U16('Z').U8(0x11).U8(10).S8(-1).U8(2).bytes;
    int consumed = 0;
    Owned<U::UserSettings> user(ReadEntry(bytes, &consumed));
    ASSERT_NE(user.get(), nullptr);
    EXPECT_EQ(consumed, static_cast<int>(bytes.size()));
    EXPECT_EQ(NameOf(user->name), "Z");
    EXPECT_EQ(user->faction, 10);
    EXPECT_EQ(user->skin, -1);
    EXPECT_TRUE(user->ready);

    // weaponCode: weapon 0 is 1, or -1 for a head shot; a GameSettings map of level 3 is 17.
    Owned<U::PlayerDeadInfo> dead(new U::PlayerDeadInfo);
    dead->killerId = 17;
    dead->weaponCode = -1;
    EXPECT_EQ(WriteEntry(dead.get()), (Bytes{3, 0, 0, 17, 0xFF}));
}

// Comparison is done on serialized bytes rather than on the structs, because some fields are
// narrower on the wire than in memory and would not survive a memory compare.
TEST(NetRecords, EveryTypeRoundTrips) {
    NetworkUserData* db = NetworkUserData::DatabaseGameData();
    for (int type = 0; type < U::TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        NetworkData::Entry* original = db->Create(type);
        ASSERT_NE(original, nullptr);
        // Fill every body byte with a varying non-zero pattern, then fix the header and
        // the fields whose wire form is narrower than the struct.
        unsigned char* raw = reinterpret_cast<unsigned char*>(original);
        // The fill starts after the Entry base, so the header keeps sane values until it is set
        // below. Going through SizeOf means a new type is covered without a change to this loop.
        for (int i = sizeof(NetworkData::Entry); i < U::SizeOf(type); ++i) raw[i] = static_cast<unsigned char>(i * 7 + 1);
        original->type = static_cast<unsigned char>(type);
        original->id = static_cast<unsigned short>(0x1234 + type);
        original->time = 0;
        // bools must hold 0 or 1 to compare equal after the trip
        switch (type) {
        case U::TYPE_PLAYER_STATE: static_cast<U::PlayerState*>(original)->flag = true; break;
        case U::TYPE_PLAYER_HURT_FIRE: static_cast<U::PlayerHurtFire*>(original)->headShot = false; break;
        case U::TYPE_GAME_SETTINGS: {
            U::GameSettings* g = static_cast<U::GameSettings*>(original);
            g->autoAim = true; g->lifeRegeneration = false; g->teamAutoBalance = true; g->flagA = true; g->flagB = false;
            break;
        }
        case U::TYPE_USER_SETTINGS: static_cast<U::UserSettings*>(original)->ready = true; break;
        case U::TYPE_PLAYER: static_cast<U::Player*>(original)->isYou = true; break;
        default: break;
        }
        NetworkData::Entry* clone = db->Clone(original);
        ASSERT_NE(clone, nullptr);
        Bytes bytes = WriteEntry(original);
        // The clone is checked by its wire form: a field that Clone misses shows up as differing
        // bytes.
        EXPECT_EQ(WriteEntry(clone), bytes);
        int consumed = 0;
        NetworkData::Entry* back = ReadEntry(bytes, &consumed);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(consumed, static_cast<int>(bytes.size()));
        EXPECT_EQ(back->type, type);
        EXPECT_EQ(back->id, original->id);
        EXPECT_EQ(WriteEntry(back), bytes);
        // Create, Clone and ReadEntry each hand over a block that the caller gives back to the
        // pool.
        db->Free(back);
        db->Free(clone);
        db->Free(original);
    }
    // Type numbers outside the table on either side give null instead of a block, which lets a
    // reader reject an unknown type byte.
    EXPECT_EQ(db->Create(16), nullptr);
    EXPECT_EQ(db->Create(-1), nullptr);
}

// Frames read through the transport's frame reader: what reaches the receive event.
namespace {
std::vector<int> s_seen;
void Collect(NetworkComms::EventArgs* args) {
    // Packs type and id into one number so a whole delivery compares as a list of ints: 10001 is
    // type 10 with id 1, 7009 is type 7 with id 9.
    s_seen.push_back(args->record->type * 1000 + args->record->id);
}
}

TEST(NetRecords, MalformedFramesAreCappedOrDroppedAndEndTheFrame) {
    NetworkGame game;
    game.ReceiveEvent.Add(&Collect);
    Bytes signal = dk::Signal(1, 2, 3);
    // Forty letters are 80 bytes against a field of 32 units. The length is honest and the bytes
    // are present, so this exercises capping and not overrun.
    Bytes longName = dk::Wire().Header(7, 9).Wide(std::string(40, 'x')).U8(10).S8(0).Bool(true).bytes;
    // The array claims 0xFFFE bytes while one 2-byte element follows, so the remaining fields of
    // the record are missing and nothing may reach the event.
    Bytes hugeScores = dk::Wire().Header(9, 4).S32(0).S16(0).S16(0).U16(0xFFFE).U16(1).bytes;
    struct Case {
        char const* name;
        Bytes frame;
        std::vector<int> expected;
    } cases[] = {
        {"two good records", dk::Join({signal, dk::Signal(2, 0, 0)}), {10001, 10002}},
        {"name over capacity: capped record, then the frame ends", dk::Join({longName, signal}), {7009}},
        {"entry past the frame end", dk::Join({signal, Bytes(signal.begin(), signal.end() - 1)}), {10001}},
        {"unknown type", dk::Join({signal, Bytes{16, 0, 0}, signal}), {10001}},
        {"header cut short", dk::Join({signal, Bytes{10, 1}}), {10001}},
        {"array length past the end, then fields missing", hugeScores, {}},
        {"empty frame", Bytes(), {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        s_seen.clear();
        Bytes copy = c.frame;   // exact size, so ASan sees any read past the end
        // An empty frame is passed as a null pointer with length 0, which the receiver has to
        // accept.
        game.ReceiveFrame(0, copy.empty() ? nullptr : copy.data(), static_cast<int>(copy.size()));
        EXPECT_EQ(s_seen, c.expected);
    }

    // The capped name holds its first 32 units and no more.
    int consumed = 0;
    Owned<U::UserSettings> user(ReadEntry(dk::Join({longName, signal}), &consumed));
    ASSERT_NE(user.get(), nullptr);
    // A capped record makes the reader report the end of the frame as its next position. That is
    // why the good signal after it is not delivered in the table above.
    EXPECT_EQ(consumed, static_cast<int>(longName.size() + signal.size()));   // the frame end
    EXPECT_EQ(user->name[31], 'x');
    EXPECT_EQ(user->faction, 10);   // the units past capacity were stepped over
}

namespace {
// A session layer whose reader claims a record without moving on.
class StuckReader : public NetworkComms {
public:
    // Returns its own input position together with a valid record. A receive loop that trusted the
    // record alone would spin on the same bytes forever, so calls must stop at 1.
    unsigned char const* Deserialize(NetworkData::Entry*& entry, unsigned char const* in, unsigned char const*) override {
        entry = NetworkUserData::DatabaseGameData()->Create(NetworkUserData::TYPE_SIGNAL);
        ++calls;
        return in;
    }
    int calls = 0;
};
}

TEST(NetRecords, ARecordThatDoesNotAdvanceEndsTheFrame) {
    StuckReader comms;
    Bytes frame = dk::Signal(1, 2, 3);
    EXPECT_TRUE(comms.ReceiveFrame(0, frame.data(), static_cast<int>(frame.size())));
    EXPECT_EQ(comms.calls, 1);
}

TEST(NetRecords, InitDataIsAppliedWithinTheReceiversTables) {
    // The sender's table has 4 rows of 3 columns, the receiver's 6 rows of 2, so neither dimension
    // matches.
    dk::Init init{4, 3, {}, 2, {500, 600}, 32, {9, 9, 9, 9}};
    for (int i = 0; i < 12; ++i) init.rankTable.push_back(static_cast<uint16_t>(100 + i));
    Owned<U::InitData> data(ReadEntry(dk::InitData(0, init)));
    ASSERT_NE(data.get(), nullptr);

    int ranks[6][2] = {{0, 130}, {2, 130}, {5, 130}, {9, 130}, {14, 130}, {20, 130}};
    data->ApplyRanks(ranks);
    for (int r = 0; r < 4; ++r) {
        // Rows are located by the sender's column count: row 1 starts at index 3 and gives 103 and
        // 104, and the third column is passed over. Rows 4 and 5 were not sent and keep their old
        // values.
        EXPECT_EQ(ranks[r][0], 100 + 3 * r) << r;
        EXPECT_EQ(ranks[r][1], 100 + 3 * r + 1) << r;
    }
    EXPECT_EQ(ranks[4][0], 14);
    EXPECT_EQ(ranks[5][1], 130);

    int damage[51] = {};
    // The return value is the number of entries written: two weapons were sent, so the other 49
    // stay as they were.
    EXPECT_EQ(data->ApplyWeaponDamage(damage, 51), 2);
    EXPECT_EQ(damage[1], 600);
    int dogTags[4] = {2, 1, 2, 3};
    EXPECT_FALSE(data->ApplyDogTags(dogTags));   // marker 32: unchanged
    EXPECT_EQ(dogTags[3], 3);
    data->marker = 33;
    EXPECT_TRUE(data->ApplyDogTags(dogTags));
    EXPECT_EQ(dogTags[0], 9);

    // A row count and column count beyond the table never reach past it.
    data->rankRows = 255;
    data->rankColumns = 255;
    data->ApplyRanks(ranks);
    EXPECT_EQ(ranks[0][1], 101);
}

TEST(NetRecords, SettingsObjects) {
    MPUserSettings user;
    EXPECT_EQ(user.name[0], 0);
    EXPECT_EQ(user.faction, 10);
    EXPECT_EQ(user.skin, 0);
    EXPECT_FALSE(user.ready);

    MPGameSettings* settings = new MPGameSettings();
    EXPECT_EQ(settings->serverName[0], 0);
    EXPECT_EQ(settings->type, U::TYPE_GAME_SETTINGS);
    EXPECT_EQ(settings->playerLimit, 0);   // the pool block starts zero-filled
    EXPECT_EQ(settings->timeLimit, 0);

    dk::Settings host{std::string(32, 'H'), 1, 17, 2, 3, 8, true, false, true, 10, 50, true, true};
    Owned<U::GameSettings> received(ReadEntry(dk::GameSettings(0, host)));
    ASSERT_NE(received.get(), nullptr);
    EXPECT_EQ(received->serverName[31], 'H');
    settings->AdoptHostSettings(*received.get());
    // The received name fills its 32 units with no terminator. Adopting it keeps 31 letters,
    // leaving room for the zero that ends the string.
    EXPECT_EQ(NameOf(settings->serverName), std::string(31, 'H'));
    EXPECT_EQ(settings->map, 17);
    EXPECT_EQ(settings->playerLimit, 8);
    EXPECT_TRUE(settings->flagB);
    EXPECT_EQ(settings->scoreLimit, 50);
    delete settings;
}

#pragma once
#include <cstdint>

// Desktop stand-ins for what a phone player does with a second finger and by tilting the
// phone. A desktop has one mouse (finger 0), while play wants two fingers at once: the move
// stick and the look area or the fire button.
//
// - The keyboard finger: W/A/S/D and the arrow keys hold finger 1 on the move stick at a full
//   offset in their direction (two keys at once: the diagonal); it lifts when they are
//   released. It presses at the stick's centre one loop turn and moves out the next, as a
//   thumb does, so the game's touch code sees exactly a finger.
// - The tilt: with no joystick, I/K tip the phone forward and back, J/L roll it left and
//   right and Space shakes it; they drive the raw axes a joystick would (g_accelX/Y/Z).
//
// Game thread only; plain statics, no allocation.
namespace KeyControls {

const int kFinger = 1;
const int kFullTilt = 16384;   // one g on a raw axis

enum KeyBit {
    kUp = 1,
    kDown = 2,
    kLeft = 4,
    kRight = 8,
    kTipForward = 16,
    kTipBack = 32,
    kRollLeft = 64,
    kRollRight = 128,
    kShake = 256,
    kMoveBits = kUp | kDown | kLeft | kRight,
};

// The key bit of an SDL key symbol, 0 when the key is not one of these.
int KeyBitOf(int sym);

// Records a key press or release; true when the key is one of these (the caller drops it).
bool HandleKey(int sym, bool down);

int HeldBits();

// The move direction the held keys ask for: -1, 0 or 1 on each axis (y grows downwards);
// opposite keys cancel.
void MoveDirection(int bits, int& dirX, int& dirY);

// Where finger 1 goes for a direction, in the device's portrait frame; (0, 0) is where it
// presses. False when no move stick takes a finger now. The game answers it.
typedef bool (*StickPoint)(int dirX, int dirY, int* x, int* y);
// Whether the game still holds finger 1 (a touch slot or a waiting event of it). The game
// drops every touch when a cut-scene starts or ends and when its state changes; a finger it
// dropped is pressed anew while the keys stay down. Null: the game is not asked.
typedef bool (*FingerHeld)(int finger);
// One loop turn of the keyboard finger: true when finger 1 presses, moves or lifts this turn
// (kind, at x, y in the device frame): TOUCH_PRESS, TOUCH_MOVE; TOUCH_RELEASE when the keys
// are let go where the stick still takes the finger; TOUCH_CANCEL when the game no longer
// takes it (another page, state or a locked stick): the finger is to be withdrawn without a
// release, which would land as a tap on whatever the game shows then.
bool StepFinger(StickPoint stick, FingerHeld held, int& kind, int& x, int& y);

bool FingerDown();

// The raw axes the tilt keys give for the game's screen orientation (2 or 4): the phone
// held at 45 degrees, tipped or rolled by the held keys; a shake turn jolts the third axis.
void TiltAxes(int bits, int orientation, int turn, int16_t& x, int16_t& y, int16_t& z);

// Lets go of every held key (focus loss: their releases go to another window); the finger
// lifts on the next turn.
void ReleaseKeys();

// Forgets held keys and the finger's state (tests).
void Reset();

}  // namespace KeyControls

#pragma once
// The HUD's controls and the player's place for scenarios through the real loop on the
// sample level: where a HUD area is and whether it is shown, the move stick held by the mouse
// finger, a machine-gun station by its place, the soldier turned toward a point.

class Main;
class MC;
class Waypoint;

// Whether the HUD's area is a touch area now (shown and answering).
bool AreaShown(Main& game, int area);

// The centre of a HUD area, in window (and, in orientation 4, game) coordinates.
void AreaCentre(Main& game, int area, int& x, int& y);

// Holds the move stick pushed 30 pixels straight up (ahead, along the camera; the vehicles'
// stick lets go of a finger pushed 40 pixels out) from turn 0, lets go at turn `release`.
void HoldStickUp(Main& game, int turn, int release);

// The machine-gun station whose gunner's place is at (x, y); null when none.
Waypoint* StationAt(Main& game, float x, float y);

// Turns the soldier and his camera toward (x, y).
void Face(MC& mc, float x, float y);

#pragma once
// The end pages' pictures a win of the level being loaded may show, read while it loads so
// that winning it reads no file and allocates nothing (gui/Main_LevelEnd.cpp).
class Main;

void PreloadLevelEndSprites(Main& game);
// Into the game's sprite slot: the picture read at load when there is one, else read now.
void TakeLevelEndSprite(Main& game, int entry, int slot);
void FreeLevelEndSprites();

// MINIMAL FORM — the GUI data the game object's destructor frees; no layout is loaded yet.
// The issue that builds the GUI framework replaces this file.
#include "game/Main.h"

void Main::DeleteGUIData() {
}

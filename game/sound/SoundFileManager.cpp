/*
 * Publishes the latest instance through Singleton; destroying an older one leaves that pointer
 * alone.
 */
#include "game/sound/SoundFileManager.h"

SoundFileManager* SoundFileManager::Singleton = nullptr;

SoundFileManager::SoundFileManager() {
    Singleton = this;
}

SoundFileManager::~SoundFileManager() {
    if (Singleton == this) {
        Singleton = nullptr;
    }
}

/*
 * Defines the singleton pointer, which stays null until SetInstance is called.
 */
#include "Online/CSkarnet.h"

CSkarnet* CSkarnet::s_instance = nullptr;

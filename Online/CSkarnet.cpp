// MINIMAL FORM — see CSkarnet.h; the issue that builds the online services replaces it.
#include "Online/CSkarnet.h"

CSkarnet* CSkarnet::s_instance = nullptr;

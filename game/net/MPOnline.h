#pragma once

// Non-zero when the online service can be reached (its host name resolves).
int MP_IsWLanEnabled2();

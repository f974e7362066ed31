#pragma once

namespace nuvelo {

// A stock avatar's id (it begins with 's') becomes its key: the id, '-', the time of the
// avatar's last change, every ':' made '@'. A custom picture's id stays as it came. The key
// is cut to capacity - 1 characters; id is its own buffer of capacity bytes.
void ApplyAvatarKeyRule(char* id, int capacity, const char* updateTime);

// The picture cache's file name for an avatar key: the key itself when it is 1 to 64 of
// [A-Za-z0-9_-]; else the key with ' ' and '@' made '_' and '-' when that matches; else no
// name (false: the picture is not cached). out holds 65 bytes.
bool AvatarCacheName(const char* key, char* out);

}  // namespace nuvelo

#pragma once
#include <cstdint>

#include "Online/SkarnWebComponent.h"

#ifndef SKN_CONFIG_SERVICE_HOST
// Host (optionally ":port") of the configuration service when "oconf.bar" names none.
#define SKN_CONFIG_SERVICE_HOST "127.0.0.1"
#endif

struct GameDate {
    int year;   // from 1900
    int day;    // of the year, from 0
};

// The server configuration: the game's identity from "oconf.bar", the service addresses
// and script version from web request 1, held in a process-wide key/value table (at most
// kMaxEntries keys, further keys dropped) and cached in "serverConfig.sav", which stands in
// for the service when it cannot be reached. Once loaded, the table stays for the process.
// An entry whose cache line does not fit the line buffer is not cached; a cache line that
// is too long or lacks its end is not read.
//
// "oconf.bar" keys read here: Kwi, GameVer, and ConfigHost (the configuration service's
// host, optionally with ":port"; SKN_CONFIG_SERVICE_HOST without it).
class SkarnSereverConfig : public SkarnWebComponent {
public:
    static const int kMaxEntries = 256;
    static const int kGameVersionSize = 50;
    static const char* const kServicePath;     // "/ope/ServerConfig.php"

    SkarnSereverConfig();
    ~SkarnSereverConfig() override;

    bool LoadConfig() override;
    bool SendGetServerConfig(int& status);   // status -1 cannot, 1 already loaded, 0 sent
    bool OnUpdateSuccess(int functionId) override;
    bool OnUpdateFailure(int functionId) override;
    bool SaveServerConfig();
    bool loadConfigFromLocal();
    static void GetCurTimeDate(GameDate& date);

    const GameDate& GetCachedDate() const { return m_cachedDate; }
    const char* GetCachedGameVersion() const { return m_cachedGameVersion; }

    static uint32_t GetKwig();
    static const char* GetGameVersion();
    static const char* GetValue(const char* key);   // the empty text when absent, never null
    static const char* GetSkarnetURL() { return GetValue("SkarnURL"); }
    static const char* GetwebURLType() { return GetValue("type"); }
    static const char* GetPhpVer() { return GetValue("SKNPHPVerNo"); }
    static const char* GetSkarnetDWURL() { return GetValue("SkarnDWURL"); }
    static const char* GetSkarnetMPURL() { return GetValue("SkarnMPURL"); }
    static const char* GetChatServer() { return GetValue("ChatServer"); }
    static const char* GetChatDomain() { return GetValue("ChatDomain"); }
    static const char* GetChatRoomDomain() { return GetValue("ChatRoomDomain"); }
    static const char* GetGameLatestVersion() { return GetValue("latest"); }
    static const char* GetGameMinVersion() { return GetValue("min"); }
    static bool IsLoaded();
    static int GetEntryCount();
    // Back to the start of the process: empty table, not loaded, no identity.
    static void ResetConfiguration();

protected:
    void HandleExchangeError(int functionId) override;
    void HandleTimeout(int functionId) override;

private:
    static void InsertValue(const char* key, const char* value);   // first value kept
    static bool HasRequiredKeys();
    void ReadPairs();
    static void VisitOconf(void* self, const char* key, const char* value);
    static void VisitCache(void* self, const char* key, const char* value);

    GameDate m_cachedDate;
    GameDate m_today;
    char* m_ownGameVersion;
    char* m_cachedGameVersion;
    char* m_configHost;
};

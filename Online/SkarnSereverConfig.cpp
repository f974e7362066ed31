/*
 * Fetches the server configuration as key and value pairs into a table shared by the whole class,
 * and keeps a copy on disk. The constructor reads the program's id, version and host from
 * "oconf.bar"; SendGetServerConfig then sends request 1. A good reply fills the table and rewrites
 * the cache file, while a network error or timeout loads that file instead. The table counts as
 * loaded once the required keys are present, and from then on further requests are answered at
 * once until ResetConfiguration.
 */
#include "Online/SkarnSereverConfig.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnConfigFile.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnObserver.h"
#include "platform/ProgramEntry.h"

const char* const SkarnSereverConfig::kServicePath = "/ope/ServerConfig.php";

namespace {
// Static, so the values outlive the object that fetched them and GetValue needs no instance.
std::map<std::string, std::string> s_urlMap;
bool s_isLoadConfig = false;
uint32_t m_webConfig_kwi = 0;
char s_GameVersion[SkarnSereverConfig::kGameVersionSize];
const char s_emptyUrl[] = "";
const char kOconfName[] = "oconf.bar";
const char kCacheName[] = "serverConfig.sav";
const int kPathSize = 4096;

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}
}

SkarnSereverConfig::SkarnSereverConfig()
    : m_cachedDate(), m_today(), m_ownGameVersion(nullptr), m_cachedGameVersion(nullptr), m_configHost(nullptr) {
    // The date is taken once, at construction, and SaveServerConfig writes this one.
    GetCurTimeDate(m_today);
    LoadConfig();
    // Must follow LoadConfig, which sets the service URL that the host and path belong to.
    m_http = new SkarnHttp(m_serviceHost, nullptr, m_servicePath);
}

SkarnSereverConfig::~SkarnSereverConfig() {
    delete[] m_ownGameVersion;
    delete[] m_cachedGameVersion;
    delete[] m_configHost;
}

// ---- class-wide table

uint32_t SkarnSereverConfig::GetKwig() {
    return m_webConfig_kwi;
}

const char* SkarnSereverConfig::GetGameVersion() {
    return s_GameVersion;
}

// An unknown or null key gives an empty string, not null. The pointer is into the table, so it
// becomes invalid when ResetConfiguration or a new request clears it.
const char* SkarnSereverConfig::GetValue(const char* key) {
    if (key == nullptr) {
        return s_emptyUrl;
    }
    auto it = s_urlMap.find(key);
    return it == s_urlMap.end() ? s_emptyUrl : it->second.c_str();
}

bool SkarnSereverConfig::IsLoaded() {
    return s_isLoadConfig;
}

int SkarnSereverConfig::GetEntryCount() {
    return static_cast<int>(s_urlMap.size());
}

// Clears the class-wide state; the m_kwi and version of existing objects stay, so they can send
// again.
void SkarnSereverConfig::ResetConfiguration() {
    s_urlMap.clear();
    s_isLoadConfig = false;
    m_webConfig_kwi = 0;
    memset(s_GameVersion, 0, sizeof(s_GameVersion));
}

void SkarnSereverConfig::InsertValue(const char* key, const char* value) {
    // A full table turns away new keys. A key already present passes this test but emplace leaves
    // it unchanged.
    if (s_urlMap.size() >= static_cast<size_t>(kMaxEntries) && s_urlMap.find(key) == s_urlMap.end()) {
        return;
    }
    s_urlMap.emplace(key, value);   // a key already present keeps its first value
}

bool SkarnSereverConfig::HasRequiredKeys() {
    return s_urlMap.count("SkarnURL") && s_urlMap.count("type") && s_urlMap.count("SKNPHPVerNo");
}

void SkarnSereverConfig::GetCurTimeDate(GameDate& date) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_yday from 0, so 1 February 2024 is stored as 124 and 31.
    date.year = local.tm_year;
    date.day = local.tm_yday;
}

// ---- oconf.bar

void SkarnSereverConfig::VisitOconf(void* context, const char* key, const char* value) {
    SkarnSereverConfig* self = static_cast<SkarnSereverConfig*>(context);
    if (strcmp(key, "Kwi") == 0) {
        self->m_kwi = static_cast<uint32_t>(SKN_API_ATOI(value));
        m_webConfig_kwi = self->m_kwi;
    } else if (strcmp(key, "GameVer") == 0) {
        delete[] self->m_ownGameVersion;
        self->m_ownGameVersion = SKN_API_STRNEW(value);
        snprintf(s_GameVersion, sizeof(s_GameVersion), "%s", value);
        delete[] self->m_gameVersion;
        self->m_gameVersion = SKN_API_STRNEW(value);
    } else if (strcmp(key, "ConfigHost") == 0) {
        delete[] self->m_configHost;
        self->m_configHost = SKN_API_STRNEW(value);
    }
}

bool SkarnSereverConfig::LoadConfig() {
    char path[kPathSize];
    GetConfigFilePath(path, sizeof(path), kOconfName);
    // Forgotten before reading, so a file without ConfigHost falls back to the built-in host
    // rather than keeping an earlier one.
    delete[] m_configHost;
    m_configHost = nullptr;
    if (!SkarnReadConfigFile(path, VisitOconf, this)) {
        SKN_DEBUG_OUT("[SkarnSereverConfig] load config - %s not found \n", kOconfName);
        return false;
    }
    const char* host = (m_configHost != nullptr && m_configHost[0] != '\0') ? m_configHost : SKN_CONFIG_SERVICE_HOST;
    std::string url = std::string("http://") + host + kServicePath;
    SetServiceURL(url.c_str());
    return true;
}

// ---- request 1

bool SkarnSereverConfig::SendGetServerConfig(int& status) {
    if (m_kwi == 0 || m_gameVersion == nullptr || m_gameVersion[0] == '\0' || m_http == nullptr) {
        status = -1;
        return false;
    }
    if (s_isLoadConfig) {
        status = 1;
        return true;
    }
    if (m_enable) {
        Cancel();
    }
    // InsertValue keeps the first value of a key, so leftovers from an earlier reply would win
    // over the new ones.
    s_urlMap.clear();
    SkarnRequestText text;
    text.Append("f|%d|i|%d|v|%s|", 1, static_cast<int>(m_kwi), m_gameVersion);
    text.CheckValues({m_gameVersion});
    if (!text.IsValid()) {
        status = -1;
        return false;
    }
    SKN_DEBUG_OUT("[GetWebConfig] before String2Blob -> buffer = %s\n", text.Text());
    m_enable = true;
    LogSent(text.Text());
    char* blob = SSEncDec_String2Blob(text.Text());
    char parameter[SkarnRequestText::kSize];
    int n = snprintf(parameter, sizeof(parameter), "b=%s", blob);
    delete[] blob;
    // The pending id and send time are set before sending, and Cancel ends the request if the send
    // fails.
    m_pendingId = 1;
    m_sendTime = SKN_API_GET_TIME();
    SKN_DEBUG_OUT("SendByGet %s\n", parameter);
    // snprintf returns the full length it needed, so a value of at least the buffer size means the
    // parameter was cut and must not go out.
    if (n >= static_cast<int>(sizeof(parameter)) || !m_http->sendByGetWithNoVer(m_serviceURL, parameter)) {
        Cancel();
        status = -1;
        return false;
    }
    status = 0;
    return true;
}

// Tokens alternate between key and value, and an empty key ends the reading. An empty value drops
// its key but not the rest: "type", "2", "x", "", "SkarnURL", "h" stores type and SkarnURL.
void SkarnSereverConfig::ReadPairs() {
    char key[kFieldSize];
    char value[kFieldSize];
    for (;;) {
        GetNextResponseToken(key, sizeof(key));
        if (key[0] == '\0') {
            return;
        }
        GetNextResponseToken(value, sizeof(value));
        if (value[0] == '\0') {
            continue;
        }
        InsertValue(key, value);
    }
}

bool SkarnSereverConfig::OnUpdateSuccess(int functionId) {
    if (functionId != 1) {
        return SkarnWebComponent::OnUpdateSuccess(functionId);
    }
    ReadPairs();
    if (!HasRequiredKeys()) {
        // The pairs read stay in the table but it does not count as loaded, so the next request
        // clears it and asks again.
        ReportFailure(1, 40);
        return true;
    }
    s_isLoadConfig = true;
    // The result is ignored: a failed cache write does not turn a good reply into a failure.
    SaveServerConfig();
    ReportSuccess(1, GetResponseRest(), GetResponseRestLength());
    return true;
}

bool SkarnSereverConfig::OnUpdateFailure(int functionId) {
    int code = GetNextResponseIntToken();
    // Code 101 carries pairs after it. They become readable through GetValue although the request
    // is reported as failed and IsLoaded stays false.
    if (functionId == 1 && code == 101) {
        ReadPairs();
    }
    ReportFailure(functionId, code);
    return true;
}

void SkarnSereverConfig::HandleExchangeError(int functionId) {
    Cancel();
    if (functionId == 1 && loadConfigFromLocal()) {
        // The observer sees an ordinary success, but with null text and length 0, since the values
        // came from the cache.
        ReportSuccess(1, nullptr, 0);
    } else if (m_observer != nullptr) {
        m_observer->OnNetworkError();
    }
}

void SkarnSereverConfig::HandleTimeout(int functionId) {
    Cancel();
    // Same fallback as for a network error; the timeout is reported just when the cache cannot
    // stand in.
    if (functionId == 1 && loadConfigFromLocal()) {
        ReportSuccess(1, nullptr, 0);
    } else if (m_observer != nullptr) {
        m_observer->OnRequestTimeout(functionId);
    }
}

// ---- serverConfig.sav

namespace {
// One "key: value\r\n" line through the line buffer. A line that does not fit is left out
// (a cut line would read back as a shorter, wrong value); the other lines stay.
bool WriteCacheLine(int handle, const char* key, const char* value) {
    char line[kSkarnConfigLineSize];
    int n = snprintf(line, sizeof(line), "%s: %s\r\n", key, value);
    if (n < 0) {
        return false;
    }
    if (n >= static_cast<int>(sizeof(line))) {
        SKN_DEBUG_OUT("[SkarnSereverConfig] %s not cached: the line is too long\n", key);
        return true;
    }
    return SKN_API_FILE_WRITE(line, 1, n, handle) == n;
}
}

// Writes a temporary file and renames it over the cache, so a failure midway leaves the previous
// cache intact.
bool SkarnSereverConfig::SaveServerConfig() {
    char path[kPathSize];
    char temporary[kPathSize];
    if (!GetSaveFilePath(path, sizeof(path), kCacheName) ||
        snprintf(temporary, sizeof(temporary), "%s.tmp", path) >= static_cast<int>(sizeof(temporary))) {
        return false;
    }
    int handle = SKN_API_FILE_OPEN(temporary, "wb+");
    if (handle == 0) {
        SKN_DEBUG_OUT("SaveProfile(), Error creating file %s \n", kCacheName);
        return false;
    }
    char number[16];
    char date[32];
    snprintf(number, sizeof(number), "%d", static_cast<int>(m_kwi));
    // Year and day of year joined by '-', for example "124-31", which VisitCache splits again.
    snprintf(date, sizeof(date), "%d-%d", m_today.year, m_today.day);
    bool ok = WriteCacheLine(handle, "GameVer", SknStr(m_gameVersion)) && WriteCacheLine(handle, "Kwi", number) &&
              WriteCacheLine(handle, "Date", date);
    for (auto it = s_urlMap.rbegin(); ok && it != s_urlMap.rend(); ++it) {
        // A key or value with a line break would add lines of its own to the file.
        if (HasLineBreak(it->first) || HasLineBreak(it->second) || it->first.find(':') != std::string::npos) {
            // The colon ends the key in a cache line, so a key containing one would read back as a
            // different pair.
            continue;
        }
        ok = WriteCacheLine(handle, it->first.c_str(), it->second.c_str());
    }
    // The close comes first in the condition so that it runs even after a failed write.
    ok = SKN_API_FILE_CLOSE(handle) == 0 && ok;
    if (!ok || rename(temporary, path) != 0) {
        remove(temporary);
        SKN_DEBUG_OUT("SaveProfile(), Error creating file %s \n", kCacheName);
        return false;
    }
    return true;
}

// The three header keys go to the object; other nonempty values go into the shared table. "124-31"
// becomes year 124 and day 31.
void SkarnSereverConfig::VisitCache(void* context, const char* key, const char* value) {
    SkarnSereverConfig* self = static_cast<SkarnSereverConfig*>(context);
    if (strcmp(key, "GameVer") == 0) {
        delete[] self->m_cachedGameVersion;
        self->m_cachedGameVersion = SKN_API_STRNEW(value);
    } else if (strcmp(key, "Kwi") == 0) {
        // read and not used
    } else if (strcmp(key, "Date") == 0) {
        char part[8];
        SKN_API_PARSE_DATA(value, part, sizeof(part), 0, '-');
        self->m_cachedDate.year = SKN_API_ATOI(part);
        SKN_API_PARSE_DATA(value, part, sizeof(part), 1, '-');
        self->m_cachedDate.day = SKN_API_ATOI(part);
    } else if (value[0] != '\0') {
        InsertValue(key, value);
    }
}

// The table is not cleared first, so entries already there win over those in the file.
bool SkarnSereverConfig::loadConfigFromLocal() {
    if (s_isLoadConfig) {
        return true;
    }
    char path[kPathSize];
    if (!GetSaveFilePath(path, sizeof(path), kCacheName) || !SkarnReadConfigFile(path, VisitCache, this, SKARN_LINES_WHOLE)) {
        SKN_DEBUG_OUT("[SkarnSereverConfig] loadConfigFromLocal - %s not found \n", kCacheName);
        return false;
    }
    // A cache without the required keys is refused, and the caller then reports the original
    // error.
    if (!HasRequiredKeys()) {
        return false;
    }
    s_isLoadConfig = true;
    return true;
}

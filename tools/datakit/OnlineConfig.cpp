/*
 * Writes the online SDK's configuration files and web replies as text. ServerConfigReply flattens
 * its pairs into fields for WebReply, whose result can then be wrapped by HttpReply. The two file
 * writers differ in detail: OconfFile uses a bare ':' and '\n', ServerConfigCache uses ": " and
 * "\r\n".
 */
#include "tools/datakit/OnlineConfig.h"

#include <cstdio>

#include "Online/Porting.h"

namespace datakit {

namespace {
void AppendText(Bytes& out, std::string const& text) {
    out.insert(out.end(), text.begin(), text.end());
}
}

Bytes OconfFile(ConfigPairs const& pairs) {
    Bytes out;
    for (auto const& pair : pairs) {
        AppendText(out, pair.first + ":" + pair.second + "\n");
    }
    return out;
}

Bytes ServerConfigCache(std::string const& gameVersion, int kwi, int year, int day, ConfigPairs const& entries) {
    Bytes out;
    AppendText(out, "GameVer: " + gameVersion + "\r\n");
    AppendText(out, "Kwi: " + std::to_string(kwi) + "\r\n");
    // Numbers are not padded, so year 2024 and day 7 give "2024-7".
    AppendText(out, "Date: " + std::to_string(year) + "-" + std::to_string(day) + "\r\n");
    for (auto const& entry : entries) {
        AppendText(out, entry.first + ": " + entry.second + "\r\n");
    }
    return out;
}

std::string JoinFields(std::vector<std::string> const& fields, char separator) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += separator;
        text += fields[i];
    }
    return text;
}

std::string WebReply(char kind, int functionId, bool success, std::vector<std::string> const& fields) {
    // Each field brings its own leading bar, so a reply without fields ends at the status:
    // "f|1|r|s", and with fields a and b "f|1|r|s|a|b".
    std::string text = std::string(1, kind) + "|" + std::to_string(functionId) + "|r|" + (success ? "s" : "e");
    for (auto const& field : fields) {
        text += "|" + field;
    }
    return text;
}

std::string ServerConfigReply(ConfigPairs const& pairs) {
    std::vector<std::string> fields;
    for (auto const& pair : pairs) {
        fields.push_back(pair.first);
        fields.push_back(pair.second);
    }
    return WebReply('f', 1, true, fields);
}

std::string RequestBlob(std::string const& text) {
    char* blob = SSEncDec_ByteArray2Blob(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    // The blob is a zero-terminated array that this function must free, so it is copied into the
    // string before delete[].
    std::string result = blob;
    delete[] blob;
    return result;
}

std::string HttpReply(std::string const& body) {
    // The length counts the bytes of body alone, and the empty line before it ends the headers.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nContent-Type: text/plain\r\n\r\n" +
           body;
}

}

/*
 * Builds the online configuration files as bytes, and the service replies and feeds as strings, by
 * plain concatenation in the caller's order. Payload builders such as JoinFields,
 * AvatarReplyFields and the ranking functions return only the field part, while WebReply puts the
 * reply head in front of a field list. Nothing here escapes its input, so a value holding a
 * separator or line break reads back as more fields or lines. No state is kept between calls.
 */
#include "tools/datakit/formats/OnlineConfig.h"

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
    // Both numbers go out unpadded, so year 2012 and day 45 give "Date: 2012-45".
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
    // The one-character string makes this text concatenation from the start. For example kind 'f',
    // id 1, success and fields a, b give "f|1|r|s|a|b"; with no fields the text ends at the
    // status, without a closing '|'.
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
    // The returned buffer belongs to this function, so it is copied before delete[] frees it. The
    // copy is made from a char pointer and therefore ends at the first zero byte.
    char* blob = SSEncDec_ByteArray2Blob(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    std::string result = blob;
    delete[] blob;
    return result;
}

std::string HttpReply(std::string const& body) {
    // The length counts the bytes of the body alone, not the headers or the blank line before it.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nContent-Type: text/plain\r\n\r\n" +
           body;
}

std::string RssDocument(std::vector<RssChannel> const& channels) {
    auto element = [](char const* name, std::string const& text) {
        return std::string("<") + name + ">" + text + "</" + name + ">";
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n";
    for (auto const& c : channels) {
        out += "<channel>" + element("title", c.title) + element("link", c.link) +
               element("description", c.description) + "\n";
        for (auto const& i : c.items) {
            out += "<item>" + element("title", i.title) + element("description", i.description) +
                   element("link", i.link) + element("attachment_id", i.attachmentId) +
                   element("fileType", i.fileType) + element("fileSize", i.fileSize) + element("width", i.width) +
                   element("height", i.height) + element("times", i.times) + "</item>\n";
        }
        out += "</channel>\n";
    }
    return out + "</rss>\n";
}

std::string AvatarReplyFields(std::string const& otherName, std::string const& key, std::string const& date) {
    std::vector<std::string> fields;
    // Each part is added as a tag and value together, so an empty value drops its tag too: an
    // empty name, key "k" and date "5" give "d|k|t|5".
    if (!otherName.empty()) fields.insert(fields.end(), {"n", otherName});
    if (!key.empty()) fields.insert(fields.end(), {"d", key});
    if (!date.empty()) fields.insert(fields.end(), {"t", date});
    return JoinFields(fields);
}

std::string LiveFeedFields(std::vector<std::pair<std::string, std::string>> const& feeds) {
    // The count comes first even when there are no feeds, which gives "0"; two feeds give
    // "2|a^b|c^d".
    std::vector<std::string> fields = {std::to_string(feeds.size())};
    for (auto const& f : feeds) fields.push_back(f.first + "^" + f.second);
    return JoinFields(fields);
}

namespace {
// Each number and name is closed by its own '|', so rows can follow one another without a
// separator.
std::string RowFields(std::vector<RankingRow> const& rows) {
    std::string out;
    for (auto const& row : rows) {
        out += std::to_string(row.rank) + "|" + row.name + "|";
        for (int v : row.data) out += std::to_string(v) + "|";
    }
    return out;
}
}

std::string RankingTopFields(int ownRank, int const* ownData, std::vector<RankingRow> const& rows) {
    std::string out = "n|";
    if (ownRank >= 0) {
        // Replaces the "n|" set above. Rank 0 counts as ranked, and a null ownData is written as
        // seven zeros; otherwise it must point to at least seven ints.
        out = "y|" + std::to_string(ownRank) + "|x|";
        for (int i = 0; i < 7; ++i) out += std::to_string(ownData != nullptr ? ownData[i] : 0) + "|";
    }
    return out + RowFields(rows);
}

std::string RankingAroundFields(std::vector<RankingRow> const& rows) {
    std::string out = RowFields(rows);
    // With no rows there is no closing '|' to drop, and pop_back on an empty string is undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

}

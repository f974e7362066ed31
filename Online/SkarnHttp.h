#pragma once
#include "Online/SkarnSocketObserver.h"

class SkarnSocket;

// One HTTP/1.1 request channel to one web host: builds GET (with or without the script
// version), form POST, multipart upload and ranged download requests, runs them through
// its own socket and keeps the reply body. One request at a time; a new send replaces the
// previous request and drops its reply. GET and download requests are built in a fixed
// 1024-byte text: one that does not fit is refused (the send returns false, nothing sent).
//
// The host given at construction may carry a port ("host:8080"): the socket connects to
// that port (80 without one), and the Host header names the url's host part as written.
class SkarnHttp : public SkarnSocketObserver {
public:
    static const int kRequestTextSize = 1024;
    static const int kUrlPartSize = 256;
    static const int kUploadExtra = 1024;

    SkarnHttp(const char* host, const char* scriptVersion, const char* path);
    virtual ~SkarnHttp();

    const char* GetRequestData() override;
    int GetRequestLength() override;
    void SetResponseData(const char* data, int length) override;
    void SetResponseLen(int length) override;

    bool sendByGet(const char* url, const char* query);
    bool sendByGetWithNoVer(const char* url, const char* query);
    bool sendByPost(const char* url, const char* body);
    // *length: in, the file's byte count; out, the whole request's length.
    bool sendVideoByPost(const char* url, const char* query, const char* fileData, int* length, const char* fileName);
    bool downloadFile(const char* host, const char* path, const char* cookie, const char* referer, int firstByte,
                      int lastByte);

    void UpdateRequest();
    bool IsInProgress();
    bool IsErrorOccurred();
    bool IsSendByPost() const { return m_requestInBlock; }
    void Cancel();
    const char* GetResponse() const { return m_response; }
    int GetResponseLen() const { return m_responseLen; }
    SkarnSocket* GetSocket() const { return m_socket; }   // tests

    // Field 2 of url cut at '/' (the host, with any ":port") into out; false when absent or
    // longer than out can hold.
    static bool GetHostPart(const char* url, char* out, int outSize);

private:
    bool SendGetRequest(const char* url, const char* query, bool withVersion);
    void StartExchange(bool inBlock);

    SkarnSocket* m_socket;
    char m_requestText[kRequestTextSize];
    char* m_requestBlock;
    int m_requestBlockLen;
    bool m_requestInBlock;
    char* m_response;
    int m_responseLen;
    char* m_host;
    char* m_scriptVersion;
    char* m_path;
};

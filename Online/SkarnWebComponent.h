#pragma once
#include <cstdint>
#include <initializer_list>

#include "Online/SkarnComponent.h"

class SkarnHttp;

// A request text under construction: '|'-separated fields in a 4096-byte buffer. Text that
// does not fit, or a value holding the separator (which would add fields of its own), makes
// the request invalid; the services then refuse it (failure -100, nothing sent).
class SkarnRequestText {
public:
    static const int kSize = 4096;

    SkarnRequestText();
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CheckValues(std::initializer_list<const char*> values);  // null values are skipped
    bool IsValid() const { return m_valid; }
    const char* Text() const { return m_text; }

private:
    char m_text[kSize];
    int m_length;
    bool m_valid;
};

// Shared request mechanism of every web service: a request text goes out as the blob
// parameter b (GET, or POST form body) to the service address of the server configuration;
// the reply's first four fields name the request and its outcome, and the outcome reaches
// the observer during Update. One request at a time: sending while one runs cancels it
// silently first. A request unanswered 18000 ms after sending (GET or POST) times out.
class SkarnWebComponent : public SkarnComponent {
public:
    static const uint32_t kRequestTimeoutMs = 18000;
    static const int kFieldSize = 256;          // number and compared-text readers
    static const int kKindFieldSize = 4096;

    SkarnWebComponent();
    ~SkarnWebComponent() override;

    void Update() override;
    virtual bool SendByGet(const char* request);
    virtual bool SendByPost(const char* request);
    virtual void Cancel();
    virtual bool OnUpdateParse();
    virtual bool OnUpdateSuccess(int functionId);
    virtual bool OnUpdateFailure(int functionId);
    virtual bool LoadConfig();

    bool IsRequestInProgress() const { return m_enable; }
    int GetPendingFunctionId() const { return m_pendingId; }
    SkarnHttp* GetHttp() const { return m_http; }
    const char* GetServiceURL() const { return m_serviceURL; }

    // Reply reading; every reader advances the cursor past the field it read.
    void StartResponseParser(const char* reply, int length);
    int GetNextResponseToken(char* out, int outSize);   // the field's full length (out may be cut)
    int GetNextResponseIntToken();
    bool IsNextResponseIntToken(int value);
    bool IsNextResponseStringToken(const char* text);
    const char* GetResponseRest() const;                // the reply from the cursor on
    int GetResponseRestLength() const;
    static int GetFunctionID(char kind, int number);
    // A list reply "key|count|key|record|record|...": the count of token 1, cut to most and,
    // with toRecords, to the records the payload carries (the SDK's own lists keep the
    // announced count, its missing records empty); 0 for an empty payload.
    static int ListRecordCount(const char* payload, int most, bool toRecords);

    // The request text with password values masked, for the developer send log.
    static void MaskSecrets(const char* request, char* out, int outSize);

protected:
    // Sends a built request by GET (or POST), or refuses an invalid one.
    bool SendRequest(int functionId, SkarnRequestText const& text, bool post = false);
    void ReportFailure(int functionId, int code);
    void ReportSuccess(int functionId, const char* text, int length);
    // What Update does when the exchange failed or timed out; the server configuration
    // falls back to its cache here.
    virtual void HandleExchangeError(int functionId);
    virtual void HandleTimeout(int functionId);
    // Replies that must not reach the developer receive log.
    virtual bool ReplyHoldsSecret(int) const { return false; }
    // The request text as the b parameter's blob (new[]); null when it cannot be made.
    virtual char* EncodeRequest(const char* request);
    void CreateHttp();
    void SetServiceURL(const char* url);
    bool BeginSend(const char* request, char** parameter, int extra);
    bool Send(const char* request, bool post);
    void LogSent(const char* request);

    char* m_serviceHost;
    char* m_servicePath;
    char* m_scriptVersion;
    char* m_gameVersion;
    char* m_serviceURL;
    SkarnHttp* m_http;
    const char* m_cursor;
    const char* m_replyEnd;
    int m_replyLength;
    bool m_enable;
    uint32_t m_sendTime;
    int m_pendingId;
};

// "" for a null text (request fields never print "(null)").
inline const char* SknStr(const char* text) {
    return text ? text : "";
}

#pragma once

// The owner of a socket's HTTP exchange: supplies the request and takes the reply.
// Not owned by the socket; no virtual destructor (never deleted through this interface).
class SkarnSocketObserver {
public:
    virtual const char* GetRequestData() = 0;
    virtual int GetRequestLength() = 0;
    virtual void SetResponseData(const char* data, int length) = 0;  // the whole body
    virtual void SetResponseLen(int length) = 0;                     // body bytes so far; 0 after an error
};

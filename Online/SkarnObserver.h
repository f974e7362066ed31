#pragma once

// Where the results of the SDK's web requests go: implemented by the component's owner
// (the online front end). Reports arrive during the owner's per-frame Update calls.
// No virtual destructor (never deleted through this interface).
class SkarnObserver {
public:
    virtual void OnNetworkError() = 0;                                   // no usable reply
    virtual void OnRequestTimeout(int functionId) = 0;                   // no reply within 18000 ms
    virtual void OnRequestSuccess(int functionId, const char* text, int length) = 0;  // after "s"
    virtual void OnRequestFailure(int functionId, int errorCode) = 0;    // "e" reply or refused request
    virtual void OnDownloadError(int) {}
};

#pragma once
#include "Online/CPalmSocket.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnObserver.h"
#include "Online/SkarnSocket.h"
#include "Online/SkarnSocketObserver.h"
#include "Online/SkarnWebComponent.h"
#include "social/shell/SkarnObserver.h"

// The overlay's web services run on the online SDK's socket, HTTP and request layers: one
// implementation, reached here under the overlay's names.
namespace nuvelo {

using ::CPalmSocket;
using ::SkarnHttp;
using ::SkarnSocket;
using ::SkarnSocketFactory;
using ::SkarnSocketObserver;
using ::SkarnComponent;
using ::SkarnRequestText;

// Hands the SDK's web reports to the overlay's observer (the screen that observes now).
class SkarnObserverAdapter : public ::SkarnObserver {
public:
    nuvelo::SkarnObserver* target = nullptr;

    void OnNetworkError() override;
    void OnRequestTimeout(int request) override;
    void OnRequestSuccess(int request, const char* payload, int length) override;
    void OnRequestFailure(int request, int code) override;
};

// The base of the overlay's web clients. Unlike the SDK's components it reads its service
// address itself, from "Kwi", "SkarnetURL" and "SKNPHPVerNo" in the data folder's
// "oconf.bar" (there is no configuration request), encodes with the overlay's blob, gives
// a GET text its closing '|', and reports to a nuvelo::SkarnObserver. Without a service
// address a send starts nothing and the next Update reports a network error.
class SkarnWebComponent : public ::SkarnWebComponent {
public:
    SkarnWebComponent();
    ~SkarnWebComponent() override;

    void RegisterObserver(nuvelo::SkarnObserver* observer);
    nuvelo::SkarnObserver* GetObserver() const { return m_adapter.target; }

    bool LoadConfig() override;
    bool SendByGet(const char* request) override;
    bool SendByPost(const char* request) override;
    void Update() override;
    void Cancel() override;

    const char* GetHost() const { return m_serviceHost; }
    const char* GetPath() const { return m_servicePath; }
    const char* GetVersion() const { return m_scriptVersion; }

protected:
    char* EncodeRequest(const char* request) override;
    // Reports (15, -100) style refusals and results to the overlay's observer.
    nuvelo::SkarnObserver* Observer() const { return m_adapter.target; }

private:
    bool RefuseWithoutAddress(const char* request);

    SkarnObserverAdapter m_adapter;
    bool m_addressMissing;   // a send without a service address waits for the next Update
};

}  // namespace nuvelo

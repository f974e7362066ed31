/*
 * Fits the SDK's web component to the overlay: the constructor registers an adapter, reads the
 * settings and then creates the HTTP layer. Reports pass through the adapter to whichever observer
 * is set and are dropped when there is none. Both send paths test for a service address first; a
 * missing one only sets a flag, which the next Update turns into a single network error, so
 * callers hear of it the same way as of other failures.
 */
#include "social/Online/NuveloWebComponent.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Online/SkarnConfigFile.h"
#include "platform/ProgramEntry.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

// ---- observer adapter

void SkarnObserverAdapter::OnNetworkError() {
    if (target != nullptr) target->OnNetworkError();
}

void SkarnObserverAdapter::OnRequestTimeout(int request) {
    if (target != nullptr) target->OnRequestTimeout(request);
}

void SkarnObserverAdapter::OnRequestSuccess(int request, const char* payload, int length) {
    // The payload lies in the component's own copy of the reply; the overlay's screens
    // take it as a writable text.
    if (target != nullptr) target->OnRequestSuccess(request, const_cast<char*>(payload ? payload : ""), length);
}

void SkarnObserverAdapter::OnRequestFailure(int request, int code) {
    if (target != nullptr) target->OnRequestFailure(request, code);
}

// ---- web component

SkarnWebComponent::SkarnWebComponent() : m_adapter(), m_addressMissing(false) {
    ::SkarnWebComponent::RegisterObserver(&m_adapter);
    // A virtual call made in a constructor runs this class's LoadConfig, even when a derived class
    // overrides it.
    LoadConfig();
    CreateHttp();
}

SkarnWebComponent::~SkarnWebComponent() {
    m_adapter.target = nullptr;
}

void SkarnWebComponent::RegisterObserver(nuvelo::SkarnObserver* observer) {
    m_adapter.target = observer;
}

namespace {
// The three keys of "oconf.bar" the web components read; a later line replaces an earlier.
struct WebSettings {
    const char* keys[3] = {"Kwi", "SkarnetURL", "SKNPHPVerNo"};
    std::string values[3];
    bool present[3] = {false, false, false};
};

void TakeConfigLine(void* context, const char* key, const char* value) {
    auto* settings = static_cast<WebSettings*>(context);
    for (int i = 0; i < 3; ++i) {
        if (strcmp(key, settings->keys[i]) == 0) {
            settings->values[i] = value;
            // Set for an empty value too, so a key written without a value still replaces the
            // setting, while an absent key leaves it alone.
            settings->present[i] = true;
        }
    }
}
}  // namespace

bool SkarnWebComponent::LoadConfig() {
    char path[1024];
    snprintf(path, sizeof(path), "%s/%s", g_nuveloAdsolutePath ? g_nuveloAdsolutePath : "", "oconf.bar");
    WebSettings settings;
    if (!SkarnReadConfigFile(path, TakeConfigLine, &settings)) {
        SKN_DEBUG_OUT("[SkarnUser] load config - %s not found \n", "oconf.bar");
        return false;
    }
    if (settings.present[0]) {
        m_kwi = static_cast<uint32_t>(SKN_API_ATOI(settings.values[0].c_str()));
    }
    if (settings.present[1]) {
        SetServiceURL(settings.values[1].c_str());
    }
    if (settings.present[2]) {
        // The old text is released before the pointer is replaced; deleting a null pointer does
        // nothing, so the first load needs no test.
        delete[] m_scriptVersion;
        m_scriptVersion = SKN_API_STRNEW(settings.values[2].c_str());
    }
    return true;
}

char* SkarnWebComponent::EncodeRequest(const char* request) {
    return nuvelo::SSEncDec_String2Blob(request);
}

bool SkarnWebComponent::RefuseWithoutAddress(const char* request) {
    if (m_serviceURL != nullptr && m_serviceHost != nullptr) {
        return false;
    }
    // Cancel clears m_addressMissing, so it must come before the flag is set; the other way round
    // the error would be lost.
    Cancel();
    char idField[kFieldSize];
    SKN_API_PARSE_DATA(request, idField, sizeof(idField), 1, '|');
    SKN_DEBUG_OUT("[SkarnWebComponent] request %d not sent: no service address\n", SKN_API_ATOI(idField));
    m_addressMissing = true;
    return true;
}

bool SkarnWebComponent::SendByGet(const char* request) {
    if (request == nullptr) {
        return false;
    }
    std::string text = request;
    // "a|b" becomes "a|b|", while a text already closed, or an empty one, stays as it is.
    if (!text.empty() && text.back() != '|') {
        text += '|';
    }
    if (RefuseWithoutAddress(text.c_str())) {
        // True although nothing was sent: the failure reaches the observer through Update, not
        // through this result.
        return true;
    }
    return ::SkarnWebComponent::SendByGet(text.c_str());
}

bool SkarnWebComponent::SendByPost(const char* request) {
    if (request == nullptr) {
        return false;
    }
    if (RefuseWithoutAddress(request)) {
        return true;
    }
    return ::SkarnWebComponent::SendByPost(request);
}

void SkarnWebComponent::Update() {
    if (m_addressMissing) {
        // Cleared before the observer is called, because the observer may send again from inside
        // the call and set the flag anew.
        m_addressMissing = false;
        if (Observer() != nullptr) {
            Observer()->OnNetworkError();
        }
        return;
    }
    ::SkarnWebComponent::Update();
}

void SkarnWebComponent::Cancel() {
    m_addressMissing = false;
    ::SkarnWebComponent::Cancel();
}

}  // namespace nuvelo

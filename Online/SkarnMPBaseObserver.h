#pragma once

class DataPacket;

// Receives every result of the lobby client. A packet handed over stands just after its
// result code (a push: just after its id); the observer reads the rest and neither keeps
// nor deletes it.
class SkarnMPBaseObserver {
public:
    virtual void OnMPNetworkError(int code) = 0;
    virtual void OnMPFunctionError(char* text, int code) = 0;
    virtual void OnMPEstablishConnectionSuccess() = 0;
    virtual void OnMPDisconnectSuccess() = 0;
    virtual void OnMPLoginSuccess(DataPacket* packet) = 0;
    virtual void OnMPCreateSessionSuccess(DataPacket* packet) = 0;
    virtual void OnMPListSessionSuccess(DataPacket* packet) = 0;
    virtual void OnMPJoinSessionSuccess(DataPacket* packet) = 0;
    virtual void OnMPLeaveSessionSuccess() = 0;
    virtual void OnMPKickOutPlayerSuccess() = 0;
    virtual void OnMPStartGameSuccess(DataPacket* packet) = 0;
    virtual void OnMPFinishGameSuccess() {}
    virtual void OnMPuPnPTestSuccess() {}
    virtual void OnMPLeaveGameSuccess() {}
    virtual void OnMPSetParamSuccess(int) {}
    virtual void OnMPProcessPushMessages(DataPacket*, int) {}
    virtual void OnMPRejoinLobbySuccess(DataPacket*, bool) {}
    virtual void OnMPGetLobbyInfo(DataPacket*) {}
    virtual void OnMPListSessionSuccessWithGameParam(DataPacket*) {}
    virtual void OnMPStartGameFailed(int) {}
    virtual void OnMPGetLobbyForName(DataPacket*) {}
    virtual void OnMPGetLobbyForFriend(DataPacket*) {}
    virtual void OnMPAutoMatchRequeset(int) {}
    virtual void OnMPAutoMatchRequesetCancel() {}

protected:
    ~SkarnMPBaseObserver() {}
};

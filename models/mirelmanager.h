#pragma once

#include <QObject>

#include <string>
#include <vector>

#include "models/mirelevents.h"
#include "models/mirelmetatypes.h"

namespace kx_app {
namespace models {

class CMirelEventObserver;
class CEWBSdkEventObserver;

// The program's only caller of the messaging library. It owns the messaging
// engine for the process and, while a meeting conversation is joined, the
// whiteboard engine; each wrapper logs its call, calls the library and logs
// "done". The observers' signals are re-emitted here under the same names and
// reach receivers on the GUI thread.
class CMirelManager : public QObject
{
    Q_OBJECT
public:
    // Null before initInstance and after releaseInstance; callers check it.
    static CMirelManager *m_pInstance;

    static void initInstance();
    static void releaseInstance();

    // --- messaging --------------------------------------------------------
    int initialize(const char *configPath, const char *configFileName);
    void setLog(int level, const char *logPath, const char *logFileName, unsigned maxFileSize);
    void enableLog(bool enable);
    bool enableSecure(bool secure);
    bool setRootCA(const char *rootCaPath);
    int anonymousLogin(const char *host, int port, const char *displayName, const char *externalInfo);
    int anonymousLoginWithGroupID(const char *host, int port, const char *displayName,
                                  const char *externalInfo, int type, const char *topic);
    em::engine::EMUserInfo getUserInfo();
    void joinNewConversation(std::string conversationId);
    void changeUserDisplayName(std::string displayName);
    std::string sendMessage(int messageType, int category, std::string conversationId,
                            std::string content);
    // Sends as sendMessage and answers the local number of the row the
    // library stored the message in (0 when it stored nothing), from the
    // send itself; the table holding it goes to *table.
    int sendMessageStored(int category, const std::string &conversationId, const std::string &content,
                          std::string *table);
    // Publishes a failed own message of the conversation table again (the
    // same message: a server or participant that has it keeps one copy);
    // its outcome arrives as for any send. 0 when it went out.
    int resendMessage(const std::string &conversationId, int num);
    // Whether the library keeps that conversation's rows in the joined
    // meeting's table (false without an engine).
    bool isMeetingConversation(const std::string &conversationId);
    int setPageLength(int length);
    int getConversationMessage(const char *conversationId, int num, int length,
                               std::vector<em::engine::EMMessageBody> **out);
    void destroyVectorEMMessageBody(std::vector<em::engine::EMMessageBody> *list);
    int getConversationMessageCount(const char *conversationId);
    // The stored status of the row with that local number (0 sent or read,
    // 1 unread, 2 being sent, 3 failed); -1 when it cannot be read.
    int getMessageStatus(const char *conversationId, int num);
    int getConversationUnreadMessageCount(const char *conversationId);
    int getConversationMemberCount(const char *conversationId);
    int getConversationMemberList(const char *conversationId,
                                  std::vector<em::engine::EMGroupMemberInfo> &out);
    int refreshConversationMemberList();

    // --- whiteboard: silent no-ops while there is no whiteboard engine ---
    void createEWEngine(const char *groupId);
    void logout();
    bool hasWhiteBoardEngine() const { return m_pEWEngine != nullptr; }
    void setMouseBegin(int x, int y);
    void setMouseMove(int x, int y);
    void setMouseEnd(int x, int y);
    int clearCanvas();
    void resizeCanvas(int width, int height);
    void setShapeType(int shape);
    void setPenColor(float r, float g, float b, float a);
    void setLineWidth(int width);
    void setUndoType(int type);
    bool undo(int localSeq);
    std::vector<ew::EWBDrawData *> *getWhiteBoardDataListQt();
    void releaseWhiteBoardDataListQt(std::vector<ew::EWBDrawData *> *list);

signals:
    // The listeners' events, as listed in models/mirelevents.h.
    MIREL_CHAT_EVENTS(MIREL_DECLARE_SIGNAL)
    MIREL_WHITEBOARD_EVENTS(MIREL_DECLARE_SIGNAL)

private:
    CMirelManager();
    ~CMirelManager() override;
    static void registerMetaTypes();
    void createEMEngine();
    void deleteEWEngine();

    em::engine::IEMEngine *m_pEMEngine = nullptr;
    ew::IEWBEngine *m_pEWEngine = nullptr;
    CMirelEventObserver *m_pEMObserver = nullptr;
    CEWBSdkEventObserver *m_pEWBObserver = nullptr;
};

} // namespace models
} // namespace kx_app

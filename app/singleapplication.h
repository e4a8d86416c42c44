#pragma once

#include <QApplication>
#include <QSharedMemory>
#include <QString>

#include <functional>

class QLocalServer;

namespace kx_app {

// Who holds a single-instance segment, as far as the system tells.
enum class SegmentOwner { NoSegment, Alive, Gone, Unknown };

// The program's QApplication, guarding that only one instance runs. The first
// process owns a shared-memory segment and a local socket server named by the
// key; a later process finds the segment and hands one text to the first one.
// The instance that answers on the local server is the running one: where
// another process's segment stands at the key, the server alone guards it.
// Construction also sets up the log files (app.log, or app-conflict.log for a
// later process).
class CSingleApplication : public QApplication
{
    Q_OBJECT

public:
    static constexpr const char *kVersion = "1.7.0.71";

    CSingleApplication(int &argc, char **argv, const QString &key);
    ~CSingleApplication() override;

    bool isRunning() const;
    // Second instance only: writes the text to the running instance.
    bool sendMessage(const QString &message);

    // Name of the shared-memory segment and of the local server derived from the key.
    QString channelName() const { return m_channel; }

    // First instance: stops listening and gives the segment up (removing it
    // from the kernel when nobody else is attached). Runs from the destructor,
    // and from an exit path that ends the process without destructors.
    void releaseChannel();

    // The owner of the segment behind a QSharedMemory::nativeKey(), checked by
    // its creator's process id and the attach count, without waiting.
    static SegmentOwner segmentOwner(const QString &nativeKey, qint64 *ownerPid = nullptr);
    static bool removeSegment(const QString &nativeKey);

signals:
    void messageAvailable(QString message);

public slots:
    void receiveMessage();

private:
    void initLogging(bool conflict);
    void loadLogProperties(const QString &path, QMap<QString, QString> *properties, bool conflict);
    bool runningInstanceAnswers(int attempts = 5) const;
    void enterConflict();
    // Falls back to the local server alone when the segment can be neither
    // created nor attached.
    bool becomeFirstInstance();
    // When another process's segment stands at our key.
    bool becomeFirstByServerOnly();
    // False when the name is taken (and not replaced) or listening failed.
    bool startServer(bool replaceLeftover);

    bool m_bRunning = false;
    bool m_channelReleased = false;
    QString m_key;
    QString m_channel;
    QSharedMemory m_sharedMemory;
    QLocalServer *m_pLocalServer = nullptr;
    QString m_logFileName;
    QString m_conflictLogFileName;
};

// What a second instance does: the prompt it shows first (source text, empty for
// none) and the text it sends to the running instance.
struct HandOverDecision {
    QString prompt;
    QString message;
};

// The running instance's state as stored in the user configuration, and the
// second instance's launch URL.
struct HandOverInput {
    int joinType = 0;             // CUrlJoinConfArgsParser::getUrlJoinConfType
    int loginStatus = 0;          // stored LoginStatus position
    QString storedServerAddress;  // stored current server address
    bool confRunning = false;     // stored IsConfRunning
    QString storedConfId;         // stored ConfId
    QString urlServerAddress;
    QString urlConfId;
    QString urlConfAlias;
    QString launchArgument;       // the second instance's first argument
};

HandOverDecision decideHandOver(const HandOverInput &input);

// Reads the stored state and the parsed launch URL, decides, shows the prompt
// (through showPrompt, a modal "Prompt" box by default) and sends the message.
// Returns whether the message was written.
using PromptFunction = std::function<void(const QString &translatedText)>;
bool runSecondInstanceHandOver(CSingleApplication *app, const QString &launchArgument,
                               const PromptFunction &showPrompt = PromptFunction());

// The modal information box of the hand-over: no parent, title "Prompt". It
// returns only once the user answered it: keys and clicks in its first
// kHandOverReadMs are ignored (they were meant for what was there before),
// and a box closed or hidden without an answer is shown again.
constexpr int kHandOverReadMs = 500;
void showHandOverPrompt(const QString &translatedText);
// Another delay than kHandOverReadMs (for tests).
void setHandOverReadMs(int ms);

} // namespace kx_app

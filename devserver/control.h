#pragma once
// Line-based control channel on standard input/output. Tests start the server
// with --control, write one command per line and read one reply line per
// command. End of input (the test process went away) stops the server.
#include <QObject>
#include <QByteArray>
#include <QSocketNotifier>
#include <functional>

class ControlChannel : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(const QByteArray &)>;
    using Handler = std::function<void(const QByteArray &line, Reply reply)>;

    explicit ControlChannel(QObject *parent = nullptr);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    static void writeLine(const QByteArray &line);

signals:
    void inputClosed();

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    Handler m_handler;
};

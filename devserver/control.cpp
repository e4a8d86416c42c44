/*
 * Turns standard input into command lines and hands them to the handler, with writeLine() as the
 * way back. The notifier wakes onReadable() when bytes arrive, and m_pending carries an unfinished
 * line over to the next read.
 */
#include "control.h"

#include <unistd.h>
#include <cstdio>

ControlChannel::ControlChannel(QObject *parent) : QObject(parent)
{
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ControlChannel::onReadable);
}

void ControlChannel::writeLine(const QByteArray &line)
{
    QByteArray out = line;
    // A reply has to stay one line for the reader, so inner newlines become spaces.
    out.replace('\n', ' ');
    out.append('\n');
    fwrite(out.constData(), 1, size_t(out.size()), stdout);
    fflush(stdout);
}

void ControlChannel::onReadable()
{
    char buf[65536];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    // Zero is end of input and a negative value a read error. The notifier is switched off because
    // a closed input stays readable and would fire again and again.
    if (n <= 0) {
        m_notifier->setEnabled(false);
        emit inputClosed();
        return;
    }
    m_pending.append(buf, int(n));
    int nl;
    // One read may bring several commands or half of one. What follows the last newline waits in
    // m_pending.
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(nl);
        m_pending.remove(0, nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || !m_handler)
            continue;
        m_handler(line, [](const QByteArray &reply) { writeLine(reply); });
    }
}

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace kx_app::breadpad_wrapper {

// Writes a minidump into the dump folder when the process crashes.
class CBreakpadHandler : public QObject
{
    Q_OBJECT
public:
    static CBreakpadHandler *getInstance();

    // Makes the folder (relative paths count from the program folder) and
    // installs the crash handler when the folder exists.
    void setDumpPath(const QString &path);
    QString dumpPath() const;
    bool isInstalled() const;

signals:
    // Kept for listeners; a crashing process cannot safely run Qt code, so the
    // handler itself never emits it.
    void onCrash(bool is_success, QString dump_dir, QString dump_file_name);

private:
    CBreakpadHandler() = default;

    struct Private {
        bool installed = false;
        QString dumpDir;
        QUrl uploadUrl;
    };
    Private m_d;
};

} // namespace kx_app::breadpad_wrapper

/*
 * Repeatedly asks Qt for the active modal widget and ends it if its class name is on one of two
 * lists: rejectList goes through QDialog::reject(), closeList through close(). The walk stops at
 * the first widget on neither list, so dialogs beneath an unlisted one stay open even if they are
 * listed themselves.
 */
#include "views/common/modualdlgsmanager.h"

#include "views/common/alertdlg.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QtDebug>

namespace kx_app {
namespace views {

void CModualDlgsManager::closeAllModualDlgs(bool alertsOnly)
{
    qInfo() << "alertsOnly:" << alertsOnly;
    QStringList rejectList{QStringLiteral("kx_app::views::AlertDlg")};
    QStringList closeList;
    if (!alertsOnly) {
        rejectList << QStringLiteral("kx_app::views::CMyHeadpicDlg")
                   << QStringLiteral("kx_app::views::CMyInfoDlg")
                   << QStringLiteral("kx_app::views::CJoinConfDlg");
        closeList << QStringLiteral("kx_app::views::CSelectShareContent");
    }

    QWidget *active = QApplication::activeModalWidget();
    while (active) {
        // className() gives the exact class with its namespaces, so a renamed class or a subclass
        // with its own Q_OBJECT does not match the lists.
        const QString name = QString::fromLatin1(active->metaObject()->className());
        if (rejectList.contains(name)) {
            auto *alert = qobject_cast<AlertDlg *>(active);
            // An alert that reports itself modeless stays open and ends the walk, also for what
            // lies beneath.
            if (alert && alert->isModeless())
                break;
            auto *dialog = qobject_cast<QDialog *>(active);
            if (!dialog)
                break;
            qInfo().noquote() << "reject" << name;
            dialog->reject();
        } else if (closeList.contains(name)) {
            qInfo().noquote() << "close" << name;
            active->close();
        } else {
            break;
        }
        QWidget *next = QApplication::activeModalWidget();
        if (next == active) {
            // Rejecting or closing did not end its modality: walking on would
            // find the same dialog forever.
            qWarning().noquote() << name << "stays modal, stop closing";
            break;
        }
        active = next;
    }
}

} // namespace views
} // namespace kx_app

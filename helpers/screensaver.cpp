/*
 * Requests display inhibition through a platform object and withdraws it again. The flag starts
 * true, meaning nothing is requested; disabling turns it false, enabling turns it back, and a
 * repeated call returns early. A constructor given no inhibitor creates the platform's own.
 */
#include "helpers/screensaver.h"

#include "platform/displayinhibitor.h"

#include <QDebug>

namespace kx_app::helpers {

CScreenSaver::CScreenSaver(std::unique_ptr<vym::platform::DisplayInhibitor> inhibitor, QObject *parent)
    : QObject(parent)
    , m_pInhibitor(inhibitor ? std::move(inhibitor) : vym::platform::createDisplayInhibitor())
{
}

CScreenSaver::~CScreenSaver()
{
    // A false flag means a request is still outstanding, so it is withdrawn before the inhibitor
    // goes.
    if (!m_bIsScreenSaverActive)
        m_pInhibitor->uninhibit();
}

void CScreenSaver::disableScreenSaver()
{
    qDebug() << "disableScreenSaver";
    if (!m_bIsScreenSaverActive) {
        qDebug() << "m_bIsScreenSaverActive has been false";
        return;
    }
    m_pInhibitor->inhibit(QStringLiteral("Vymora"), QStringLiteral("A call is running"));
    m_bIsScreenSaverActive = false;
    qDebug() << "m_bIsScreenSaverActive is set:" << m_bIsScreenSaverActive;
}

void CScreenSaver::enableScreenSaver()
{
    qDebug() << "enableScreenSaver";
    // Requests are not counted: after two disables, one enable withdraws the inhibition.
    if (m_bIsScreenSaverActive) {
        qDebug() << "m_bIsScreenSaverActive has been true";
        return;
    }
    m_pInhibitor->uninhibit();
    m_bIsScreenSaverActive = true;
    qDebug() << "m_bIsScreenSaverActive is set:" << m_bIsScreenSaverActive;
}

bool CScreenSaver::nativeEventFilter(const QByteArray &, void *, long *)
{
    return false;
}

void CScreenSaver::slotOnInhibitScreenSaver()
{
}

} // namespace kx_app::helpers

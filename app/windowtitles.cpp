#include "app/windowtitles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "app/productname.h"

namespace kx_app {

namespace {
const char kPurposeProperty[] = "vymWindowPurpose";
}

CWindowTitleKeeper::CWindowTitleKeeper(QObject *parent) : QObject(parent) {}

bool CWindowTitleKeeper::isPlaceholder(const QWidget *window, const QString &title)
{
    const QString t = title.trimmed();
    if (t.isEmpty() || t == QLatin1String("Dialog") || t == QLatin1String("Form")
        || t == QLatin1String("MainWindow") || t == QLatin1String("PROD_NAME")
        || t == QCoreApplication::applicationName())
        return true;
    const QByteArray qualified = window->metaObject()->className();
    const QByteArray bare = qualified.mid(qualified.lastIndexOf(':') + 1);
    // A form's placeholder goes through its translation like every other
    // text: in Chinese "Dialog" comes back as its Chinese word, and the
    // form's context is its class, with or without its namespace.
    for (const char *placeholder : {"Dialog", "Form", "MainWindow"}) {
        for (const QByteArray &context : {qualified, bare}) {
            if (t == QCoreApplication::translate(context.constData(), placeholder))
                return true;
        }
    }
    const QString className = QString::fromLatin1(bare);
    // Designer forms are titled after their class or object name.
    return t.compare(className, Qt::CaseInsensitive) == 0 || t == window->objectName();
}

QString CWindowTitleKeeper::readableTitle(const QWidget *window)
{
    if (!isPlaceholder(window, window->windowTitle()))
        return window->windowTitle();
    const QString purpose = window->property(kPurposeProperty).toString();
    return purpose.isEmpty() ? models::productName() : models::productName() + QStringLiteral(" - ") + purpose;
}

void CWindowTitleKeeper::setPurpose(QWidget *window, const QString &purpose)
{
    window->setProperty(kPurposeProperty, purpose);
    // A window titled by the keeper before it had a purpose takes it now.
    const QString title = window->windowTitle();
    if (isPlaceholder(window, title) || title == models::productName())
        window->setWindowTitle(models::productName() + QStringLiteral(" - ") + purpose);
}

bool CWindowTitleKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Show reaches a widget before its window is mapped, so the window
    // manager reads the readable title from the start.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowTitleChange) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && isPlaceholder(w, w->windowTitle()))
            w->setWindowTitle(readableTitle(w));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kx_app

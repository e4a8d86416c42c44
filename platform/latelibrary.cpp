#include "platform/latelibrary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace vym::platform {

LateLibrary::LateLibrary(const char *what, const char *file) : m_what(what), m_file(file) {}

QString LateLibrary::path() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(m_file));
}

bool LateLibrary::load()
{
    if (m_tried)
        return m_handle != nullptr;
    m_tried = true;
    const QByteArray file = QFile::encodeName(path());
    // A program that links the library already (tests, tools) gets the copy
    // it has. Bound at once: a missing dependency shows here, not at some
    // later first call.
    m_handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *error = dlerror();
        qCritical().noquote() << m_what << "not loaded:" << (error ? error : "unknown error");
        return false;
    }
    qInfo().noquote() << m_what << "loaded:" << path();
    return true;
}

void *LateLibrary::entry(const char *name)
{
    if (!load())
        return nullptr;
    dlerror();
    void *address = dlsym(m_handle, name);
    if (!address)
        qCritical().noquote() << m_what << "has no entry" << name;
    return address;
}

} // namespace vym::platform

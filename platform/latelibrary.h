#pragma once

#include <QString>

// The video engine and the messaging library, with the libraries they bring
// (TLS, HTTP, websockets, SQLite, OpenGL helpers), take longer to load than
// the sign-in window takes to build. Nothing the first window shows needs
// them, so the program opens them from its own folder when it first makes an
// engine, after the window's first picture, instead of having the loader map
// them before main.
namespace vym::platform {

class LateLibrary
{
public:
    // what: how the log names the library ("video engine library").
    // file: its file name in the program's folder ("libkxsdk.so").
    LateLibrary(const char *what, const char *file);

    // Opens the library on the first call (later calls give the first
    // answer). False when it cannot be opened; the log says why.
    bool load();
    // The address of an entry of the library, null (logged) when the library
    // cannot be opened or lacks the entry.
    void *entry(const char *name);
    template <typename F> F entryAs(const char *name) { return reinterpret_cast<F>(entry(name)); }

    // Where the library is looked for: the program's folder.
    QString path() const;

private:
    const char *m_what;
    const char *m_file;
    void *m_handle = nullptr;
    bool m_tried = false;
};

} // namespace vym::platform

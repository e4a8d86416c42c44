// The baseline of bench_startup: a minimal Qt widget program that shows one
// plain window of the sign-in window's size and runs the event loop. Built a
// second time with VYM_WITH_WEB_ENGINE, it also loads the web engine at start
// (linked and initialised before the application object, as in the program)
// without making any web view. Built a third time with VYM_WITH_TEXT, it sets
// up the shared OpenGL context the program sets up for the web engine it opens
// later (without linking the engine, as the program) and shows a line of text:
// the least a sign-in window draws, and the first use of the fonts. Built a
// fourth time with VYM_WITH_FORM, it is the yardstick of the typing figure: a
// raster window (no OpenGL anywhere) with a form comparable to the sign-in
// page, a title, two fields with their hints and a button, the first field
// taking the keys.

#include <QApplication>
#include <QWidget>
#if defined(VYM_WITH_TEXT) || defined(VYM_WITH_FORM)
#include <QLabel>
#include <QVBoxLayout>
#endif
#ifdef VYM_WITH_FORM
#include <QLineEdit>
#include <QPushButton>
#endif
#ifdef VYM_WITH_WEB_ENGINE
#include <QWebEngineProfile>
#endif

int main(int argc, char **argv)
{
#ifdef VYM_WITH_WEB_ENGINE
    // Referenced so that the linker keeps the library; never called.
    volatile auto keep = &QWebEngineProfile::defaultProfile;
    (void)keep;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
#ifdef VYM_WITH_TEXT
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bench"));
    window.resize(379, 671);
#ifdef VYM_WITH_TEXT
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Sign in to your meeting server"), &window), 0, Qt::AlignCenter);
#endif
#ifdef VYM_WITH_FORM
    auto *form = new QVBoxLayout(&window);
    form->setContentsMargins(27, 60, 27, 24);
    form->addWidget(new QLabel(QStringLiteral("Password Login"), &window));
    auto *account = new QLineEdit(&window);
    account->setPlaceholderText(QStringLiteral("Account"));
    auto *password = new QLineEdit(&window);
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    form->addWidget(account);
    form->addWidget(password);
    form->addWidget(new QPushButton(QStringLiteral("Sign in"), &window));
    form->addStretch();
    account->setFocus();
#endif
    window.show();
    return app.exec();
}

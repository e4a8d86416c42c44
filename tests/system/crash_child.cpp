// Installs the crash handler into the folder given as first argument, then
// crashes in the way the second argument names.
#include "app/breakpadhandler.h"
#include "app/logging.h"

#include <QCoreApplication>
#include <QDebug>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

struct Base;
void invokePure(Base *b);

struct Base {
    Base() { invokePure(this); }
    virtual ~Base() = default;
    virtual void pure() = 0;
};

// Out of line, so the call goes through the vtable that is Base's during construction.
__attribute__((noinline)) void invokePure(Base *b)
{
    b->pure();
}
struct Derived : Base {
    void pure() override {}
};

int deref(volatile int *p)
{
    return *p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    // An optional third argument names a log file, as the program's log set-up would.
    if (argc > 3) {
        kx_app::logging::configure({{"log4j.rootLogger", "DEBUG, dest"},
                                    {"log4j.appender.dest", "org.apache.log4j.FileAppender"},
                                    {"log4j.appender.dest.File", QString::fromLocal8Bit(argv[3])},
                                    {"log4j.appender.dest.layout", "org.apache.log4j.PatternLayout"},
                                    {"log4j.appender.dest.layout.ConversionPattern", "%m%n"}});
        qInfo() << "log ready";
    }
    auto *handler = kx_app::breadpad_wrapper::CBreakpadHandler::getInstance();
    handler->setDumpPath(QString::fromLocal8Bit(argv[1]));
    if (!handler->isInstalled())
        return 3;
    const QByteArray how = argv[2];
    if (how == "segv")
        return deref(nullptr);
    if (how == "abort")
        abort();
    if (how == "throw")
        throw std::runtime_error("unhandled");
    if (how == "pure") {
        Derived d;
        return 0;
    }
    if (how == "fpe")
        raise(SIGFPE);
    return 4;
}

// The launch-URL parser under libFuzzer: any argument text is parsed (with
// the program's log set-up writing to a work file), its join type and service
// type are asked, and the log lines it writes stay bounded whatever the size
// of the argument; a secret the parser takes as password or token is never in them.

#include "app/logging.h"
#include "app/urljoinconfargsparser.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using kx_app::models::CUrlJoinConfArgsParser;

namespace {

QString workFile()
{
    const char *dir = std::getenv("FUZZ_WORK_DIR");
    return QString::fromLocal8Bit(dir && *dir ? dir : "/tmp") + QStringLiteral("/urlparser-%1.log").arg(::getpid());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kx_app::logging::Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.FileAppender";
    p["log4j.appender.dest.file"] = workFile();
    p["log4j.appender.dest.appendFile"] = "false";
    p["log4j.appender.dest.layout.ConversionPattern"] = "%p %m%n";
    kx_app::logging::configure(p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CUrlJoinConfArgsParser *parser = [] {
        auto *pr = new CUrlJoinConfArgsParser;
        CUrlJoinConfArgsParser::Deployment d;
        d.urlProtocol = QStringLiteral("vymora");
        d.urlProtocol2 = QStringLiteral("talvesk");
        d.deploymentType = 2;
        d.cloudHost = QStringLiteral("cloud.vymora.com");
        pr->setDeployment(d);
        return pr;
    }();
    const QString file = workFile();
    QFile::resize(file, 0);
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    std::string arg = text.toStdString();     // parse(const char*) reads up to a NUL
    // Half the inputs carry a secret of ours among their query pieces: when
    // the parser takes it as the password or the token, no log line may hold it.
    static const char kSecret[] = "Zq7Secret;7 \"qZ";
    const bool withSecret = size > 0 && (data[0] & 1);
    if (withSecret) {
        const std::string piece = std::string(data[0] & 2 ? "password=" : "token=") + kSecret;
        const std::size_t at = arg.find('&', size > 1 ? data[1] % arg.size() : 0);
        if (at == std::string::npos)
            arg += "&" + piece;
        else
            arg.insert(at + 1, piece + "&");
    }
    parser->parse(arg.c_str());
    parser->getUrlJoinConfType();
    parser->getServiceTypeByAddress();
    kx_app::models::percentDecodeUtf8(QString::fromUtf8(text));
    if (withSecret && (parser->m_qstrPassword == QLatin1String(kSecret) || parser->m_qstrToken == QLatin1String(kSecret))) {
        QFile log(file);
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("Zq7Secret")) {
            std::fprintf(stderr, "a launch URL's secret reached the log\n");
            std::abort();
        }
    }
    // Outside values are clipped in log lines: one parse writes a bounded amount.
    const qint64 written = QFileInfo(file).size();
    if (written > 64 * 1024) {
        std::fprintf(stderr, "one parse wrote %lld bytes of log\n", static_cast<long long>(written));
        std::abort();
    }
    return 0;
}

#pragma once

// The program's log files. Every qDebug()/qInfo()/qWarning() of the program goes
// through Qt's message logger; this module installs the message handler that
// prefixes each line with the qualified function name and source line (the build
// defines QT_MESSAGELOGCONTEXT) and writes it to the appenders configured from a
// log4j-style properties file. Files are written by spdlog's rotating file sink.
//
// Call sites only ever use the Qt logging macros; nothing else is needed:
//     qInfo() << "Login successfully, status:" << status;
// becomes in the file (with the pattern "%d %p %t %m%n")
//     2026-12-12 18:00:00,123 INFO 0x7f.. [kx_app::CFoo::bar:42] Login successfully, status: 1

#include <QMap>
#include <QString>
#include <QStringList>

class QIODevice;

namespace kx_app::logging {

using Properties = QMap<QString, QString>;

// Reads Java-properties text: "key=value", "key: value" or "key value"; lines
// starting with '#' or '!' are comments; a line ending in an odd number of
// backslashes continues on the next line; \t \n \r \f \uXXXX and "\x" escapes.
// Returns false when the device cannot be read (properties stay as far as read).
bool readProperties(QIODevice *device, Properties *properties);

// Replaces each "${NAME}" in value by the environment variable NAME with its
// backslashes turned into '/'. An unset or empty variable leaves the reference.
QString expandVariables(const QString &value);

// The log set-up rules applied to every property read from the file: variable
// references are expanded, and the folder named by "log4j.appender.dest.file" gets
// "/<appName>/<logFileName>" appended. A folder whose reference stayed unresolved
// is replaced by fallbackFolder, so no directory literally named "${...}" appears.
void resolveProperties(Properties *properties, const QString &appName,
                       const QString &logFileName, const QString &fallbackFolder);

// Opens and reads the properties file and resolves it (see above). A missing or
// unreadable file leaves the properties empty and logs why.
Properties loadLogProperties(const QString &path, const QString &appName,
                             const QString &logFileName, const QString &fallbackFolder);

// Builds the appenders described by properties ("log4j.rootLogger", the appender
// classes, "File", "MaxFileSize", "MaxBackupIndex", "appendFile", "Threshold",
// "layout.ConversionPattern") and installs the program's Qt message handler.
// Without any usable appender the lines go to the console (standard error).
// Returns false when no file appender could be opened.
bool configure(const Properties &properties);

// Console-only logging with the default pattern; what configure falls back to.
void configureBasic();

// Flushes the files and gives Qt's message handler back to Qt's default.
void shutdown();

// Path of the first file appender in use, empty when logging to the console only.
QString currentLogFile();

// "kx_app::CSingleApplication::receiveMessage" from a compiler's pretty function
// text such as "void kx_app::CSingleApplication::receiveMessage()".
QString qualifiedFunctionName(const char *prettyFunction);

// Writes "***" in place of the values of secret query keys (password, token, sms
// codes, keys...) in text such as a launch URL, e.g. "?confid=1&password=***".
// The one mask of every line that may hold a link: a value runs to the next
// "&" or the end of the text, exactly as the launch-URL parser reads it, so no
// part of it (after a blank, ";" or a quote) reaches the log.
QString redactSecrets(const QString &text);

// "***" for a non-empty secret, empty otherwise: for logging a field without its value.
QString maskSecret(const QString &secret);

// Size texts of "MaxFileSize": "10MB", "512KB", "1GB", "4096"; 0 when unreadable
// or above 1 TB.
qint64 parseFileSize(const QString &text);

// An outside value (argument, URL, name from a file or peer) as it goes into a
// log line: at most maxChars characters, and when cut, followed by
// "... (<full length> chars)". A huge launch URL thus costs a line, not megabytes.
constexpr int kLogValueMaxChars = 512;
QString clipForLog(const QString &value, int maxChars = kLogValueMaxChars);

// An outside name or text (a site's or meeting's name from the server) in a
// log line: bidirectional controls neutralised as where it is shown, and cut
// to kLogOutsideTextMaxChars, so a line naming one stays short whatever the
// name's length.
constexpr int kLogOutsideTextMaxChars = 160;
QString outsideForLog(const QString &value);

// Longest message a single log line carries; longer ones are cut the same way.
constexpr int kLogMessageMaxChars = 16384;

} // namespace kx_app::logging

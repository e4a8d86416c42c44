#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kx_app::views {

// The user texts of engine, sign-in, call and server error codes. Every text is
// translated in the coordinator's context when a table is built, so a rebuilt
// table follows the current language. A value keeps its "%1" (the code, unless
// noted) until the error is shown.
namespace errortexts {

// The translation context of all texts here.
extern const char *const kContext; // "kx_app::views::CMainDlgManager"

QString tr(const char *sourceText);

QMap<int, QString> buildSdkTexts();
QMap<int, QString> buildLoginTexts();
// The row 4053 depends on the deployment key SpecificToolbar4Qel, read by the caller.
QMap<int, QString> buildCallTexts(bool specificToolbar4Qel);
QMap<int, QString> buildServerTexts();

// Puts the code into a table text. A text without a place for it is returned
// unchanged (no stray "%1", no Qt warning).
QString withCode(const QString &text, int code);

// Server texts whose %1 is the first argument of the error and %2 the code
// (1101, 1124, 1615). Without an argument the sentence is replaced by one that
// needs none, so the user never sees a raw place holder or the code in the
// place of a count.
bool takesArgument(int serverCode);
QString serverTextWithArgs(int code, const QString &text, const QStringList &args);

} // namespace errortexts
} // namespace kx_app::views

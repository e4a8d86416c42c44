#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kx_app::helpers {
class CUserConfigUtils;
}

namespace kx_app::views::settings {

// The General page's options as stored in config.ini, apart from the page that
// edits them. Each field maps to one key of section "Config".
struct GeneralSettings
{
    bool disableCameraOnJoin = false;   // DisableCameraOnJoinConfInGeneral
    bool disableMicOnJoin = true;       // DisableMicOnJoinConfInGeneral
    bool autoLogin = true;              // RememberMe
    bool autoAnswer = false;            // AntoAnswer
    bool autoSaveWhiteBoardSnapshot = false; // autoCaptureWin
    bool separateContentWindow = false; // openNewWinInContentStream
    bool autoHideSiteName = false;      // AutoHidePartyName
    bool disablePrompt = false;         // DisablePrompt
    bool fullScreenOnCallConnected = false; // FullScreenOnCallConnected
    int disableTime = 2;                // DisableTime, 1..4
    int siteNameFontSizeLevel = 1;      // SitenameFontSizeLevel, 0..2
    QString snapshotFolder;             // ScreenPicPathUtf8 (Base64 of UTF-8 in the file)

    static GeneralSettings fromStore(helpers::CUserConfigUtils *store);
    // Writes every field; each setter saves the file at once.
    void toStore(helpers::CUserConfigUtils *store) const;
};

// The call rates offered, ascending: engine bandwidth in kbit/s and its text.
const QList<QPair<int, QString>> &callRateTable();

} // namespace kx_app::views::settings

/*
 * Copies the General page's options between the settings store and a plain struct, and holds the
 * table of call rates. The reading and the writing list must stay in step: a field missing from
 * one of them would not survive a load and save. Without a store, reading yields the struct's
 * defaults and writing does nothing.
 */
#include "views/settings/model/generalsettings.h"

#include "helpers/userconfigutils.h"

namespace kx_app::views::settings {

GeneralSettings GeneralSettings::fromStore(helpers::CUserConfigUtils *store)
{
    GeneralSettings s;
    if (!store)
        return s;
    s.disableCameraOnJoin = store->getDisableCameraOnJoinConfInGeneral();
    s.disableMicOnJoin = store->getDisableMicOnJoinConfInGeneral();
    s.autoLogin = store->getRememberMe();
    s.autoAnswer = store->getAntoAnswer();
    s.autoSaveWhiteBoardSnapshot = store->getAutoCaptureWin();
    s.separateContentWindow = store->getOpenNewWinInContentStream();
    s.autoHideSiteName = store->getAutoHidePartyName();
    s.disablePrompt = store->getDisablePrompt();
    s.fullScreenOnCallConnected = store->getFullScreenOnCallConnected();
    s.disableTime = store->getDisableTime();
    s.siteNameFontSizeLevel = store->getSitenameFontSizeLevel();
    s.snapshotFolder = store->getScreenPicPathUtf8();
    return s;
}

// Nothing is compared with the stored state, so an object not filled by fromStore first would
// overwrite the user's options with defaults.
void GeneralSettings::toStore(helpers::CUserConfigUtils *store) const
{
    if (!store)
        return;
    store->setDisableCameraOnJoinConfInGeneral(disableCameraOnJoin);
    store->setDisableMicOnJoinConfInGeneral(disableMicOnJoin);
    store->setRememberMe(autoLogin);
    store->setAntoAnswer(autoAnswer);
    store->setAutoCaptureWin(autoSaveWhiteBoardSnapshot);
    store->setOpenNewWinInContentStream(separateContentWindow);
    store->setAutoHidePartyName(autoHideSiteName);
    store->setDisablePrompt(disablePrompt);
    store->setFullScreenOnCallConnected(fullScreenOnCallConnected);
    store->setDisableTime(disableTime);
    store->setSitenameFontSizeLevel(siteNameFontSizeLevel);
    // An empty folder means "not set" and leaves the stored path as it is, so this method cannot
    // clear the path.
    if (!snapshotFolder.isEmpty())
        store->setScreenPicPathUtf8(snapshotFolder);
}

const QList<QPair<int, QString>> &callRateTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The texts count 1024 kbit/s as 1M: 1536 / 1024 gives "1.5M".
    static const QList<QPair<int, QString>> table = {
        {384, QStringLiteral("384K")}, {512, QStringLiteral("512K")}, {768, QStringLiteral("768K")},
        {1024, QStringLiteral("1M")},  {1536, QStringLiteral("1.5M")}, {2048, QStringLiteral("2M")},
        {3072, QStringLiteral("3M")},  {4096, QStringLiteral("4M")}};
    return table;
}

} // namespace kx_app::views::settings

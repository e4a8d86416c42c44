#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

namespace vym::platform {
class DisplayInhibitor;
}

namespace kx_app::helpers {

// Keeps the display and the system awake while a call runs.
class CScreenSaver : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Without an inhibitor the session's screen-saver service is used.
    explicit CScreenSaver(std::unique_ptr<vym::platform::DisplayInhibitor> inhibitor = nullptr,
                          QObject *parent = nullptr);
    ~CScreenSaver() override;

    void disableScreenSaver();
    void enableScreenSaver();
    bool isScreenSaverActive() const { return m_bIsScreenSaverActive; }

    // Screen-saver and monitor-power requests are window-system messages of
    // another platform; nothing here is filtered.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

public slots:
    void slotOnInhibitScreenSaver();

private:
    bool m_bIsScreenSaverActive = true;
    std::unique_ptr<vym::platform::DisplayInhibitor> m_pInhibitor;
};

} // namespace kx_app::helpers

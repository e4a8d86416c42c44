#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class CLineEditPassword;

namespace kx_app::views {

// Page 5: a SOCKS5 proxy (address, port, optional user and password), switched on
// and off by one button and applied at once through the proxy manager.
class CProxySettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CProxySettingsPage(QWidget *parent = nullptr);

    // Fills the fields from the stored proxy (at each show of the form).
    void refreshProxySettings();
    void setPasswordStyle(bool hover);
    void updateScale(double scale);
    void retranslate();

    int proxyType() const { return m_nProxyType; }

public slots:
    void slotOnChkBoxOpenproxy(bool checked);
    void slotOnChkBoxPassword(bool checked);
    void slotlineEditPasswordmouseenter();
    void slotlineEditPasswordmouseleave();

private:
    void setSwitch(bool on);

    int m_nProxyType = 2;
    QLabel *m_pLblTitle = nullptr;
    QLabel *m_pLblIP = nullptr;
    QLineEdit *m_pLineEditIP = nullptr;
    QLabel *m_pLblPort = nullptr;
    QLineEdit *m_pLineEditPort = nullptr;
    QLabel *m_pLblUser = nullptr;
    QLineEdit *m_pLineEditUsername = nullptr;
    QLabel *m_pLblPassword = nullptr;
    CLineEditPassword *m_pLineEditPassword = nullptr;
    QPushButton *m_pBtPassword = nullptr;
    QPushButton *m_pBtnOpenproxy = nullptr;
    QLabel *m_pLblOpenproxy = nullptr;
    QWidget *m_pColumn = nullptr;
    double m_scale = 1.0;
};

} // namespace kx_app::views

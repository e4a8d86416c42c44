#pragma once

#include <QWidget>

namespace kx_app::views {

// The meeting chat window, one for the process. This form only exists and
// follows the messaging bridge; the chat itself arrives with the chat feature.
class CChatDlg : public QWidget
{
    Q_OBJECT
public:
    // Created on the first call, without a parent.
    static CChatDlg *getInstance();

    // Connects the window to the messaging bridge; later calls do nothing.
    void initConnect();
    bool isConnected() const { return m_bConnected; }

private:
    CChatDlg();
    bool m_bConnected = false;
};

} // namespace kx_app::views

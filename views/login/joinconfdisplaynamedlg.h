#pragma once

#include "views/common/basescaledlg.h"

class QLineEdit;

namespace kx_app::views {

// Asks for the display name before a launch-URL join while signed out, then
// joins with the launch URL's data.
class CJoinConfDisplayNameDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    CJoinConfDisplayNameDlg(const QString &displayName, QWidget *parent = nullptr);

signals:
    void sigClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotOnJoin();

private:
    QLineEdit *m_pEditName = nullptr;
};

} // namespace kx_app::views

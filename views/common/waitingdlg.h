#pragma once

#include "views/common/basescaledlg.h"

class QLabel;
class QMovie;

namespace kx_app {
namespace views {

// Frameless, semi-transparent busy indicator that plays an animated picture,
// from its first frame at every show.
class CWaitingDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CWaitingDlg(QWidget *parent = nullptr);
    ~CWaitingDlg() override;

    void setScaledFixedSize(int width, int height);

    QLabel *displayLabel() const { return m_pLblDisplay; }
    QMovie *movie() const { return m_pMovie; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_pLblDisplay = nullptr;
    QMovie *m_pMovie = nullptr;
    QString m_pictureName;
};

} // namespace views
} // namespace kx_app

#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;
class CComboBoxIgnoreScroll;

namespace kx_app::views {

// Page 6 (only with site-name customization): display mode, font size, position,
// colours and transparency of the names in the client-drawn video cells. Each
// change is stored and announced; the renderers read the stored value.
class CSiteNameSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CSiteNameSettingsPage(QWidget *parent = nullptr);

    // Loads the stored values; each change runs its slot, which stores and signals.
    void updateSiteNameValues();
    void updateScale(double scale);
    void retranslate();

    QComboBox *colorCombo() const { return m_pCmbSiteColor; }

signals:
    void signalSiteNameModeChange();
    void signalSiteNameSizeChange();
    void signalSiteNamePositionChange();
    void signalSiteNameColorChange();
    void signalSiteNameTransparentChange();

public slots:
    void slotSiteNameMode(int nIndex);
    void slotSiteNameSize(int nIndex);
    void slotSiteNamePosition(int nIndex);
    void slotSiteNameColor(int nIndex);
    void slotSiteNameTransparent(int nPosition);

private:
    QLabel *m_pLblMode = nullptr;
    CComboBoxIgnoreScroll *m_pCmbSiteMode = nullptr;
    QLabel *m_pLblSize = nullptr;
    CComboBoxIgnoreScroll *m_pCmbSiteSize = nullptr;
    QLabel *m_pLblPosition = nullptr;
    CComboBoxIgnoreScroll *m_pCmbSitePosition = nullptr;
    QLabel *m_pLblColor = nullptr;
    QComboBox *m_pCmbSiteColor = nullptr;
    QLabel *m_pLblTransparence = nullptr;
    QSlider *m_pSliderTransparence = nullptr;
    QWidget *m_pColumn = nullptr;
    double m_scale = 1.0;
};

} // namespace kx_app::views

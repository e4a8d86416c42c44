#pragma once

#include <QList>
#include <QWidget>

#include "views/settings/settingsengine.h"

class QGridLayout;
class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;
class CSliderBeauty;
class CTipsWidget;

namespace kx_app::custom_controls {
class CImageShowWidget;
}

namespace kx_app::views {

// Page 7: the camera preview and the virtual backgrounds: none, blur, the
// pictures beside the program and the user's own, which can be added and
// deleted. Choosing a tile hands its value to the engine and stores it.
class CBackgroundSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CBackgroundSettingsPage(QWidget *parent,
                                     const settings::EngineRef &engine);
    ~CBackgroundSettingsPage() override;

    void updateVirtualBackgroundImages();
    void updateVirtualBackgroundLayout();
    // Has the pictures of both folders decoded in the background, so that entering
    // the page finds them ready.
    void prefetchPictures();
    void updateScale(double scale);
    void retranslate();

    QWidget *previewHost() const { return m_pWgtBetaPreview; }
    QVBoxLayout *previewLayout() const { return m_pVlyBetaDisplay; }
    QList<custom_controls::CImageShowWidget *> tiles() const { return m_tiles; }
    custom_controls::CImageShowWidget *selectedTile() const { return m_pSelected; }
    QToolButton *addButton() const { return m_pBtnAdd; }
    int userPictureCount() const { return m_nUserPictures; }
    CTipsWidget *tipsWidget() const { return m_pTipsWidget; }
    // The line that tells the user a background was refused (hidden otherwise).
    QLabel *refusedLabel() const { return m_pLblRefused; }

    static QString builtinFolder();
    static QString userFolder();

    // Adds a picture file as the user's own (what the add button does after its
    // file chooser). False, with nothing added, when the copy fails.
    bool addUserPicture(const QString &source);
    // The file chooser; tests replace it.
    static QString (*chooseFile)(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter);

    static const int m_nBuiltinBackgroundCount = 7;
    static const int m_nMaxCustomBackgrounds = 10;

public slots:
    void slotBackgroundImageClicked();
    void slotDeleteBackgroundImageClicked();
    void slotAddBackgroundImageClicked();
    void slt_beautifyface_valueChanged(int value);
    void slt_enhancebrightness_valueChanged(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const settings::EngineRef &m_engine;
    void addVirtualBackgroundItem(const QString &value, bool deletable);
    void setAllVirtualBackgroundImage(const QString &folder, bool deletable);
    void setSelectedVirtualBackground(custom_controls::CImageShowWidget *tile);
    void renumberUserBackgroundImages(int from);
    void placeAddButton();
    void applyAddButtonRule();
    QSize tileSize() const;

    QList<custom_controls::CImageShowWidget *> m_tiles;
    custom_controls::CImageShowWidget *m_pSelected = nullptr;
    QString m_selectedImage;
    int m_nRow = 0;
    int m_nColumn = 0;
    int m_nUserPictures = 0;
    QToolButton *m_pBtnAdd = nullptr;
    QLabel *m_pLblPreviewTitle = nullptr;
    QLabel *m_pLblTips = nullptr;
    QWidget *m_pWgtBetaPreview = nullptr;
    QVBoxLayout *m_pVlyBetaDisplay = nullptr;
    QWidget *m_pWgtBeautify = nullptr;
    QLabel *m_pLblBeautify = nullptr;
    CSliderBeauty *m_pSliderBeautify = nullptr;
    QWidget *m_pWgtBrightness = nullptr;
    QLabel *m_pLblBrightness = nullptr;
    QSlider *m_pSliderBrightness = nullptr;
    QLabel *m_pLblWeak = nullptr;
    QLabel *m_pLblStrong = nullptr;
    QLabel *m_pLblVirtualBackgrounds = nullptr;
    QGridLayout *m_pGrid = nullptr;
    QLabel *m_pLblRefused = nullptr;
    CTipsWidget *m_pTipsWidget = nullptr;
    QWidget *m_pColumn = nullptr;
    double m_scale = 1.0;
};

} // namespace kx_app::views

#pragma once

// Minimal stand-ins for the annotation tool bar, its pickers and the whiteboard
// top bar, with the signals and calls the whiteboard window uses. They are to be
// replaced by the real widgets (PaintListWidget, ColorWidget,
// WhiteBoardSelectBgWidget, SelectPloygonWidget, WhiteBoardTopWidget) when those
// exist in the tree; the window reaches them only through these names.

#include <QColor>
#include <QWidget>

class QPushButton;

namespace kx_app::views {

// Stand-in of the annotation tool bar.
class WbToolBarStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit WbToolBarStandIn(QWidget *parent = nullptr);
    void setPloygonType(int type) { m_ploygonType = type; }
    int getPloygonType() const { return m_ploygonType; }
    // Sender and receiver tool sets; the native board gets the shape tool, the web
    // board the marker, eraser and background. Both end by selecting the pen.
    void setSendWhiteBoardType(bool nativeBoard);
    void setReceiveWhiteBoardType(bool nativeBoard);
    int getPenBtnX() const;
    int getNitePenBtnX() const;
    int getPloygonBtnX() const;
    int getBgBtnX() const;
    QPushButton *toolButton(const QString &name) const;
    bool isSender() const { return m_bSender; }

signals:
    void penClicked();
    void nitePenClicked();
    void ploygonClicked();
    void eraserClicked();
    void revokeClicked();
    void bgClicked();
    void clearClicked();
    void exitClicked();
    void selectPenClicked();
    void selectNitePenClicked();
    void selectPloygonClicked();
    void sigSaveClicked();
    void sigMouseMove();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void applyToolSet(bool sender, bool nativeBoard);
    void select(const QString &name);
    int m_ploygonType = 1;
    bool m_bSender = false;
    QString m_active;
};

// Stand-in of the colour and size picker (pen black 3, marker yellow 4).
class WbPenPickerStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit WbPenPickerStandIn(QWidget *parent = nullptr);
    void resetDefaults();
    void setNitePen(bool nitePen) { m_bNitePen = nitePen; }
    bool isNitePen() const { return m_bNitePen; }
    QColor getColor() const { return m_bNitePen ? m_markerColor : m_penColor; }
    int getSize() const { return m_bNitePen ? m_markerSize : m_penSize; }
    // What the user picks; emits changeColor / changeSize.
    void pickColor(const QColor &c);
    void pickSize(int size);

signals:
    void changeColor();
    void changeSize();

private:
    bool m_bNitePen = false;
    QColor m_penColor;
    QColor m_markerColor;
    int m_penSize = 3;
    int m_markerSize = 4;
};

// Stand-in of the background picker.
class WbBackgroundPickerStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit WbBackgroundPickerStandIn(QWidget *parent = nullptr);
signals:
    void sigClickedBlackBtn();
    void sigClickedWhiteBtn();
    void sigClickedSelectBtn();
};

// Stand-in of the shape picker.
class WbShapePickerStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit WbShapePickerStandIn(QWidget *parent = nullptr);
    void setPloygonType(int type) { m_type = type; }
    int getPloygonType() const { return m_type; }
    void pick(int type);
signals:
    void signal_selected();
private:
    int m_type = 1;
};

// Stand-in of the whiteboard top bar shown while sending.
class WbTopBarStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit WbTopBarStandIn(QWidget *parent = nullptr);
    void muteAudio() { m_bMuted = true; }
    void unmuteAudio() { m_bMuted = false; }
    bool isMuted() const { return m_bMuted; }
    void refreshParticipantNumber() {}
    void refreshParticipantHoldNumber() {}
    void updateScale(double scale);
    void updateShowPicture(bool) {}
signals:
    void sigOpenWhiteBoardTool();
    void sigClose();
    void sigRefreshStatus();
    void sigClickedManagerButton();
private:
    bool m_bMuted = false;
};

} // namespace kx_app::views

#pragma once

#include "views/common/basescalewgt.h"

#include <QPoint>

class QFrame;

namespace kx_app {
namespace views {

class CShareToolButton;

// The floating, draggable annotation tool bar. It only marks the current tool and turns
// clicks into signals; its host decides what they do.
class PaintListWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit PaintListWidget(QWidget *parent = nullptr);

    void initPenSelected();
    void setSendWhiteBoardType();
    void setReceiveWhiteBoardType();
    void setPenChecked();
    void setNitePenChecked();
    void setPloygonType(int type);
    int getPloygonType() const { return m_ploygonType; }
    int getPenBtnX() const;
    int getNitePenBtnX() const;
    int getPloygonBtnX() const;
    int getBgBtnX() const;
    void onScreenChanged() override;

    CShareToolButton *button(const QString &objectName) const;

signals:
    void enabelMouse();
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

public slots:
    void onBtnMouseClicked();
    void onBtnPenClicked();
    void onBtnNitePenClicked();
    void onBtnPloygonClicked();
    void onBtnEraserClicked();
    void onBtnRevokeClicked();
    void onBtnBgClicked();
    void onBtnClearClicked();
    void onBtnExitClicked();
    void slotBtnSaveClicked();
    void slotOnLanguageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void markTool(CShareToolButton *tool);
    void retranslateButtons();
    int offsetOf(CShareToolButton *b) const;

    QFrame *m_pBgFrame = nullptr;
    CShareToolButton *button_mouse = nullptr;
    CShareToolButton *button_pen = nullptr;
    CShareToolButton *button_niteWriterPen = nullptr;
    CShareToolButton *button_ploygon = nullptr;
    CShareToolButton *button_eraser = nullptr;
    CShareToolButton *button_revocation = nullptr;
    CShareToolButton *button_paintBackground = nullptr;
    CShareToolButton *button_paintClear = nullptr;
    CShareToolButton *button_save = nullptr;
    CShareToolButton *button_exit = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
    int m_ploygonType = 1;
};

} // namespace views
} // namespace kx_app

/*
 * Declares the bar's interface in three groups: setup calls for the host, signals that report
 * clicks, and slots that the buttons trigger. A host connects the signals first and then calls a
 * white board setter, because that setter already emits penClicked().
 */
#pragma once

#include "views/common/basescalewgt.h"

#include <QPoint>

class CLayoutToolBarButton;
class QFrame;

namespace kx_app {
namespace models {
class CCallController;
}
namespace views {

// The floating, draggable annotation tool bar. It only marks the current tool and turns
// clicks into signals; its host decides what they do.
class PaintListWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // call: the call model whose content modes decide which tools show; handed in by
    // the window that hosts the bar.
    explicit PaintListWidget(models::CCallController *call, QWidget *parent = nullptr);

    void initPenSelected();
    void setSendWhiteBoardType();
    void setReceiveWhiteBoardType();
    void setPenChecked();
    void setNitePenChecked();
    // 0 is a rectangle and 1 a circle.
    void setPloygonType(int type);
    int getPloygonType() const { return m_ploygonType; }
    // The four X getters give a button's left edge inside the bar, so a popup can be lined up with
    // it.
    int getPenBtnX() const;
    int getNitePenBtnX() const;
    int getPloygonBtnX() const;
    int getBgBtnX() const;
    void onScreenChanged() override;

    CLayoutToolBarButton *button(const QString &objectName) const;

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
    // The three select signals report a click on a tool that was already marked; the plain ones
    // report a tool newly chosen.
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
    void markTool(CLayoutToolBarButton *tool);
    void retranslateButtons();
    int offsetOf(CLayoutToolBarButton *b) const;

    // Not owned. It is read by the two white board setters, so it must be alive whenever they are
    // called.
    models::CCallController *m_pCall = nullptr;
    QFrame *m_pBgFrame = nullptr;
    CLayoutToolBarButton *button_mouse = nullptr;
    CLayoutToolBarButton *button_pen = nullptr;
    CLayoutToolBarButton *button_niteWriterPen = nullptr;
    CLayoutToolBarButton *button_ploygon = nullptr;
    CLayoutToolBarButton *button_eraser = nullptr;
    CLayoutToolBarButton *button_revocation = nullptr;
    CLayoutToolBarButton *button_paintBackground = nullptr;
    CLayoutToolBarButton *button_paintClear = nullptr;
    CLayoutToolBarButton *button_save = nullptr;
    CLayoutToolBarButton *button_exit = nullptr;
    bool m_dragging = false;
    // Where inside the bar the drag began; meaningful while m_dragging is true.
    QPoint m_dragOffset;
    // Starts as circle, matching the icons set in the constructor.
    int m_ploygonType = 1;
};

} // namespace views
} // namespace kx_app

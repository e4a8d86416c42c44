/*
 * Declares a bar that keeps three chosen indexes and reports choices through signals, which its
 * owner connects to. Each index has an accessor, and static functions turn an index into the pen
 * colour, disc colour or width it means. The owner may fix the scale with applyScale, which later
 * screen changes then respect.
 */
#pragma once

#include <QColor>

#include "views/common/basescaledlg.h"
#include "views/share/annotation/drawingtypes.h"

class QMouseEvent;

// Declared outside kx_app::views, which is why the members below name it with a leading ::.
class CLayoutDrawingColorButton;

namespace kx_app::views {


// The floating bar for annotating received content: pen colour, line width
// and tool (free line, circle, rectangle, eraser). It draws nothing; every
// choice is a signal.
class CLayoutDrawingToolbarDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CLayoutDrawingToolbarDlg(QWidget *parent = nullptr);

    void resetDrawingTools();
    void applyScale(double scale);

    int colorIndex() const { return m_iColorIndex; }
    int lineWidthIndex() const { return m_iLineWidthIndex; }
    int shapeIndex() const { return m_iShapeIndex; }
    QWidget *colorPanel() const { return m_colorWidget; }
    QWidget *toolPanel() const { return m_toolWidget; }
    QWidget *linePanel() const { return m_lineWidget; }
    QWidget *menuPanel() const { return m_menuWidget; }
    ::CLayoutDrawingColorButton *button(const char *name) const;

    // The pen and the disc on the button have separate colours for the same index, so the two must
    // not be mixed up.
    static QColor penColor(int index);
    static QString discColor(int index);
    static double penWidth(int index);

signals:
    // The pointer is good only while the signal is being handled; a queued connection would
    // outlive it.
    void sigMouseMove(QMouseEvent *event);
    // Sent on a change of either colour or width, with the current value of both.
    void sigPenMode(QColor color, double width);
    void sigShapeMode(PW::ModelType modelType, PW::PLOYGONTYPE ploygonType);
    void sigErase();

public slots:
    void onScreenChanged() override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slotOnBtnLineWidthClicked();
    void slotOnBtnPenClicked();
    void slotOnBtnEraserClicked();
    void slotOnBtnToolClicked();
    void slotOnBtnFineClicked();
    void slotOnBtnNormalClicked();
    void slotOnBtnThickClicked();
    void slotOnBtnBlackClicked();
    void slotOnBtnRedClicked();
    void slotOnBtnBlueClicked();
    void slotOnBtnYellowClicked();
    void slotOnBtnLineClicked();
    void slotOnBtnRoundClicked();
    void slotOnBtnRectClicked();

private:
    // Only the panels show: the bar is cut to them, so the clear space around
    // them is never painted (black where no compositor blends it).
    void updateShape();
    void togglePanel(QWidget *panel);
    void chooseColor(int index);
    void chooseWidth(int index);
    void chooseShape(int index);

    // Set by applyScale and not cleared again; from then on m_dOwnerScale overrides m_scale in
    // onScreenChanged.
    bool m_bScaleFromOwner = false;
    double m_dOwnerScale = 1.0;
    int m_iColorIndex = 0;
    int m_iLineWidthIndex = 0;
    int m_iShapeIndex = 0;
    // Canvas filling the whole bar; the four panels are its children, so their positions are
    // relative to it.
    QWidget *w = nullptr;
    QWidget *m_menuWidget = nullptr;
    QWidget *m_colorWidget = nullptr;
    QWidget *m_toolWidget = nullptr;
    QWidget *m_lineWidget = nullptr;
    ::CLayoutDrawingColorButton *m_lineBtn = nullptr;
    ::CLayoutDrawingColorButton *m_penBtn = nullptr;
    ::CLayoutDrawingColorButton *m_toolBtn = nullptr;
    ::CLayoutDrawingColorButton *m_eraserBtn = nullptr;
    ::CLayoutDrawingColorButton *m_black = nullptr;
    ::CLayoutDrawingColorButton *m_red = nullptr;
    ::CLayoutDrawingColorButton *m_blue = nullptr;
    ::CLayoutDrawingColorButton *m_yellow = nullptr;
    ::CLayoutDrawingColorButton *m_line = nullptr;
    ::CLayoutDrawingColorButton *m_round = nullptr;
    ::CLayoutDrawingColorButton *m_rect = nullptr;
    ::CLayoutDrawingColorButton *m_fineLine = nullptr;
    ::CLayoutDrawingColorButton *m_normalLine = nullptr;
    ::CLayoutDrawingColorButton *m_thickLine = nullptr;
};

} // namespace kx_app::views

/*
 * Builds a menu panel with three popup panels for colour, line width and shape, and turns clicks
 * into signals. A menu button opens its popup through togglePanel; a choice there stores an index,
 * emits sigPenMode or sigShapeMode, updates the menu button and closes the popup. Whenever a panel
 * shows, hides, moves or resizes, the event filter recuts the window mask.
 */
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QVBoxLayout>

#include "helpers/generalutils.h"
#include "views/common/incallpalette.h"
#include "views/share/annotation/layoutdrawingcolorbutton.h"

namespace kx_app::views {

namespace {
const char *const kQss = ":/resources/qss/incall/layout-drawing-toolbar-dlg.qss";
const char *const kLinePicture = ":/resources/images/incall/ScreenDrawing/icon_line_n.svg";
const char *const kCirclePicture = ":/resources/images/incall/ScreenDrawing/icon_circle_n.svg";
const char *const kSquarePicture = ":/resources/images/incall/ScreenDrawing/icon_square_n.svg";
const char *const kRubberPicture = ":/resources/images/incall/ScreenDrawing/icon_rubber.svg";
const char *const kThicknessPicture = ":/resources/images/incall/ScreenDrawing/icon_thickness.svg";

// The layout is made here because makeButton adds to panel->layout() and so needs one to exist.
QWidget *makePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    p->setAttribute(Qt::WA_StyledBackground);
    p->setGeometry(geometry);
    p->setFixedSize(geometry.size());
    auto *l = new QHBoxLayout(p);
    l->setSpacing(0);
    return p;
}

// Buttons line up from left to right in the order they are made. The object name given here is the
// one button() searches for.
CLayoutDrawingColorButton *makeButton(QWidget *panel, const char *name, int side)
{
    auto *b = new CLayoutDrawingColorButton(panel);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(side, side);
    b->setCursor(Qt::PointingHandCursor);
    panel->layout()->addWidget(b);
    return b;
}
} // namespace

CLayoutDrawingToolbarDlg::CLayoutDrawingToolbarDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CLayoutDrawingToolbarDlg"));
    setWindowTitle(tr("Dialog"));
    resize(600, 204);
    auto *vl = new QVBoxLayout(this);
    vl->setSpacing(0);
    vl->setContentsMargins(0, 0, 0, 0);
    w = new QWidget(this);
    w->setObjectName(QStringLiteral("w"));
    helpers::CGeneralUtils::setScaledStyle(w, QStringLiteral(":/resources/qss/incall/drawing-toolbar-canvas.qss"), 1.0);
    vl->addWidget(w);

    m_menuWidget = makePanel(w, "m_menuWidget", QRect(180, 140, 240, 64));
    m_colorWidget = makePanel(w, "m_colorWidget", QRect(40, 80, 232, 56));
    m_toolWidget = makePanel(w, "m_toolWidget", QRect(320, 80, 176, 56));
    m_lineWidget = makePanel(w, "m_lineWidget", QRect(210, 20, 176, 56));
    m_lineBtn = makeButton(m_menuWidget, "m_lineBtn", 56);
    m_penBtn = makeButton(m_menuWidget, "m_penBtn", 56);
    m_toolBtn = makeButton(m_menuWidget, "m_toolBtn", 56);
    m_eraserBtn = makeButton(m_menuWidget, "m_eraserBtn", 56);
    m_black = makeButton(m_colorWidget, "m_black", 32);
    m_red = makeButton(m_colorWidget, "m_red", 32);
    m_blue = makeButton(m_colorWidget, "m_blue", 32);
    m_yellow = makeButton(m_colorWidget, "m_yellow", 32);
    m_line = makeButton(m_toolWidget, "m_line", 32);
    m_round = makeButton(m_toolWidget, "m_round", 32);
    m_rect = makeButton(m_toolWidget, "m_rect", 32);
    m_fineLine = makeButton(m_lineWidget, "m_fineLine", 32);
    m_normalLine = makeButton(m_lineWidget, "m_normalLine", 32);
    m_thickLine = makeButton(m_lineWidget, "m_thickLine", 32);
    // Each panel's sheet reaches its buttons too, as the colour panel's rounded one does.
    for (QWidget *panel : {m_menuWidget, m_toolWidget, m_lineWidget})
        helpers::CGeneralUtils::setScaledStyle(panel, QStringLiteral(":/resources/qss/incall/drawing-toolbar-panel.qss"), 1.0);
    helpers::CGeneralUtils::setScaledStyle(m_colorWidget,
                                           QStringLiteral(":/resources/qss/incall/drawing-toolbar-colour-panel.qss"), 1.0);

    // Closing the bar deletes it, so an owner that wants to keep it must hide it instead.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool);

    connect(m_lineBtn, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnLineWidthClicked);
    connect(m_penBtn, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnPenClicked);
    connect(m_eraserBtn, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnEraserClicked);
    connect(m_toolBtn, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnToolClicked);
    connect(m_fineLine, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnFineClicked);
    connect(m_normalLine, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnNormalClicked);
    connect(m_thickLine, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnThickClicked);
    connect(m_black, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnBlackClicked);
    connect(m_red, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnRedClicked);
    connect(m_blue, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnBlueClicked);
    connect(m_yellow, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnYellowClicked);
    connect(m_line, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnLineClicked);
    connect(m_round, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnRoundClicked);
    connect(m_rect, &QToolButton::clicked, this, &CLayoutDrawingToolbarDlg::slotOnBtnRectClicked);

    // Hidden explicitly, the popups stay closed when the bar is shown, and togglePanel's isHidden
    // test opens them on the first click.
    m_colorWidget->hide();
    m_toolWidget->hide();
    m_lineWidget->hide();
    m_black->setColorOrIcon(discColor(0), true);
    m_blue->setColorOrIcon(discColor(2), true);
    m_red->setColorOrIcon(discColor(1), true);
    m_yellow->setColorOrIcon(discColor(3), true);
    m_fineLine->setLineWidthLevel(0, true);
    m_normalLine->setLineWidthLevel(1, true);
    m_thickLine->setLineWidthLevel(2, true);
    m_line->setColorOrIcon(QString::fromLatin1(kLinePicture), false);
    m_round->setColorOrIcon(QString::fromLatin1(kCirclePicture), false);
    m_rect->setColorOrIcon(QString::fromLatin1(kSquarePicture), false);
    m_eraserBtn->setColorOrIcon(QString::fromLatin1(kRubberPicture), false);
    m_lineBtn->setColorOrIcon(QString::fromLatin1(kThicknessPicture), false);
    m_lineBtn->setLineWidthLevel(0, true);
    m_penBtn->setColorOrIcon(discColor(0), true);
    m_toolBtn->setColorOrIcon(QString::fromLatin1(kLinePicture), false);
    for (QWidget *panel : {m_menuWidget, m_colorWidget, m_toolWidget, m_lineWidget})
        panel->installEventFilter(this);
    updateShape();
}

// Unites the rectangles of the open panels, in the bar's coordinates. isVisibleTo asks whether a
// panel would show if the bar did, so the shape is right before the bar is on screen too.
void CLayoutDrawingToolbarDlg::updateShape()
{
    QRegion shape;
    for (QWidget *panel : {m_menuWidget, m_colorWidget, m_toolWidget, m_lineWidget})
        if (panel->isVisibleTo(this))
            shape += QRect(panel->mapTo(this, QPoint(0, 0)), panel->size());
    // An empty mask would mean no cut at all.
    if (shape.isEmpty())
        shape = QRegion(0, 0, 1, 1);
    if (shape != mask())
        setMask(shape);
}

// Only watches the panels: the event still goes to the base class, whose answer decides whether
// the panel gets it.
bool CLayoutDrawingToolbarDlg::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        updateShape();
        break;
    default:
        break;
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

// Takes a member name such as "m_penBtn"; findChild also searches inside the panels, and an
// unknown name gives null.
CLayoutDrawingColorButton *CLayoutDrawingToolbarDlg::button(const char *name) const
{
    return findChild<CLayoutDrawingColorButton *>(QLatin1String(name));
}

QColor CLayoutDrawingToolbarDlg::penColor(int index)
{
    switch (index) {
    case 1:
        return incallpalette::penRed();
    case 2:
        return incallpalette::penBlue();
    case 3:
        // The pen's yellow differs from the disc's on purpose.
        return incallpalette::penYellow();
    default:
        return incallpalette::penBlack();
    }
}

// Gives a #rrggbb string, since setColorOrIcon takes colours and picture paths through the same
// text argument. An index outside 0 to 3 gives black.
QString CLayoutDrawingToolbarDlg::discColor(int index)
{
    static const QColor discs[] = {incallpalette::discBlack(), incallpalette::discRed(), incallpalette::discBlue(),
                                   incallpalette::discYellow()};
    return discs[(index >= 0 && index < 4) ? index : 0].name();
}

// Indexes 0, 1 and 2 give 3, 5 and 7; other values give 3. The bar's scale is not applied to the
// width.
double CLayoutDrawingToolbarDlg::penWidth(int index)
{
    return index == 1 ? 5.0 : index == 2 ? 7.0 : 3.0;
}

// Closes the other popups first, so at most one shows, then opens or closes the given one. It is
// centred 10 px above the menu panel: at scale 1 the menu is 240 wide at (180, 130), so the 232 x
// 56 colour panel goes to x = 180 + 4 = 184, y = 130 - 56 - 10 = 64.
void CLayoutDrawingToolbarDlg::togglePanel(QWidget *panel)
{
    for (QWidget *p : {m_colorWidget, m_toolWidget, m_lineWidget})
        if (p != panel)
            p->hide();
    if (panel->isHidden()) {
        panel->move(m_menuWidget->x() + (m_menuWidget->width() - panel->width()) / 2,
                    m_menuWidget->y() - panel->height() - 10);
        panel->show();
    } else {
        panel->hide();
    }
}

void CLayoutDrawingToolbarDlg::slotOnBtnPenClicked()
{
    m_penBtn->setColorOrIcon(discColor(m_iColorIndex), true);
    togglePanel(m_colorWidget);
}

void CLayoutDrawingToolbarDlg::slotOnBtnToolClicked()
{
    // The index is used unchecked; it stays within 0 to 2 because only chooseShape and
    // resetDrawingTools set it.
    static const char *const pictures[] = {kLinePicture, kCirclePicture, kSquarePicture};
    m_toolBtn->setColorOrIcon(QString::fromLatin1(pictures[m_iShapeIndex]), false);
    togglePanel(m_toolWidget);
}

void CLayoutDrawingToolbarDlg::slotOnBtnLineWidthClicked()
{
    m_lineBtn->setLineWidthLevel(m_iLineWidthIndex, true);
    togglePanel(m_lineWidget);
}

// Erasing is a single request: the chosen colour, width and shape and an open popup stay as they
// are.
void CLayoutDrawingToolbarDlg::slotOnBtnEraserClicked() { emit sigErase(); }

// The width last chosen goes out again with the new colour. The index is stored first, so a
// directly connected slot reads the new one from colorIndex().
void CLayoutDrawingToolbarDlg::chooseColor(int index)
{
    m_iColorIndex = index;
    emit sigPenMode(penColor(index), penWidth(m_iLineWidthIndex));
    m_penBtn->setColorOrIcon(discColor(index), true);
    m_colorWidget->hide();
}

void CLayoutDrawingToolbarDlg::chooseWidth(int index)
{
    m_lineWidget->hide();
    m_iLineWidthIndex = index;
    emit sigPenMode(penColor(m_iColorIndex), penWidth(index));
    m_lineBtn->setLineWidthLevel(index, true);
}

// Index 0 emits Pen, 1 Ploygon with Circle, 2 Ploygon with Rectangle. Pen goes out with Rectangle
// too, so a receiver must look at the first argument to tell the free line from the square.
void CLayoutDrawingToolbarDlg::chooseShape(int index)
{
    static const char *const pictures[] = {kLinePicture, kCirclePicture, kSquarePicture};
    m_iShapeIndex = index;
    m_toolBtn->setColorOrIcon(QString::fromLatin1(pictures[index]), false);
    if (index == 0)
        emit sigShapeMode(PW::Pen, PW::Rectangle);
    else
        emit sigShapeMode(PW::Ploygon, index == 1 ? PW::Circle : PW::Rectangle);
    m_toolWidget->hide();
}

// The numbers here are the indexes the tables above are ordered by, so a button and its table
// entries must change together.
void CLayoutDrawingToolbarDlg::slotOnBtnFineClicked() { chooseWidth(0); }
void CLayoutDrawingToolbarDlg::slotOnBtnNormalClicked() { chooseWidth(1); }
void CLayoutDrawingToolbarDlg::slotOnBtnThickClicked() { chooseWidth(2); }
void CLayoutDrawingToolbarDlg::slotOnBtnBlackClicked() { chooseColor(0); }
void CLayoutDrawingToolbarDlg::slotOnBtnRedClicked() { chooseColor(1); }
void CLayoutDrawingToolbarDlg::slotOnBtnBlueClicked() { chooseColor(2); }
void CLayoutDrawingToolbarDlg::slotOnBtnYellowClicked() { chooseColor(3); }
void CLayoutDrawingToolbarDlg::slotOnBtnLineClicked() { chooseShape(0); }
void CLayoutDrawingToolbarDlg::slotOnBtnRoundClicked() { chooseShape(1); }
void CLayoutDrawingToolbarDlg::slotOnBtnRectClicked() { chooseShape(2); }

// Returns to the thin black free line and closes the popups. Both signals go out even if nothing
// changed, the pen first and then the shape.
void CLayoutDrawingToolbarDlg::resetDrawingTools()
{
    m_lineWidget->hide();
    m_iLineWidthIndex = 0;
    m_lineBtn->setLineWidthLevel(0, true);
    m_iColorIndex = 0;
    emit sigPenMode(penColor(0), penWidth(0));
    m_penBtn->setColorOrIcon(discColor(0), true);
    m_colorWidget->hide();
    m_iShapeIndex = 0;
    m_toolBtn->setColorOrIcon(QString::fromLatin1(kLinePicture), false);
    emit sigShapeMode(PW::Pen, PW::Rectangle);
    m_toolWidget->hide();
}

// Pins the bar to the caller's scale: onScreenChanged restores it on each later call as well. Zero
// or negative counts as 1.
void CLayoutDrawingToolbarDlg::applyScale(double scale)
{
    m_bFirstShow = false;
    m_bScaleFromOwner = true;
    m_scale = m_dOwnerScale = scale > 0 ? scale : 1.0;
    onScreenChanged();
}

// Sizes are worked out from the unscaled figures each time, not from the present ones, so rounding
// does not add up over repeated calls. int() cuts fractions: 174 * 1.25 = 217.5 gives 217.
void CLayoutDrawingToolbarDlg::onScreenChanged()
{
    // Opened by the toolbar, the bar keeps the toolbar's scale.
    if (m_bScaleFromOwner)
        m_scale = m_dOwnerScale;
    const double s = m_scale;
    setScaledStyle(QString::fromLatin1(kQss));
    setFixedSize(int(600 * s), int(204 * s));
    auto fix = [](QWidget *panel, int pw, int ph, int side, double s) {
        panel->setFixedSize(int(pw * s), int(ph * s));
        for (CLayoutDrawingColorButton *b : panel->findChildren<CLayoutDrawingColorButton *>()) {
            b->setFixedSize(int(side * s), int(side * s));
            b->setScale(s);
        }
    };
    fix(m_colorWidget, 232, 56, 32, s);
    // The width panel is 174 wide once scaled, not the 176 it is built with.
    fix(m_lineWidget, 174, 56, 32, s);
    fix(m_menuWidget, 240, 64, 56, s);
    fix(m_toolWidget, 176, 56, 32, s);
    // Needs the new sizes of bar and panel, so it comes last. At scale 1.5 they are 900 x 306 and
    // 360 x 96, which gives (270, 200).
    m_menuWidget->move((width() - m_menuWidget->width()) / 2, height() - m_menuWidget->height() - 10);
}

// The event is valid only during this call, so slots must be connected directly and must not keep
// the pointer.
void CLayoutDrawingToolbarDlg::mouseMoveEvent(QMouseEvent *event)
{
    emit sigMouseMove(event);
    CBaseScaleDlg::mouseMoveEvent(event);
}

// The filter hears only the panels; a shift of w inside the bar moves them without a panel event,
// so the mask is taken afresh here.
void CLayoutDrawingToolbarDlg::showEvent(QShowEvent *event)
{
    CBaseScaleDlg::showEvent(event);
    updateShape();
}

} // namespace kx_app::views

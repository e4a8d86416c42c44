/*
 * Builds a frameless window with one row of ten buttons and keeps at most one of its five
 * checkable tools marked. A tool click runs a slot that settles the marks through markTool() and
 * then emits a signal, while actions such as revoke, clear and save just emit. Pen, marker and
 * shape send a different signal when they were already marked, so a listener can tell choosing a
 * tool from pressing it again. The two white board setters fit the visible buttons to the call's
 * content mode and end by selecting the pen. Language and screen changes rework the existing
 * buttons in place.
 */
#include "views/share/annotation/paintlistwidget.h"

#include "app/linguist.h"
#include "models/callcontroller.h"
#include "views/common/layouttoolbarbutton.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace kx_app {
namespace views {

namespace {

// Gives one style sheet declaration, so img("icon_save_default.svg") yields "image:
// url(:/resources/images/share/ScreenDrawing/icon_save_default.svg)". The name is read as Latin-1,
// so keep resource file names plain ASCII.
QString img(const char *name)
{
    return QStringLiteral("image: url(:/resources/images/share/ScreenDrawing/%1)").arg(QLatin1String(name));
}

} // namespace

PaintListWidget::PaintListWidget(models::CCallController *call, QWidget *parent)
    : CBaseScaleWgt(parent), m_pCall(call)
{
    setObjectName(QStringLiteral("PaintListWidget"));
    // Room for all ten buttons at their minimum: 10 * 56 + 9 gaps of 4 + two side margins of 16 =
    // 628. Adding a button or changing the spacing changes this sum.
    resize(628, 64);
    setCursor(Qt::SizeAllCursor);
    // Closing the bar also deletes it, so a pointer kept elsewhere is dangling after close();
    // hide() keeps the object alive.
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt::Tool makes the bar a window of its own even when it has a parent, so pos() and move()
    // work in screen coordinates, which the dragging code relies on.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_pBgFrame = new QFrame(this);
    m_pBgFrame->setObjectName(QStringLiteral("m_pBgFrame"));
    outer->addWidget(m_pBgFrame);
    auto *row = new QHBoxLayout(m_pBgFrame);
    row->setObjectName(QStringLiteral("horizontalLayout_5"));
    row->setSpacing(4);
    row->setContentsMargins(16, 0, 16, 0);
    // Each call appends to the row, so the order of the calls below is the order on screen from
    // left to right. The object name is also the key that button() searches for.
    auto make = [&](const char *name) {
        auto *b = new CLayoutToolBarButton(m_pBgFrame);
        b->setObjectName(QLatin1String(name));
        // 56 px square, wider when a translated text needs it.
        b->setMinimumSize(56, 56);
        b->setFixedHeight(56);
        row->addWidget(b);
        return b;
    };
    button_mouse = make("button_mouse");
    button_pen = make("button_pen");
    button_niteWriterPen = make("button_niteWriterPen");
    button_ploygon = make("button_ploygon");
    button_eraser = make("button_eraser");
    button_revocation = make("button_revocation");
    button_paintBackground = make("button_paintBackground");
    button_paintClear = make("button_paintClear");
    button_save = make("button_save");
    button_exit = make("button_exit");

    // Checkable buttons toggle themselves on a click, and the click slots count on that. This list
    // must stay the same as the one in markTool(), or a tool could stay marked beside another.
    for (CLayoutToolBarButton *b : {button_mouse, button_pen, button_niteWriterPen, button_ploygon, button_eraser})
        b->setCheckable(true);
    button_mouse->setImageStyleSheets(img("icon_mouse_default.svg"), img("icon_mouse_click.svg"));
    button_pen->setImageStyleSheets(img("icon_brush_default.svg"), img("icon_brush_click.svg"));
    button_niteWriterPen->setImageStyleSheets(img("icon_highlighter_default.svg"), img("icon_highlighter_click.svg"));
    button_ploygon->setImageStyleSheets(img("icon_circle_ploygon.svg"), img("icon_circle_ploygon_check.svg"));
    button_eraser->setImageStyleSheets(img("icon_eraser_default.svg"), img("icon_eraser_click.svg"));
    // From here on the buttons are not checkable and have no second state to show, hence the empty
    // second image.
    button_revocation->setImageStyleSheets(img("icon_revoke_default.svg"), QString());
    button_paintBackground->setImageStyleSheets(img("icon_bg_default.svg"), QString());
    button_paintClear->setImageStyleSheets(img("icon_clear_default.svg"), QString());
    button_save->setImageStyleSheets(img("icon_save_default.svg"), QString());
    button_exit->setImageStyleSheets(img("icon_exit_default.svg"), QString());
    retranslateButtons();
    // Stays hidden until one of the white board setters finds the shape mode bit set.
    button_ploygon->hide();

    connect(button_mouse, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnMouseClicked);
    connect(button_pen, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnPenClicked);
    connect(button_niteWriterPen, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnNitePenClicked);
    connect(button_ploygon, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnPloygonClicked);
    connect(button_eraser, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnEraserClicked);
    connect(button_revocation, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnRevokeClicked);
    connect(button_paintBackground, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnBgClicked);
    connect(button_paintClear, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnClearClicked);
    connect(button_exit, &CLayoutToolBarButton::clicked, this, &PaintListWidget::onBtnExitClicked);
    connect(button_save, &CLayoutToolBarButton::clicked, this, &PaintListWidget::slotBtnSaveClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &PaintListWidget::slotOnLanguageChanged);

    // With tracking on, the frame gets mouse moves while no button is held, so the event filter
    // can report plain hovering too.
    m_pBgFrame->setAttribute(Qt::WA_MouseTracking);
    m_pBgFrame->installEventFilter(this);
}

// Searches the whole child tree, which is needed because the buttons are children of the frame and
// not of the bar itself. Returns null when no button has that name.
CLayoutToolBarButton *PaintListWidget::button(const QString &objectName) const
{
    return findChild<CLayoutToolBarButton *>(objectName);
}

// Runs at construction and again on each language change, since tr() gives the text for the
// language active at the moment of the call. Checkable tools get the same text twice; the others
// pass an empty second text, as they do with their second image.
void PaintListWidget::retranslateButtons()
{
    auto both = [](CLayoutToolBarButton *b, const QString &t) { b->setTexts(t, t); };
    auto one = [](CLayoutToolBarButton *b, const QString &t) { b->setTexts(t, QString()); };
    both(button_mouse, tr("Mouse"));
    both(button_pen, tr("Pen"));
    both(button_niteWriterPen, tr("Marker"));
    both(button_ploygon, tr("Shape"));
    both(button_eraser, tr("Eraser"));
    one(button_revocation, tr("Revoke"));
    one(button_paintBackground, tr("Background"));
    one(button_paintClear, tr("Clear"));
    one(button_save, tr("Save"));
    one(button_exit, tr("Exit"));
}

void PaintListWidget::slotOnLanguageChanged()
{
    setWindowTitle(QString());
    retranslateButtons();
}

// Sets all five marks in one pass, so marking one tool clears the rest. It also restores the mark
// of a marked tool that was clicked again, because that click has just toggled it off. No signal
// of the bar is emitted here; the callers decide on that.
void PaintListWidget::markTool(CLayoutToolBarButton *tool)
{
    for (CLayoutToolBarButton *b : {button_mouse, button_pen, button_niteWriterPen, button_ploygon, button_eraser})
        b->setChecked(b == tool);
}

// A checkable button has already toggled itself when clicked() arrives, so "was marked"
// is the opposite of its state now.
void PaintListWidget::onBtnMouseClicked()
{
    markTool(button_mouse);
    emit enabelMouse();
}

void PaintListWidget::onBtnPenClicked()
{
    qInfo() << "onBtnPenClicked";
    // Must be read before markTool(), which overwrites the state. With the mouse marked, a click
    // turns the pen on, wasMarked is false and penClicked() goes out. A second click turns it off,
    // wasMarked is true, markTool() turns it on again and selectPenClicked() goes out.
    const bool wasMarked = !button_pen->isChecked();
    markTool(button_pen);
    if (wasMarked)
        emit selectPenClicked();
    else
        emit penClicked();
}

void PaintListWidget::onBtnNitePenClicked()
{
    const bool wasMarked = !button_niteWriterPen->isChecked();
    markTool(button_niteWriterPen);
    if (wasMarked)
        emit selectNitePenClicked();
    else
        emit nitePenClicked();
}

void PaintListWidget::onBtnPloygonClicked()
{
    const bool wasMarked = !button_ploygon->isChecked();
    markTool(button_ploygon);
    if (wasMarked)
        emit selectPloygonClicked();
    else
        emit ploygonClicked();
}

// Like the mouse, the eraser has a single signal, so a repeated click emits it again and no
// earlier state is needed.
void PaintListWidget::onBtnEraserClicked()
{
    markTool(button_eraser);
    emit eraserClicked();
}

void PaintListWidget::onBtnRevokeClicked() { emit revokeClicked(); }
void PaintListWidget::onBtnBgClicked() { emit bgClicked(); }
void PaintListWidget::onBtnClearClicked() { emit clearClicked(); }
void PaintListWidget::onBtnExitClicked() { emit exitClicked(); }
void PaintListWidget::slotBtnSaveClicked() { emit sigSaveClicked(); }

// Selects the pen from code as if it had been freshly chosen: penClicked() is emitted even when
// the pen was already marked, and selectPenClicked() never is.
void PaintListWidget::initPenSelected()
{
    qInfo() << "initPenSelected";
    markTool(button_pen);
    emit penClicked();
}

// Starts by hiding every button that depends on the mode, so the result does not depend on an
// earlier call. Pen, revoke, clear and save are left as they are. The call model must not be null
// here.
void PaintListWidget::setSendWhiteBoardType()
{
    qInfo() << "setSendWhiteBoardType";
    for (CLayoutToolBarButton *b : {button_mouse, button_niteWriterPen, button_eraser, button_paintBackground, button_ploygon})
        b->hide();
    button_exit->show();
    // A bit test, not a comparison: mode 3 gives 3 & 2 = 2 and shows the shape button, mode 1
    // gives 0 and shows marker, eraser and background instead.
    if (m_pCall->getContentSupportedMode() & 2) {
        button_ploygon->show();
    } else {
        button_niteWriterPen->show();
        button_eraser->show();
        button_paintBackground->show();
    }
    initPenSelected();
}

// Differs from the sending setup in two ways: the exit button is hidden too, and the choice of
// tools follows getContentMode() rather than getContentSupportedMode().
void PaintListWidget::setReceiveWhiteBoardType()
{
    qInfo() << "setReceiveWhiteBoardType";
    for (CLayoutToolBarButton *b : {button_mouse, button_exit, button_niteWriterPen, button_eraser, button_paintBackground,
                                button_ploygon})
        b->hide();
    if (m_pCall->getContentMode() & 2) {
        button_ploygon->show();
    } else {
        button_niteWriterPen->show();
        button_eraser->show();
        button_paintBackground->show();
    }
    initPenSelected();
}

// Marks the tool silently, for a caller that has already switched tools and must not get
// penClicked() back.
void PaintListWidget::setPenChecked() { markTool(button_pen); }
void PaintListWidget::setNitePenChecked() { markTool(button_niteWriterPen); }

// Type 0 shows the rectangle icons and 1 the circle icons. Another value is stored and returned by
// getPloygonType(), but leaves the icons as they were.
void PaintListWidget::setPloygonType(int type)
{
    m_ploygonType = type;
    if (type == 0)
        button_ploygon->setImageStyleSheets(img("icon_rect_ploygon.svg"), img("icon_rect_ploygon_check.svg"));
    else if (type == 1)
        button_ploygon->setImageStyleSheets(img("icon_circle_ploygon.svg"), img("icon_circle_ploygon_check.svg"));
}

// A button's x() is relative to the frame, so the frame's own x is added to get a position inside
// the bar. With the frame at 0, the leftmost visible button gives 16, the row's left margin.
int PaintListWidget::offsetOf(CLayoutToolBarButton *b) const
{
    return b->x() + m_pBgFrame->x();
}

int PaintListWidget::getPenBtnX() const { return offsetOf(button_pen); }
int PaintListWidget::getNitePenBtnX() const { return offsetOf(button_niteWriterPen); }
int PaintListWidget::getPloygonBtnX() const { return offsetOf(button_ploygon); }
int PaintListWidget::getBgBtnX() const { return offsetOf(button_paintBackground); }

void PaintListWidget::onScreenChanged()
{
    qInfo() << "PaintListWidget onScreenChanged";
    setScaledStyle(QStringLiteral(":/resources/qss/share/paintlistwidget.qss"));
    for (CLayoutToolBarButton *b : findChildren<CLayoutToolBarButton *>()) {
        // The product is cut to whole pixels: a scale of 1.5 gives 84, and 1.33 gives 74 from
        // 74.48. Setting the minimum again also lets a button shrink back after a move to a
        // smaller scale.
        b->setMinimumWidth(int(56 * m_scale));
        b->setFixedHeight(int(56 * m_scale));
    }
    // After the sizes: a button whose text needs more than 56 widens itself.
    for (CLayoutToolBarButton *b : findChildren<CLayoutToolBarButton *>())
        b->updateScale(m_scale);
    adjustSize();
}

bool PaintListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The move is only observed: the signal goes out and the base class decides whether the event
    // is consumed, so dragging over the frame still works.
    if (watched == m_pBgFrame && event->type() == QEvent::MouseMove)
        emit sigMouseMove();
    return CBaseScaleWgt::eventFilter(watched, event);
}

void PaintListWidget::mousePressEvent(QMouseEvent *event)
{
    // The buttons let their presses through to the bar; a press on a button is a
    // click, not the start of a drag.
    bool onButton = false;
    // childAt() returns the deepest widget, which may be a child of a button, so the walk goes up
    // through the parents until it reaches the bar. A press on no child at all counts as bare bar
    // and starts a drag.
    for (QWidget *c = childAt(event->pos()); c && c != this; c = c->parentWidget())
        onButton = onButton || qobject_cast<CLayoutToolBarButton *>(c);
    if (event->button() == Qt::LeftButton && !onButton) {
        m_dragging = true;
        m_dragOffset = event->pos();
    }
    CBaseScaleWgt::mousePressEvent(event);
}

void PaintListWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The frame tracks the mouse: a release that never reached the bar must not leave
    // it following the pointer.
    if (!(event->buttons() & Qt::LeftButton))
        m_dragging = false;
    // Positions are relative to the bar, which moves along. Pressed at (100,20) and now at
    // (130,25), the bar shifts by (30,5) and the pointer is over (100,20) again, so the offset
    // stays fixed for the whole drag.
    if (m_dragging)
        move(pos() + (event->pos() - m_dragOffset));
    CBaseScaleWgt::mouseMoveEvent(event);
}

void PaintListWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    CBaseScaleWgt::mouseReleaseEvent(event);
}

} // namespace views
} // namespace kx_app

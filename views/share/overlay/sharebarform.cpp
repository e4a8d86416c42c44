/*
 * Lays out the buttons of a floating share bar and holds the behaviour such bars have in common.
 * The building methods create each widget in the frame and append it to the row, so the order of
 * calls is the order on screen. The static helpers keep no state: the caller passes in its row,
 * title, timer and hover flag. Showing the row starts the timer, and its ticks hide the row again
 * once nothing keeps it.
 */
#include "views/share/overlay/sharebarform.h"

#include "helpers/generalutils.h"
#include "models/callcontroller.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/panels/overlay/numberbutton.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

namespace {
// The title row's look for each state is in the owner's sheet
// (backgroundwidget.qss, white-board-top-widget.qss).
void setRowLook(QFrame *title, const char *look)
{
    helpers::CGeneralUtils::setLookState(title, "row", QLatin1String(look));
}
} // namespace

CLayoutToolBarButton *CShareBarForm::tool(const char *name, bool growing)
{
    auto *b = new CLayoutToolBarButton(m_frame);
    b->setObjectName(QLatin1String(name));
    if (growing) {
        b->setMinimumSize(56, 56);
        // Pins only the height; the width keeps its minimum of 56 and may grow with the content.
        b->setFixedHeight(56);
    } else {
        b->setFixedSize(56, 56);
    }
    m_row->addWidget(b);
    return b;
}

QPushButton *CShareBarForm::arrow(const char *name)
{
    auto *b = new QPushButton(m_frame);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(24, 56);
    m_row->addWidget(b);
    return b;
}

CNumberButton *CShareBarForm::manager(const char *name)
{
    auto *b = new CNumberButton(m_frame);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(56, 56);
    b->setFixedHeight(56);
    m_row->addWidget(b);
    return b;
}

void CShareBarForm::gap()
{
    // The layout takes ownership of the spacer.
    m_row->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

// Both out pointers are written unconditionally, so neither may be null. The group needs 16 + 1 +
// 16 + 104 = 137 px: left margin, line, spacing and button.
QWidget *CShareBarForm::showPictureGroup(QFrame **line, QToolButton **button)
{
    auto *group = new QWidget(m_frame);
    group->setObjectName(QStringLiteral("widget_ShowPic"));
    auto *sp = new QHBoxLayout(group);
    sp->setSpacing(16);
    sp->setContentsMargins(16, 0, 0, 0);
    auto *l = new QFrame(group);
    l->setObjectName(QStringLiteral("line"));
    l->setFrameShape(QFrame::VLine);
    l->setFrameShadow(QFrame::Sunken);
    l->setFixedSize(1, 32);
    sp->addWidget(l);
    auto *b = new QToolButton(group);
    b->setObjectName(QStringLiteral("m_pBtnShowPic"));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(104, 32);
    sp->addWidget(b);
    m_row->addWidget(group);
    *line = l;
    *button = b;
    return group;
}

QString CShareBarForm::image(const char *folder, const char *name)
{
    // Reads the first character, so name may be empty but not null.
    if (!*name)
        return QString();
    return QStringLiteral("image: url(:/resources/images/share/%1/%2)").arg(QLatin1String(folder), QLatin1String(name));
}

void CShareBarForm::showRow(QFrame *row, QFrame *title, QTimer *timer)
{
    // isHidden() tells whether the row itself was hidden; isVisible() would also be false while
    // only the bar around it is hidden. Returning here also leaves a running timer's countdown
    // untouched.
    if (!row->isHidden())
        return;
    row->show();
    setRowLook(title, "dark");
    timer->start();
}

void CShareBarForm::autoHideTick(QFrame *row, QFrame *title, QTimer *timer, bool keep)
{
    // The timer is not stopped on this path, so a repeating one asks again at its next timeout. A
    // row hidden in the meantime comes back.
    if (keep) {
        if (row->isHidden()) {
            row->show();
            setRowLook(title, "dark");
        }
        return;
    }
    row->hide();
    setRowLook(title, "clear");
    // Nothing is left to hide; showRow() starts the timer again.
    timer->stop();
}

// Events other than the four handled here return false and leave the hover flag as it was.
bool CShareBarForm::filterBarEvent(QEvent *event, bool *pointerOver)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::Enter:
        *pointerOver = true;
        return true;
    case QEvent::Leave:
        *pointerOver = false;
        return true;
    default:
        return false;
    }
}

void CShareBarForm::requestMic(models::CCallController *call, const CLayoutToolBarButton *button)
{
    qInfo() << "isChecked:" << button->isChecked();
    // Passes on the state wanted; the button is corrected later by showMicState().
    call->enableMic(button->isChecked());
}

void CShareBarForm::requestCamera(models::CCallController *call, const CLayoutToolBarButton *button)
{
    qInfo() << "isChecked:" << button->isChecked();
    call->enableCamera(button->isChecked());
}

void CShareBarForm::showMicState(models::CCallController *call, CLayoutToolBarButton *button)
{
    const bool enabled = call->isMicEnabled();
    qInfo() << "refreshEnableMicBtnStatus" << "enabled:" << enabled;
    // Overwrites what the click left, so a switch that did not take effect flips back.
    button->setChecked(enabled);
}

void CShareBarForm::showCameraState(models::CCallController *call, CLayoutToolBarButton *button)
{
    const bool enabled = call->isCameraEnabled();
    qInfo() << "refreshEnableCameraBtnStatus" << "enabled:" << enabled;
    button->setChecked(enabled);
}

} // namespace views
} // namespace kx_app

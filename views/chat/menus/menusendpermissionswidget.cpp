/*
 * Shows three check boxes that act as one choice of who may chat, and reports a click as a signal
 * without storing the new choice. The constructor checks the box that matches the range it is
 * given. A later click goes through choose(), which refuses to clear a checked box; only then does
 * the slot emit its signal and hide the window. The texts are set in one place, at construction
 * and again on each language change.
 */
#include "views/chat/menus/menusendpermissionswidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "app/linguist.h"

CMenuSendPermissionsWidget::CMenuSendPermissionsWidget(int range, double scale, QWidget *parent)
    : CBaseScaleWgt(parent)
{
    setParent(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt::Window makes the pop-up a window of its own although it has a parent, which still owns
    // it.
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    m_range = range;
    // A scale of zero or less would leave the boxes without a size, so it becomes 1.0. At 1.25 the
    // label is at least 200 wide and 30 high.
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(QStringLiteral(":/resources/qss/chat/menu-sendpermissions-widget.qss"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    m_des = new QLabel(this);
    m_des->setObjectName(QStringLiteral("m_des"));
    m_des->setMinimumWidth(int(160 * m_scale));
    m_des->setFixedHeight(int(24 * m_scale));
    layout->addWidget(m_des);
    auto box = [&](QCheckBox *&b, const char *name) {
        b = new QCheckBox(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(int(160 * m_scale));
        b->setFixedHeight(int(32 * m_scale));
        b->setCursor(Qt::PointingHandCursor);
        layout->addWidget(b);
    };
    box(m_allallowed, "m_allallowed");
    box(m_onlypublic, "m_onlypublic");
    box(m_alldisabled, "m_alldisabled");
    slotOnLanguageChanged();
    connect(m_allallowed, &QCheckBox::clicked, this, &CMenuSendPermissionsWidget::slot_clicked_allallowed);
    connect(m_onlypublic, &QCheckBox::clicked, this, &CMenuSendPermissionsWidget::slot_clicked_onlypublic);
    connect(m_alldisabled, &QCheckBox::clicked, this, &CMenuSendPermissionsWidget::slot_clicked_alldisabled);
    connect(kx_app::models::CLinguist::getInstance(), &kx_app::models::CLinguist::sigLanguageChanged, this,
            &CMenuSendPermissionsWidget::slotOnLanguageChanged);
    // setChecked() does not emit clicked, so the initial state reports no choice. A range other
    // than 0, 1 or 2 leaves the three boxes unchecked.
    m_alldisabled->setChecked(range == 0);
    m_allallowed->setChecked(range == 1);
    m_onlypublic->setChecked(range == 2);
}

bool CMenuSendPermissionsWidget::choose(QCheckBox *box)
{
    // clicked arrives after the box has toggled, so a box found unchecked here was the checked one
    // before the click.
    if (!box->isChecked()) {
        // The current choice cannot be cleared by hand.
        box->setChecked(true);
        return false;
    }
    return true;
}

void CMenuSendPermissionsWidget::slot_clicked_allallowed()
{
    if (!choose(m_allallowed))
        return;
    // hide() runs after the receivers, so they must not delete this widget directly.
    // WA_DeleteOnClose acts on close(), not on hide().
    emit signal_clicked_allallowed();
    hide();
}

void CMenuSendPermissionsWidget::slot_clicked_onlypublic()
{
    if (!choose(m_onlypublic))
        return;
    emit signal_clicked_onlypublic();
    hide();
}

void CMenuSendPermissionsWidget::slot_clicked_alldisabled()
{
    if (!choose(m_alldisabled))
        return;
    emit signal_clicked_alldisabled();
    hide();
}

void CMenuSendPermissionsWidget::slotOnLanguageChanged()
{
    m_des->setText(tr("Message permissions in the meeting"));
    m_allallowed->setText(tr("Publicly and Privately"));
    m_onlypublic->setText(tr("Publicly Only"));
    m_alldisabled->setText(tr("No Chat"));
}

void CMenuSendPermissionsWidget::paintEvent(QPaintEvent *)
{
    // A QWidget subclass has to draw PE_Widget itself for a style sheet's background and border to
    // appear.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

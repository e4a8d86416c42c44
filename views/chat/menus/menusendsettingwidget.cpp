/*
 * Offers two check boxes, Enter and Ctrl+Enter, and reports a click by signal before hiding
 * itself. The setting passed in decides which box is checked and disabled, so a user's click can
 * only come from the other one. The names with altenter stand for Ctrl+Enter, as the text set on
 * that box shows.
 */
#include "views/chat/menus/menusendsettingwidget.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "app/linguist.h"

CMenuSendSettingWidget::CMenuSendSettingWidget(int setting, double scale, QWidget *parent)
    : CBaseScaleWgt(parent)
{
    setParent(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(QStringLiteral(":/resources/qss/chat/menu-sendsetting-widget.qss"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    m_enter = new QCheckBox(this);
    m_enter->setObjectName(QStringLiteral("m_enter"));
    m_altenter = new QCheckBox(this);
    m_altenter->setObjectName(QStringLiteral("m_altenter"));
    for (QCheckBox *b : {m_enter, m_altenter}) {
        b->setMinimumWidth(int(130 * m_scale));
        b->setFixedHeight(int(32 * m_scale));
        b->setCursor(Qt::PointingHandCursor);
        layout->addWidget(b);
    }
    // Sets the text of both boxes, so it has to come after they are created.
    slotOnLanguageChanged();
    connect(m_enter, &QCheckBox::clicked, this, &CMenuSendSettingWidget::slot_clicked_enter);
    connect(m_altenter, &QCheckBox::clicked, this, &CMenuSendSettingWidget::slot_clicked_altenter);
    connect(kx_app::models::CLinguist::getInstance(), &kx_app::models::CLinguist::sigLanguageChanged, this,
            &CMenuSendSettingWidget::slotOnLanguageChanged);
    // Zero means Enter, any other value Ctrl+Enter. With 0, m_enter is checked and disabled while
    // m_altenter is unchecked and enabled. A disabled box takes no clicks, so the choice in force
    // cannot be cleared and the slots need no check of their own.
    const bool ctrl = setting != 0;
    m_altenter->setChecked(ctrl);
    m_altenter->setEnabled(!ctrl);
    m_enter->setChecked(!ctrl);
    m_enter->setEnabled(ctrl);
}

void CMenuSendSettingWidget::slot_clicked_enter()
{
    emit signal_clicked_enter();
    hide();
}

void CMenuSendSettingWidget::slot_clicked_altenter()
{
    emit signal_clicked_altenter();
    hide();
}

void CMenuSendSettingWidget::slotOnLanguageChanged()
{
    m_enter->setText(tr("Press Enter to send message"));
    m_altenter->setText(tr("Press Ctrl+Enter to send message"));
}

void CMenuSendSettingWidget::paintEvent(QPaintEvent *)
{
    // Draws the style sheet's background, which a QWidget subclass does not get by itself.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

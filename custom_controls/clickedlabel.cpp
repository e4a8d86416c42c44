/*
 * Turns mouse releases on a label into the clicked signal and lays a small status picture over its
 * lower right corner. The badge is built on first need: setRegisterState() calls initStatusBadge()
 * if nobody has, then shows the success or failure image.
 */
#include "custom_controls/clickedlabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace kx_app {
namespace custom_controls {

CClickedLabel::CClickedLabel(QWidget *parent)
    : QLabel(parent)
{
}

// Safe to repeat: a widget can hold only one layout, so a later call returns at once. The two
// stretching spacers push the badge down and to the right, and it stays hidden until a state is
// set.
void CClickedLabel::initStatusBadge()
{
    if (m_pLblBadge)
        return;
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLblBadge = new QLabel(this);
    m_pLblBadge->setObjectName(QStringLiteral("m_pLblBadge"));
    m_pLblBadge->setFixedSize(20, 20);
    m_pLblBadge->hide();
    row->addWidget(m_pLblBadge);
    column->addLayout(row);
}

void CClickedLabel::setRegisterState(bool registered)
{
    if (!m_pLblBadge)
        initStatusBadge();
    m_pLblBadge->show();
    const QString image = registered ? QStringLiteral(":/resources/images/icon_register_success.svg")
                                     : QStringLiteral(":/resources/images/icon_register_failure.svg");
    m_pLblBadge->setStyleSheet(QStringLiteral("image: url(%1);").arg(image));
}

// Reports any mouse button and does not check where the release happened; receivers tell the
// buttons apart by the argument.
void CClickedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click may close and delete the window that holds the label.
    QPointer<CClickedLabel> alive(this);
    emit clicked(event->button());
    // The pointer turns null when the label is deleted by a receiver, and the base class must not
    // be called then.
    if (alive)
        QLabel::mouseReleaseEvent(event);
}

} // namespace custom_controls
} // namespace kx_app

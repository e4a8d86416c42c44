/*
 * Joins a title label and an icon label into one clickable control. The two children cover it, so
 * it watches them through an event filter and turns a press on either into signal_clicked. The
 * title stays without text until setTitleType or retranslateUi runs, and the style sheet arrives
 * with setScale.
 */
#include "views/common/clickedtitlebuttonlabel.h"
#include "helpers/generalutils.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {
// The title turns blue while the mouse is over either label ("hover" look state).
const char kLookQss[] = ":/resources/qss/clicked-title-button-label.qss";
} // namespace

CClickedTitlebuttonLabel::CClickedTitlebuttonLabel(QWidget *parent)
    : QLabel(parent)
{
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("m_labelTitle"));
    m_labelTitle->setCursor(Qt::PointingHandCursor);
    m_labelTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labelIcon = new QLabel(this);
    m_labelIcon->setObjectName(QStringLiteral("m_labelIcon"));
    m_labelIcon->setFixedSize(16, 16);
    m_labelIcon->setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labelTitle);
    layout->addWidget(m_labelIcon);

    m_labelTitle->installEventFilter(this);
    m_labelIcon->installEventFilter(this);
}

QSize CClickedTitlebuttonLabel::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QLabel::sizeHint();
}

QSize CClickedTitlebuttonLabel::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QLabel::minimumSizeHint();
}

bool CClickedTitlebuttonLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_labelTitle || watched == m_labelIcon) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit signal_clicked();
            // Any mouse button counts, and the consumed press goes no further.
            return true;
        case QEvent::Enter:
            // Moving from title to icon gives a Leave and then an Enter, so the state ends up true
            // again.
            kx_app::helpers::CGeneralUtils::setLookState(m_labelTitle, "hover", true);
            break;
        case QEvent::Leave:
            kx_app::helpers::CGeneralUtils::setLookState(m_labelTitle, "hover", false);
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void CClickedTitlebuttonLabel::setTitleType(int type)
{
    // m_titleType starts at -1, so a first call with 0 still gets past this and sets the text.
    if (type == m_titleType)
        return;
    m_titleType = type;
    retranslateUi();
}

void CClickedTitlebuttonLabel::retranslateUi()
{
    m_labelTitle->setText(m_titleType == 0 ? tr("Verification Code") : tr("Password"));
}

void CClickedTitlebuttonLabel::setScale(double scale)
{
    if (scale <= 0)
        scale = 1.0;
    // Cut to whole pixels with a floor of 1: 1.25 gives 20, while 0.05 gives 0 and is raised to 1.
    const int side = std::max(1, int(16 * scale));
    m_labelIcon->setFixedSize(side, side);
    for (QLabel *label : {m_labelTitle, m_labelIcon})
        kx_app::helpers::CGeneralUtils::setScaledStyle(label, QLatin1String(kLookQss), scale);
}

#include "views/common/clickedtitlebuttonlabel.h"
#include "views/common/commonpalette.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {
const char kTitle[] = "#m_labelTitle{color: %1; font-size: %2;}";
const char kIconNormal[] =
    "#m_labelIcon{image: url(:/resources/images/window-title-bar/arrow.svg); background: transparent;}";
const char kIconHover[] =
    "#m_labelIcon{image: url(:/resources/images/window-title-bar/arrow-hover.svg); background: transparent;}";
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
            return true;
        case QEvent::Enter:
            m_labelTitle->setStyleSheet(m_titleHoverStyle);
            break;
        case QEvent::Leave:
            m_labelTitle->setStyleSheet(m_titleNormalStyle);
            m_labelIcon->setStyleSheet(m_iconNormalStyle);
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void CClickedTitlebuttonLabel::setTitleType(int type)
{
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
    const QString size = QString::number(int(14 * scale)) + QStringLiteral("px");
    m_titleNormalStyle = QString::fromLatin1(kTitle).arg(kx_app::views::commonpalette::titleText().name(), size);
    m_titleHoverStyle = QString::fromLatin1(kTitle).arg(kx_app::views::commonpalette::titleHover().name(), size);
    m_iconNormalStyle = QString::fromLatin1(kIconNormal);
    m_iconHoverStyle = QString::fromLatin1(kIconHover);
    const int side = std::max(1, int(16 * scale));
    m_labelIcon->setFixedSize(side, side);
    m_labelTitle->setStyleSheet(m_titleNormalStyle);
    m_labelIcon->setStyleSheet(m_iconNormalStyle);
}

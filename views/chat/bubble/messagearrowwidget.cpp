#include "views/chat/bubble/messagearrowwidget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QtDebug>

#include "helpers/generalutils.h"
#include "helpers/peertext.h"
#include "views/chat/chatpalette.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/common/seethroughshape.h"

namespace kx_app {
namespace views {

CMessageArrowWidget::CMessageArrowWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(parent);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    // A message arriving must not take the focus: under a window manager that
    // would close an open menu or interrupt what the user types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    CSeeThroughShape::attach(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    // Sender names come from peers: never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_textedit = new QTextEdit(this);
    m_textedit->setObjectName(QStringLiteral("m_textedit"));
    m_textedit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_textedit->setLineWrapMode(QTextEdit::NoWrap);
    m_textedit->setReadOnly(true);
    m_textedit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textedit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(12, 8, 12, m_arrowHeight + 8);
    layout->addWidget(m_label);
    layout->addWidget(m_textedit);
    setFixedHeight(48);
    m_label->setText(QStringLiteral("test user:"));
    m_textedit->setPlainText(QStringLiteral("content..."));
}

void CMessageArrowWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kx_app::views::chatpalette::bubbleFill());
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height() - m_arrowHeight), m_radius, m_radius);
    QPolygonF arrow;
    arrow << QPointF(width() / 2 - m_arrowWidth / 2, height() - m_arrowHeight)
          << QPointF(width() / 2, height())
          << QPointF(width() / 2 + m_arrowWidth / 2, height() - m_arrowHeight);
    path.addPolygon(arrow);
    path.setFillRule(Qt::WindingFill);
    p.drawPath(path);
}

void CMessageArrowWidget::setMessage(const QString &sender, const QString &fullContent)
{
    // One line of at most 256 * scale pixels: a bounded beginning of the
    // text is all it can show, and laying out more would cost its length.
    bool cut = false;
    QString content = kx_app::helpers::cutText(fullContent, kShownChars, &cut);
    if (cut)
        content += QStringLiteral("...");
    content = kx_app::helpers::neutraliseBidiControls(content);
    const QString name = kx_app::helpers::peerName(sender) + QStringLiteral(": ");
    m_label->setText(name);
    // Measured in the fonts the style sheet gives, which a bubble not shown yet
    // has not taken: the first message was cut short.
    ensurePolished();
    int nameWidth = QFontMetrics(m_label->font()).horizontalAdvance(name);
    int textWidth = QFontMetrics(m_textedit->font()).horizontalAdvance(content) + 8;
    const double s = m_scale;
    if (nameWidth > 200 * s)
        nameWidth = int(200 * s);
    if (textWidth > 256 * s - nameWidth)
        textWidth = int(256 * s - nameWidth);
    // Escaped first; only the emoji of the table become pictures.
    m_textedit->setHtml(chatTextToHtml(content, chatEmojiTable()));
    m_label->setMaximumWidth(nameWidth);
    m_textedit->setMaximumWidth(textWidth);
    adjustSize();
}

void CMessageArrowWidget::updateQss(double scale)
{
    qInfo() << "CMessageArrowWidget::updateQss" << __LINE__;
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(QStringLiteral(":/resources/qss/chat/message-arrow-widget.qss"));
    const double s = m_scale;
    layout()->setContentsMargins(int(12 * s), int(8 * s), int(12 * s), int((m_arrowHeight + 8) * s));
    setFixedHeight(int(48 * s));
    setMaximumWidth(int(280 * s));
}

} // namespace views
} // namespace kx_app

/*
 * Keeps one text and a mode flag, and lets refresh() derive from them which of two labels shows
 * it. The setters change the state and then call refresh(), so titleText() can return a title that
 * is currently hidden, while the outer label's own text is empty unless content is on display.
 */
#include "views/incall/window/conferencetitlelabel.h"

#include <QHBoxLayout>

namespace kx_app::views {

CConferenceTitleLabel::CConferenceTitleLabel(QWidget *parent) : QLabel(parent)
{
    // Meeting names and numbers come from the server: plain text only.
    setTextFormat(Qt::PlainText);
    m_pLblTitle = new QLabel(this);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblConfTitle"));
    m_pLblTitle->setTextFormat(Qt::PlainText);
    m_pLblTitle->setAlignment(Qt::AlignCenter);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_pLblTitle);
    m_pLblTitle->hide();
    updateScale(1.0);
}

void CConferenceTitleLabel::setTitleText(const QString &text)
{
    m_kept = text;
    m_bTitle = true;
    refresh();
}

void CConferenceTitleLabel::setContentText(const QString &text)
{
    m_kept = text;
    m_bTitle = false;
    refresh();
}

// Also turns showing off: texts set afterwards are kept but stay hidden until showInfo().
void CConferenceTitleLabel::clearInfo()
{
    m_kept.clear();
    m_bTitle = false;
    m_bShowing = false;
    refresh();
}

void CConferenceTitleLabel::showInfo()
{
    m_bShowing = true;
    refresh();
}

QString CConferenceTitleLabel::titleText() const { return m_bTitle ? m_kept : QString(); }

void CConferenceTitleLabel::refresh()
{
    if (!m_bShowing) {
        setText(QString());
        m_pLblTitle->hide();
        return;
    }
    if (m_bTitle) {
        // The inner label lies over this one, so the outer text is emptied to keep old content
        // from showing behind the title.
        setText(QString());
        m_pLblTitle->setText(m_kept);
        m_pLblTitle->setVisible(!m_kept.isEmpty());
    } else {
        m_pLblTitle->hide();
        setText(m_kept);
    }
}

void CConferenceTitleLabel::updateScale(double scale)
{
    m_pLblTitle->setStyleSheet(QStringLiteral("font-size: %1px; color: #313131; font-weight: bold;")
                                   .arg(qMax(1, int(16 * (scale > 0 ? scale : 1.0)))));
}

} // namespace kx_app::views

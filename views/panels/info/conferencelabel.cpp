/*
 * Shows one stored text in either of two places: the label's own text, or an inner label kept
 * centred by equal expanding spacers. The setters record the text and a mode, and refreshText()
 * puts the text in the matching place and empties the other. While the label is cleared the
 * setters only store, so showInfo() brings up the latest text.
 */
#include "views/panels/info/conferencelabel.h"
#include "helpers/generalutils.h"
#include "helpers/peertext.h"

#include <QHBoxLayout>

CConferenceLabel::CConferenceLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("m_labelTitle"));
    m_labelTitle->setTextFormat(Qt::PlainText);
    m_leftSpacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_rightSpacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addItem(m_leftSpacer);
    m_layout->addWidget(m_labelTitle);
    m_layout->addItem(m_rightSpacer);
}

void CConferenceLabel::setTitleText(const QString &text)
{
    m_mode = 1;
    // The meeting's subject is chosen by whoever made the meeting.
    m_text = kx_app::helpers::peerName(text);
    refreshText();
}

void CConferenceLabel::setContentText(const QString &text)
{
    m_mode = 0;
    m_text = text;
    refreshText();
}

// Blanks both places but keeps m_text and m_mode, so a later showInfo() restores what was there or
// what was set meanwhile.
void CConferenceLabel::clearInfo()
{
    setText(QString());
    m_labelTitle->setText(QString());
    m_labelTitle->hide();
    m_bShowing = false;
}

void CConferenceLabel::showInfo()
{
    m_bShowing = true;
    refreshText();
}

void CConferenceLabel::updateScale(double scale)
{
    if (scale <= 0)
        scale = 1.0;
    kx_app::helpers::CGeneralUtils::setScaledStyle(
        m_labelTitle, QStringLiteral(":/resources/qss/panels/conference-label-title.qss"), scale);
}

void CConferenceLabel::hideTitle()
{
    m_labelTitle->setText(QString());
    m_labelTitle->hide();
}

void CConferenceLabel::refreshText()
{
    // Keeps a cleared label blank when a setter runs before showInfo().
    if (!m_bShowing)
        return;
    if (m_mode == 0) {
        setText(m_text);
        hideTitle();
    } else {
        m_labelTitle->setText(m_text);
        m_labelTitle->show();
        setText(QString());
    }
}

/*
 * Shows a meeting's name and full text in a frameless tool window and copies that text to the
 * clipboard on request. The constructor builds the widgets and applies scale 1.0;
 * setConferenceInfo() fills them, and updateScale() can run before or after that since it touches
 * only size and style.
 */
#include "views/incall/window/conferenceinfocard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

CConferenceInfoCard::CConferenceInfoCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CConferenceInfoCard"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_pLblName = new QLabel(this);
    m_pLblName->setObjectName(QStringLiteral("m_pLblName"));
    m_pLblName->setTextFormat(Qt::PlainText);
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    auto *copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(QStringLiteral("m_pBtnCopy"));
    copy->setCursor(Qt::PointingHandCursor);
    // Reads m_fullText at click time, so it copies the latest text in full, whatever part of the
    // view is selected.
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_fullText); });
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_pLblName);
    l->addWidget(m_pText);
    l->addWidget(copy, 0, Qt::AlignRight);
    updateScale(1.0);
}

// The three middle parameters are unnamed because they aren't used here: the caller has to put
// their values into fullText if they should appear on the card.
void CConferenceInfoCard::setConferenceInfo(const QString &name, const QString &, const QString &, const QString &,
                                            const QString &fullText)
{
    m_pLblName->setText(name);
    m_fullText = fullText;
    m_pText->setPlainText(fullText);
}

QString CConferenceInfoCard::nameText() const { return m_pLblName->text(); }

void CConferenceInfoCard::updateScale(double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    setFixedSize(int(360 * s), int(320 * s));
    // %2 appears twice and one arg() fills both. At scale 1.5 the fonts are 24 and 19 pixels (13 *
    // 1.5 = 19.5, cut down).
    setStyleSheet(QStringLiteral("QWidget#CConferenceInfoCard { background: #ffffff; border: 1px solid #d9d9d9; }"
                                 "QLabel#m_pLblName { font-size: %1px; font-weight: bold; color: #313131; }"
                                 "QPlainTextEdit { border: none; font-size: %2px; color: #313131; }"
                                 "QPushButton { background: #4381ff; color: #ffffff; border-radius: 2px;"
                                 " padding: %3px %4px; font-size: %2px; }")
                      .arg(qMax(1, int(16 * s)))
                      .arg(qMax(1, int(13 * s)))
                      .arg(qMax(1, int(4 * s)))
                      .arg(qMax(1, int(14 * s))));
}

} // namespace kx_app::views

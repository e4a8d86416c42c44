/*
 * Lays an icon label and a clear button over the two ends of a line edit, and switches between an
 * idle look (placeholder, no button) and a searching look (button, no placeholder).
 */
#include "views/chat/target/searchedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CSearchEdit::CSearchEdit(QWidget *parent) : QLineEdit(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setFixedSize(16, 16);
    m_pushbutton = new QPushButton(this);
    m_pushbutton->setObjectName(QStringLiteral("m_pushbutton"));
    m_pushbutton->setFixedSize(16, 16);
    m_pushbutton->setCursor(Qt::ArrowCursor);
    m_pushbutton->hide();
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_pushbutton);
    // Keeps the text off the child widgets, which a line edit does not do for widgets in its
    // layout.
    setTextMargins(36, 0, 36, 0);
    setContentsMargins(0, 0, 0, 0);
    setPlaceholderText(tr("Search"));
    clear();
}

void CSearchEdit::updateScale(double scale)
{
    const int side = int(16 * scale);
    m_label->setFixedSize(side, side);
    m_pushbutton->setFixedSize(side, side);
}

void CSearchEdit::showClearButton()
{
    m_pushbutton->show();
    setPlaceholderText(QString());
}

void CSearchEdit::resetSearch()
{
    m_pushbutton->hide();
    setPlaceholderText(tr("Search"));
    // Emits textChanged when there was text, so a filter listening to it is reset too.
    clear();
}

#include "views/common/inputpasswordwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

CInputPasswordWidget::CInputPasswordWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInputPasswordWidget"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("Meeting password"));

    auto *label = new QLabel(tr("Please enter the meeting password"), this);
    m_pEditPassword = new QLineEdit(this);
    m_pEditPassword->setObjectName(QStringLiteral("m_pEditPassword"));
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    m_pBtnSure = new QPushButton(tr("OK"), this);
    m_pBtnSure->setObjectName(QStringLiteral("m_pBtnSure"));
    m_pBtnClose = new QPushButton(tr("Cancel"), this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pBtnClose);
    buttons->addWidget(m_pBtnSure);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pEditPassword);
    layout->addLayout(buttons);

    connect(m_pBtnClose, &QPushButton::clicked, this, &CInputPasswordWidget::sigClickedCloseBtn);
    connect(m_pBtnSure, &QPushButton::clicked, this,
            [this] { emit sigClickedSureBtn(m_pEditPassword->text()); });
    connect(m_pEditPassword, &QLineEdit::returnPressed, m_pBtnSure, &QPushButton::click);
}

void CInputPasswordWidget::showEvent(QShowEvent *event)
{
    // A new prompt never shows the previous attempt.
    m_pEditPassword->clear();
    m_pEditPassword->setFocus();
    QWidget::showEvent(event);
}

} // namespace views
} // namespace kx_app

#include "views/login/safesecretpromptdlg.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

const char *const CSafeSecretPromptDlg::kPicture = ":/resources/images/login/safe_secret_notice.svg";

CSafeSecretPromptDlg::CSafeSecretPromptDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CSafeSecretPromptDlg"));
    m_pLblPicture = new QLabel(this);
    m_pLblPicture->setObjectName(QStringLiteral("m_pLblPicture"));
    m_pLblPicture->setAlignment(Qt::AlignCenter);
    m_pLblPicture->setPixmap(QPixmap(QString::fromLatin1(kPicture)));
    m_pBtnConfirm = new QPushButton(tr("Confirm"), this);
    m_pBtnConfirm->setObjectName(QStringLiteral("m_pBtnConfirm"));
    m_pBtnConfirm->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 24);
    layout->addWidget(m_pLblPicture, 1);
    layout->addWidget(m_pBtnConfirm, 0, Qt::AlignHCenter);
    setStyleSheet(QStringLiteral("QDialog { background: #ffffff; border: 1px solid #c1c1c1; }"));
    connect(m_pBtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace kx_app::views

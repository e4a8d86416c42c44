#include "views/web/webbrowserloadfailedform.h"
#include "views/web/webpalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

CWebBrowserLoadFailedForm::CWebBrowserLoadFailedForm(QWidget *parent)
    : QWidget(parent),
      m_qstrReloadBtnStyle(QStringLiteral("color: %2;         font-size: %1px;         "
                                          "background-color: %3;         border: none;         "
                                          "border-radius: 5px;")
                               .arg(QStringLiteral("%1"), webpalette::reloadText().name(),
                                    webpalette::reloadFace().name()))
{
    setObjectName(QStringLiteral("CWebBrowserLoadFailedForm"));
    resize(764, 671);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(20, 132, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLblPicture = new QLabel(this);
    m_pLblPicture->setObjectName(QStringLiteral("label_failedpic"));
    m_pLblPicture->setFixedSize(452, 308);
    row->addWidget(m_pLblPicture);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName(QStringLiteral("label"));
    m_pLblText->setFixedHeight(30);
    m_pLblText->setAlignment(Qt::AlignCenter);
    m_pLblText->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(m_pLblText);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->setSpacing(0);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtReload = new QPushButton(this);
    m_pBtReload->setObjectName(QStringLiteral("pBtReload"));
    m_pBtReload->setFixedSize(98, 28);
    m_pBtReload->setStyleSheet(m_qstrReloadBtnStyle.arg(12));
    m_pBtReload->setCursor(Qt::PointingHandCursor);
    row2->addWidget(m_pBtReload);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row2);
    layout->addItem(new QSpacerItem(20, 132, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(m_pBtReload, &QPushButton::clicked, this, &CWebBrowserLoadFailedForm::signal_reload);
    retranslateUi();
}

void CWebBrowserLoadFailedForm::retranslateUi()
{
    m_pLblText->setText(tr("Failed to load, please check your network."));
    m_pBtReload->setText(tr("Reload"));
}

void CWebBrowserLoadFailedForm::updateScale(double scale)
{
    m_scaleHelper.init(width(), height(), this);
    m_scaleHelper.rescaleChildren(scale, this, false);
    const int f = int(scale * 12);
    m_pLblText->setStyleSheet(QStringLiteral("font-size: %1px;").arg(f));
    m_pBtReload->setStyleSheet(m_qstrReloadBtnStyle.arg(f));
    m_pLblPicture->setStyleSheet(
        QStringLiteral("border-image: url(:/resources/images/default_page_nonetwork.png);"));
}

} // namespace kx_app::views

/*
 * Shows a centred picture, a message and a reload button, and switches them between two causes: a
 * network failure and a refused vote ID. setVoteIdRefused stores the cause and retranslateUi
 * derives the text from it, so translating again keeps the right message. The form loads nothing
 * itself; a click on the button leaves as signal_reload.
 */
#include "views/web/webbrowserloadfailedform.h"
#include "helpers/generalutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
// One sheet for the label, the picture and the reload button, each picked by name.
const char kLookQss[] = ":/resources/qss/web/web-browser-load-failed-form.qss";
} // namespace

CWebBrowserLoadFailedForm::CWebBrowserLoadFailedForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWebBrowserLoadFailedForm"));
    resize(764, 671);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // This expanding spacer and its twin at the end share the spare height, which keeps the group
    // centred vertically.
    layout->addItem(new QSpacerItem(20, 132, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLblPicture = new QLabel(this);
    m_pLblPicture->setObjectName(QStringLiteral("label_failedpic"));
    m_pLblPicture->setFixedSize(452, 308);
    // Applied after the object name is set, because the sheet picks its rules by that name. Scale
    // 1.0 holds until updateScale is called.
    helpers::CGeneralUtils::setScaledStyle(m_pLblPicture, QLatin1String(kLookQss), 1.0);
    row->addWidget(m_pLblPicture);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName(QStringLiteral("label"));
    m_pLblText->setFixedHeight(30);
    m_pLblText->setAlignment(Qt::AlignCenter);
    helpers::CGeneralUtils::setScaledStyle(m_pLblText, QLatin1String(kLookQss), 1.0);
    layout->addWidget(m_pLblText);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->setSpacing(0);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtReload = new QPushButton(this);
    m_pBtReload->setObjectName(QStringLiteral("pBtReload"));
    m_pBtReload->setFixedSize(98, 28);
    helpers::CGeneralUtils::setScaledStyle(m_pBtReload, QLatin1String(kLookQss), 1.0);
    m_pBtReload->setCursor(Qt::PointingHandCursor);
    row2->addWidget(m_pBtReload);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row2);
    layout->addItem(new QSpacerItem(20, 132, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(m_pBtReload, &QPushButton::clicked, this, &CWebBrowserLoadFailedForm::signal_reload);
    // Fills in the texts, which the code above leaves empty; the flag is still false, so the
    // network message comes first.
    retranslateUi();
}

// tr() looks the text up at the time of the call, so this has to run again after a language change
// to replace the old texts.
void CWebBrowserLoadFailedForm::retranslateUi()
{
    m_pLblText->setText(m_bVoteIdRefused ? tr("This vote cannot be opened: its ID is not valid.")
                                         : tr("Failed to load, please check your network."));
    m_pBtReload->setText(tr("Reload"));
}

void CWebBrowserLoadFailedForm::setVoteIdRefused(bool refused)
{
    m_bVoteIdRefused = refused;
    m_pBtReload->setVisible(!refused);
    // A refused vote is no network failure: it gets its own picture.
    helpers::CGeneralUtils::setLookState(m_pLblPicture, "refused", refused);
    // Has to follow the assignment of the flag above, since the message is chosen from it.
    retranslateUi();
}

// Rescales the child widgets first, then applies the sheet again to each of the three at the new
// scale, as the constructor had set it on each of them separately at 1.0.
void CWebBrowserLoadFailedForm::updateScale(double scale)
{
    m_scaleHelper.init(width(), height(), this);
    m_scaleHelper.rescaleChildren(scale, this, false);
    for (QWidget *w : {static_cast<QWidget *>(m_pLblText), static_cast<QWidget *>(m_pBtReload),
                       static_cast<QWidget *>(m_pLblPicture)})
        helpers::CGeneralUtils::setScaledStyle(w, QLatin1String(kLookQss), scale);
}

} // namespace kx_app::views

/*
 * Draws the waiting layer: a centred animation above a line of text, held in the middle by
 * stretching spacers. The animation has no file until updateScale has run once, so m_bScaled keeps
 * showEvent from starting an empty movie. Showing starts the movie and hiding stops it.
 */
#include "views/webengine/webbrowserloadingform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace kx_app::views {

CWebBrowserLoadingForm::CWebBrowserLoadingForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CWebBrowserLoadingForm"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(20, 96, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLblGif = new QLabel(this);
    m_pLblGif->setObjectName(QStringLiteral("label_laodgif"));
    m_pLblGif->setFixedSize(70, 70);
    m_pLblGif->setScaledContents(true);
    row->addWidget(m_pLblGif);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName(QStringLiteral("label_text"));
    m_pLblText->setFixedHeight(30);
    m_pLblText->setAlignment(Qt::AlignCenter);
    m_pLblText->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(m_pLblText);
    layout->addItem(new QSpacerItem(20, 96, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Created without a parent, and QLabel::setMovie does not take ownership, so the destructor
    // deletes it.
    m_pMovie = new QMovie();
    retranslateUi();
}

CWebBrowserLoadingForm::~CWebBrowserLoadingForm()
{
    delete m_pMovie;
}

void CWebBrowserLoadingForm::retranslateUi()
{
    m_pLblText->setText(tr("Trying to load..."));
}

void CWebBrowserLoadingForm::updateScale(double scale)
{
    m_scaleHelper.init(width(), height(), this);
    // The movie is stopped and taken off the label before the children are resized; it is set
    // again below and restarts if the layer is visible.
    m_pMovie->stop();
    m_pLblGif->clear();
    m_scaleHelper.rescaleChildren(scale, this, false);
    // The size is cut to whole pixels: scale 1.25 gives 15px, and 1.3 gives 15.6, so 15px as well.
    m_pLblText->setStyleSheet(QStringLiteral("font-size: %1px;").arg(int(scale * 12)));
    m_pMovie->setFileName(QStringLiteral(":/resources/images/loading.gif"));
    m_pLblGif->setMovie(m_pMovie);
    m_bScaled = true;
    // The animation only runs while someone can see it.
    if (isVisible())
        m_pMovie->start();
}

void CWebBrowserLoadingForm::showEvent(QShowEvent *event)
{
    // Before the first updateScale there is nothing to play; if the layer is already visible then,
    // updateScale starts the movie itself.
    if (m_bScaled)
        m_pMovie->start();
    QWidget::showEvent(event);
}

void CWebBrowserLoadingForm::hideEvent(QHideEvent *event)
{
    m_pMovie->stop();
    QWidget::hideEvent(event);
}

} // namespace kx_app::views

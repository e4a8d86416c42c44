/*
 * Shows the update prompt and moves it between its four states by hiding and showing one fixed set
 * of labels and buttons. showNewVersion(), the Download button and downfinish() change the state,
 * while setDownloadProgress() only refreshes the bar and the speed text. The widget downloads and
 * installs nothing itself: button clicks leave as signals, and the owner answers by calling back.
 * Sizes are set once in the constructor and again from the same base numbers in applyScale(), so
 * the two must be kept in step.
 */
#include "views/update/updatemessagewidget.h"

#include "app/linguist.h"
#include "helpers/generalutils.h"
#include "views/update/updaterules.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
const char *const kStyle = ":/resources/qss/update/update-message-widget.qss";

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(80, 28);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

CUpdateMessageWidget::CUpdateMessageWidget(QWidget *parent)
{
    // Must come before setWindowFlags(), because QWidget::setParent() resets the window flags.
    if (parent)
        setParent(parent);
    setObjectName(QStringLiteral("CUpdateMessageWidget"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Closing frees the object, so a pointer kept elsewhere dangles after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(372, 162);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(1, 1, 1, 1);

    m_pTitlebar = new QFrame(this);
    m_pTitlebar->setObjectName(QStringLiteral("Titlebar"));
    m_pTitlebar->setFixedHeight(28);
    auto *title = new QHBoxLayout(m_pTitlebar);
    title->setContentsMargins(0, 0, 0, 0);
    title->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pTitleName = new QLabel(m_pTitlebar);
    m_pTitleName->setObjectName(QStringLiteral("titleName"));
    m_pTitleName->setFixedWidth(120);
    title->addWidget(m_pTitleName);
    title->addStretch(1);
    outer->addWidget(m_pTitlebar);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setSpacing(5);
    bodyLayout->setContentsMargins(10, 0, 10, 0);
    m_pIcon = new QLabel(body);
    m_pIcon->setObjectName(QStringLiteral("icon"));
    m_pIcon->setFixedSize(36, 36);
    bodyLayout->addWidget(m_pIcon);
    auto *tips = new QWidget(body);
    tips->setObjectName(QStringLiteral("widgettips"));
    auto *tipsLayout = new QVBoxLayout(tips);
    tipsLayout->setSpacing(6);
    tipsLayout->setContentsMargins(0, 0, 0, 0);
    m_versionText = new QLabel(tips);
    m_versionText->setObjectName(QStringLiteral("m_versionText"));
    m_versionText->setWordWrap(true);
    m_downStatus = new QLabel(tips);
    m_downStatus->setObjectName(QStringLiteral("m_downStatus"));
    m_progressBar = new QProgressBar(tips);
    m_progressBar->setObjectName(QStringLiteral("m_progressBar"));
    m_progressBar->setFixedHeight(6);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFormat(QString());
    m_downValue = new QLabel(tips);
    m_downValue->setObjectName(QStringLiteral("m_downValue"));
    tipsLayout->addStretch(1);
    tipsLayout->addWidget(m_versionText);
    tipsLayout->addWidget(m_downStatus);
    tipsLayout->addWidget(m_progressBar);
    tipsLayout->addWidget(m_downValue);
    tipsLayout->addStretch(1);
    bodyLayout->addWidget(tips, 1);
    // The body takes what the fixed rows leave: 162 less two margins of 1, 28 for the title bar
    // and 44 for the toolbar gives 88 pixels.
    outer->addWidget(body, 1);

    auto *toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(44);
    auto *bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(10);
    bar->addStretch(1);
    m_pBtnNo = makeButton(toolbar, "m_pBtnNo");
    m_pBtnYes = makeButton(toolbar, "m_pBtnYes");
    m_pBtnCancel = makeButton(toolbar, "m_pBtnCancel");
    m_pBtnDown = makeButton(toolbar, "m_pBtnDown");
    // Hidden buttons take no room in the layout, so whichever pair is visible sits at the right
    // edge, behind the stretch.
    for (QPushButton *b : {m_pBtnNo, m_pBtnYes, m_pBtnCancel, m_pBtnDown})
        bar->addWidget(b);
    bar->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    outer->addWidget(toolbar);

    // The slot names have the form that QMetaObject::connectSlotsByName() looks for, and the
    // buttons carry matching object names. Calling it in addition to these connections would run
    // each slot twice per click.
    connect(m_pBtnDown, &QPushButton::clicked, this, &CUpdateMessageWidget::on_m_pBtnDown_clicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &CUpdateMessageWidget::on_m_pBtnCancel_clicked);
    connect(m_pBtnYes, &QPushButton::clicked, this, &CUpdateMessageWidget::on_m_pBtnYes_clicked);
    connect(m_pBtnNo, &QPushButton::clicked, this, &CUpdateMessageWidget::on_m_pBtnNo_clicked);

    helpers::CGeneralUtils::setStyle(this, QLatin1String(kStyle));
    retranslate();
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CUpdateMessageWidget::retranslate);
    // Matches the initial m_state, Found, so the window is consistent before the first
    // showNewVersion().
    m_downStatus->hide();
    m_progressBar->hide();
    m_downValue->hide();
    setButtons(true, true, false, false);
}

CUpdateMessageWidget::~CUpdateMessageWidget() { qInfo(); }

// Called by the constructor once the labels and buttons exist, and again on each language change.
void CUpdateMessageWidget::retranslate()
{
    m_pTitleName->setText(tr("Software Update"));
    setWindowTitle(m_pTitleName->text());
    m_pBtnNo->setText(tr("No"));
    m_pBtnYes->setText(tr("Yes"));
    m_pBtnCancel->setText(tr("Cancel"));
    m_pBtnDown->setText(tr("Download"));
}

// The arguments run cancel, download, no, yes, which is not the left-to-right order in the
// toolbar. Found and Failed pass true, true, false, false; Downloading shows Cancel alone;
// Downloaded shows No and Yes.
void CUpdateMessageWidget::setButtons(bool cancel, bool download, bool no, bool yes)
{
    m_pBtnCancel->setVisible(cancel);
    m_pBtnDown->setVisible(download);
    m_pBtnNo->setVisible(no);
    m_pBtnYes->setVisible(yes);
}

void CUpdateMessageWidget::showNewVersion(const QString &text)
{
    m_state = Found;
    m_versionText->show();
    m_downStatus->hide();
    m_progressBar->hide();
    m_downValue->hide();
    setButtons(true, true, false, false);
    // After a failed download the label keeps "download failed".
    if (m_versionText->text().isEmpty())
        m_versionText->setText(text);
    show();
    raise();
}

void CUpdateMessageWidget::setDownloadProgress(qint64 bytesReceived, qint64 bytesTotal, int time)
{
    const update::ProgressValues v = update::progressValues(bytesReceived, bytesTotal);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation. Without a usable
    // maximum the bar is therefore set to 0 of 100 and stays empty.
    m_progressBar->setMaximum(v.maximum > 0 ? v.maximum : 100);
    m_progressBar->setValue(v.maximum > 0 ? v.value : 0);
    m_downValue->setText(update::speedText(bytesReceived, time));
    ++m_progressUpdates;
}

void CUpdateMessageWidget::downfinish(bool succeed)
{
    if (succeed) {
        m_state = Downloaded;
        m_versionText->hide();
        m_downStatus->setText(tr("Do you want to install the latest software?"));
        m_downStatus->show();
        // The bar is filled regardless of the last progress report, which may have stopped short
        // of the end.
        m_progressBar->setMaximum(100);
        m_progressBar->setValue(100);
        m_progressBar->show();
        m_downValue->clear();
        m_downValue->show();
        setButtons(false, false, true, true);
    } else {
        m_state = Failed;
        // This text stays in the label, so a later showNewVersion() finds it non-empty and does
        // not replace it.
        m_versionText->setText(tr("download failed"));
        m_versionText->show();
        m_downStatus->hide();
        m_progressBar->hide();
        m_downValue->hide();
        setButtons(true, true, false, false);
    }
}

// Sets up the whole downloading view before emitting. A directly connected slot runs inside the
// emit, and if it reports a failure at once through downfinish(), that view must come last and not
// be overwritten here.
void CUpdateMessageWidget::on_m_pBtnDown_clicked()
{
    qInfo();
    m_state = Downloading;
    m_versionText->hide();
    m_downStatus->setText(tr("Downloading the latest software"));
    m_downStatus->show();
    m_progressBar->setMaximum(100);
    m_progressBar->setValue(0);
    m_progressBar->show();
    m_downValue->setText(QStringLiteral("0.0/0.0"));
    m_downValue->show();
    setButtons(true, false, false, false);
    emit signal_DownLoad();
}

// Only passes the click on: the state and the visibility stay as they are until the owner acts.
// The Yes and No slots work the same way.
void CUpdateMessageWidget::on_m_pBtnCancel_clicked()
{
    qInfo();
    emit signal_Cancel();
}

void CUpdateMessageWidget::on_m_pBtnYes_clicked()
{
    qInfo();
    emit signal_Yes();
}

void CUpdateMessageWidget::on_m_pBtnNo_clicked()
{
    qInfo();
    emit signal_No();
}

void CUpdateMessageWidget::showEvent(QShowEvent *event)
{
    qInfo() << "CUpdateMessageWidget show";
    CBaseScaleWgt::showEvent(event);
    // Runs on every show event, so a position the user dragged the window to is lost once it is
    // hidden and shown again.
    centerWindow();
}

void CUpdateMessageWidget::onScreenChanged()
{
    // The base class goes first, so that applyScale() works with m_scale as that call leaves it.
    CBaseScaleWgt::onScreenChanged();
    applyScale(m_scale);
}

// Computes each size from its unscaled number, not from the current size, so repeated calls do not
// add up. A scale of zero or less counts as 1.0.
void CUpdateMessageWidget::applyScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    const double s = m_scale;
    qInfo() << "scale:" << s;
    // Rounds down but never below one pixel: at 1.25 the height 162 gives 202.5 and becomes 202,
    // and at 0.1 the 6 pixel bar would become 0 and is held at 1.
    auto px = [s](int n) { return qMax(1, int(n * s)); };
    setFixedSize(px(372), px(162));
    m_pTitlebar->setFixedHeight(px(28));
    m_pTitleName->setFixedWidth(px(120));
    m_pIcon->setFixedSize(px(36), px(36));
    m_progressBar->setFixedHeight(px(6));
    // The toolbar has no member and is found by its object name; if the name changed in the
    // constructor only, its height would silently stop scaling.
    if (auto *toolbar = findChild<QFrame *>(QStringLiteral("toolbar")))
        toolbar->setFixedHeight(px(44));
    for (QPushButton *b : {m_pBtnNo, m_pBtnYes, m_pBtnCancel, m_pBtnDown})
        b->setFixedSize(px(80), px(28));
    for (QWidget *w : {static_cast<QWidget *>(m_pTitleName), static_cast<QWidget *>(m_pBtnNo),
                       static_cast<QWidget *>(m_pBtnYes), static_cast<QWidget *>(m_pBtnCancel),
                       static_cast<QWidget *>(m_pBtnDown)}) {
        // Changing a copy of the current font keeps its family and weight and replaces only the
        // size.
        QFont f = w->font();
        f.setPixelSize(px(12));
        w->setFont(f);
    }
    for (QLabel *l : {m_versionText, m_downStatus, m_downValue}) {
        QFont f = l->font();
        f.setPixelSize(px(14));
        l->setFont(f);
    }
}

// A QWidget subclass does not draw its style sheet background by itself; without this primitive
// the sheet's background and border for the window would be missing.
void CUpdateMessageWidget::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

void CUpdateMessageWidget::mousePressEvent(QMouseEvent *event)
{
    // The title bar is a direct child, so its geometry and event->pos() share the same
    // coordinates.
    if (event->button() == Qt::LeftButton && !isMaximized() && m_pTitlebar->geometry().contains(event->pos())) {
        m_bPressed = true;
        m_lastPos = event->globalPos();
    }
    CBaseScaleWgt::mousePressEvent(event);
}

void CUpdateMessageWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bPressed) {
        // Moves by the distance since the last event and then renews the reference point: a
        // pointer going from (100, 100) to (104, 103) shifts the window by 4 and 3. Without the
        // renewal, earlier distances would be added again.
        move(pos() + event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
    CBaseScaleWgt::mouseMoveEvent(event);
}

void CUpdateMessageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of any button ends the drag, not just the left one that started it.
    m_bPressed = false;
    CBaseScaleWgt::mouseReleaseEvent(event);
}

} // namespace kx_app::views

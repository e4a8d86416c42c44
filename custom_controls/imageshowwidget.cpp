/*
 * Shows a picture, or a text for the empty name and for "blur", in a label that fills the tile,
 * and tracks whether the tile is selected or hovered. setImage fills the label and stores the
 * name, from which restyle then picks the matching sheet. Clicks arrive at the label and are
 * caught by the event filter, while enter and leave events drive the hover flag and the optional
 * delete button. paintEvent turns the two flags into an outline, so each change of a flag is
 * followed by update().
 */
#include "custom_controls/imageshowwidget.h"
#include "custom_controls/thumbnailcache.h"
#include "custom_controls/controlspalette.h"
#include "helpers/generalutils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app {
namespace custom_controls {

namespace {
// Set on the background frame and on the delete button, each picked by name.
const char kLookQss[] = ":/resources/qss/image-show-widget.qss";
} // namespace

CImageShowWidget::CImageShowWidget(double initialScale, QWidget *parent)
    : QWidget(parent)
    , scale(initialScale > 0 ? initialScale : 1.0)
{
    setObjectName(QStringLiteral("CImageShowWidget"));
    resize(80, 48);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    frmBackground = new QFrame(this);
    frmBackground->setObjectName(QStringLiteral("frmBackground"));
    frmBackground->setFrameShape(QFrame::StyledPanel);
    frmBackground->setFrameShadow(QFrame::Raised);
    // The tile draws its own selection outline, which a style's panel would cover.
    helpers::CGeneralUtils::setScaledStyle(frmBackground, QLatin1String(kLookQss), 1.0);
    auto *inner = new QVBoxLayout(frmBackground);
    inner->setSpacing(0);
    // Child widgets are painted over their parent, so this margin keeps the picture off the rim
    // where paintEvent draws the outline.
    inner->setContentsMargins(2, 2, 2, 2);
    lblImage = new QLabel(frmBackground);
    lblImage->setObjectName(QStringLiteral("lblImage"));
    lblImage->setAlignment(Qt::AlignCenter);
    inner->addWidget(lblImage);
    outer->addWidget(frmBackground);

    setCursor(Qt::PointingHandCursor);
    // The label covers nearly the whole tile and receives the mouse events first; the filter lets
    // the tile react to them.
    lblImage->installEventFilter(this);
}

bool CImageShowWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, which is valid for mouse events alone.
    if (watched == lblImage && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The signal goes out before the flag is set, so a directly connected receiver may
        // deselect every tile, this one included, and the clicked tile still ends up selected.
        emit signalClicked();
        selected = true;
        update();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CImageShowWidget::enterEvent(QEvent *event)
{
    if (deletable && btnClose)
        btnClose->show();
    hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CImageShowWidget::leaveEvent(QEvent *event)
{
    if (deletable && btnClose)
        btnClose->hide();
    hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void CImageShowWidget::paintEvent(QPaintEvent *event)
{
    if (selected || hovered) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(controlspalette::accent());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(1, 1, width() - 1, height() - 1));
    }
    QWidget::paintEvent(event);
}

void CImageShowWidget::setImage(const QString &name)
{
    if (name.isEmpty()) {
        lblImage->setPixmap(QPixmap());
        lblImage->setText(tr("None"));
    } else if (name == QLatin1String("blur")) {
        lblImage->setPixmap(QPixmap());
        lblImage->setText(tr("Blur"));
    } else {
        // A tile of fixed size is decoded at that size even before its layout ran.
        const QSize target = (minimumSize() == maximumSize() && !minimumSize().isEmpty()) ? minimumSize()
                                                                                         : lblImage->size();
        // An unreadable file or an empty target size gives a null image; the label is then
        // cleared, but the name is still stored below.
        const QImage picture = CThumbnailCache::thumbnail(name, target);
        // The label stretches the pixmap, so the picture fills the tile even if its size changes
        // after decoding.
        lblImage->setScaledContents(true);
        if (picture.isNull())
            lblImage->clear();
        else
            lblImage->setPixmap(QPixmap::fromImage(picture));
    }
    // The name must be stored before restyle runs, because restyle chooses the sheet by it.
    imageName = name;
    restyle();
}

void CImageShowWidget::restyle()
{
    const int fontSize = int(12 * scale);
    if (imageName.isEmpty()) {
        // The first arg call uses up %1; the two strings given together then fill %2 and %3.
        lblImage->setStyleSheet(
            QStringLiteral("QLabel{font: %1px; color:%2; background-color: %3;}")
                .arg(fontSize)
                .arg(controlspalette::sheetRgba(controlspalette::tileText()),
                     controlspalette::sheetRgba(controlspalette::tileBackground())));
    } else if (imageName == QLatin1String("blur")) {
        // This picture is read from the folder beside the executable, not from the embedded
        // resources, so it has to be installed with the program.
        const QString blur =
            QCoreApplication::applicationDirPath() + QStringLiteral("/resources/images/virtual-bg/blur.jpg");
        lblImage->setStyleSheet(
            QStringLiteral("QLabel{font: %1px; color:%2; border-image: url(%3);}")
                .arg(fontSize)
                .arg(controlspalette::sheetRgba(controlspalette::tileText()), blur));
    } else {
        // Drops the sheet of an earlier empty or blur state, whose background or border image
        // would otherwise stay on the label.
        lblImage->setStyleSheet(QString());
    }
}

// Puts the button one pixel from the top and right edges. In a tile 80 px wide at scale 1 the side
// is 16, so x is 80 - 16 - 1 = 63. The position depends on both width and scale, hence the calls
// from resizeEvent and setScale.
void CImageShowWidget::placeDeleteButton()
{
    if (!btnClose)
        return;
    const int side = std::max(1, int(16 * scale));
    btnClose->setFixedSize(side, side);
    btnClose->move(width() - btnClose->width() - 1, 1);
    btnClose->raise();
}

// Creates the button on the first request and keeps it afterwards; switching deletable off stops
// enterEvent from showing it.
void CImageShowWidget::setDeletable(bool on)
{
    deletable = on;
    if (on && !btnClose) {
        btnClose = new QPushButton(this);
        btnClose->setObjectName(QStringLiteral("btnClose"));
        connect(btnClose, &QPushButton::clicked, this, &CImageShowWidget::signalDeleteBtnClicked);
        helpers::CGeneralUtils::setScaledStyle(btnClose, QLatin1String(kLookQss), 1.0);
        placeDeleteButton();
        // Hidden explicitly, since a child made before the tile is first shown would otherwise
        // appear together with it.
        btnClose->hide();
    }
}

void CImageShowWidget::setSelected(bool on)
{
    selected = on;
    update();
}

// Adjusts the font and the delete button. The picture is not decoded again, and the tile's own
// size is left to the caller.
void CImageShowWidget::setScale(double newScale)
{
    scale = newScale > 0 ? newScale : 1.0;
    restyle();
    placeDeleteButton();
}

void CImageShowWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDeleteButton();
}

} // namespace custom_controls
} // namespace kx_app

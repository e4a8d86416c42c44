/*
 * Builds a frameless picker of eight colours and four thicknesses that keeps one colour and one
 * width for the pen and another pair for the marker. m_isNitePen chooses the pair that clicks
 * write and getColor() and getSize() read. Clicks run through colourClicked() or sizeClicked(),
 * which store the value, redraw the marks and emit a signal that carries no value, so listeners
 * read it back through the getters. Showing the window or changing the screen replays the current
 * choice through the same two methods.
 */
#include "views/share/annotation/colorwidget.h"

#include <algorithm>

#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/colorbutton.h"
#include "views/share/sharepalette.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

namespace {

// Grid order of the swatches: row 0 black, white, blue, green; row 1 yellow, orange, red,
// purple.
const annotation::PaletteButton kGrid[8] = {annotation::Black,  annotation::White, annotation::Blue,
                                           annotation::Green,  annotation::Yellow, annotation::Orange,
                                           annotation::Red,    annotation::Purple};
// Runs parallel to kGrid: entry i names the button that takes its colours from kGrid[i], so both
// must keep the same order.
const char *const kSwatchNames[8] = {"color_black",  "color_white",  "color_blue", "color_green",
                                     "color_yellow", "color_orange", "color_red",  "color_purple"};

} // namespace

ColorWidget::ColorWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setObjectName(QStringLiteral("ColorWidget"));
    resize(178, 160);
    // Closing the picker deletes it, so a plain pointer held elsewhere must not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    m_penColor = annotation::penColor(annotation::Black);
    // The marker has its own colour for each button: the one at the black place is yellow, 255,
    // 252, 0.
    m_nitePenColor = annotation::markerColor(annotation::Black);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 16);
    outer->setSpacing(0);
    m_pBgFrame = new QFrame(this);
    m_pBgFrame->setObjectName(QStringLiteral("m_pBgFrame"));
    outer->addWidget(m_pBgFrame);
    auto *grid = new QGridLayout(m_pBgFrame);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(0);
    for (int i = 0; i < 8; ++i) {
        auto *b = new ColorButton(m_pBgFrame);
        b->setObjectName(QString::fromLatin1(kSwatchNames[i]));
        b->setFixedSize(38, 38);
        b->setText(QString());
        // Four swatches to a row: index 5, orange, lands in row 1, column 1. The same index is the
        // position in m_swatches and the argument of colourClicked().
        grid->addWidget(b, i / 4, i % 4);
        m_swatches.append(b);
    }
    m_labelSel = new QLabel(tr("Thickness"), m_pBgFrame);
    m_labelSel->setObjectName(QStringLiteral("label_sel"));
    m_labelSel->setFixedSize(60, 24);
    grid->addWidget(m_labelSel, 2, 0, 1, 4);
    auto *sizeRow = new QWidget(m_pBgFrame);
    sizeRow->setObjectName(QStringLiteral("widget"));
    auto *h = new QHBoxLayout(sizeRow);
    h->setObjectName(QStringLiteral("horizontalLayout_3"));
    h->setSpacing(20);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 4; ++i) {
        auto *s = new QPushButton(sizeRow);
        s->setObjectName(QStringLiteral("size_%1").arg(i));
        s->setFixedSize(20, 16);
        s->setCursor(Qt::PointingHandCursor);
        h->addWidget(s);
        // Thickness steps count from 1, so step s sits at m_sizes[s - 1].
        m_sizes.append(s);
    }
    h->addStretch();
    grid->addWidget(sizeRow, 3, 0, 1, 4);

    connect(m_swatches[0], &QPushButton::clicked, this, &ColorWidget::onClickedBlackColor);
    connect(m_swatches[1], &QPushButton::clicked, this, &ColorWidget::onClickedWhiteColor);
    connect(m_swatches[2], &QPushButton::clicked, this, &ColorWidget::onClickedBlueColor);
    connect(m_swatches[3], &QPushButton::clicked, this, &ColorWidget::onClickedGreenColor);
    connect(m_swatches[4], &QPushButton::clicked, this, &ColorWidget::onClickedYellowColor);
    connect(m_swatches[5], &QPushButton::clicked, this, &ColorWidget::onClickedOrangleColor);
    connect(m_swatches[6], &QPushButton::clicked, this, &ColorWidget::onClickedRedColor);
    connect(m_swatches[7], &QPushButton::clicked, this, &ColorWidget::onClickedPurpleColor);
    connect(m_sizes[0], &QPushButton::clicked, this, &ColorWidget::onButtonSize1Clicked);
    connect(m_sizes[1], &QPushButton::clicked, this, &ColorWidget::onButtonSize2Clicked);
    connect(m_sizes[2], &QPushButton::clicked, this, &ColorWidget::onButtonSize3Clicked);
    connect(m_sizes[3], &QPushButton::clicked, this, &ColorWidget::onButtonSize4Clicked);
}

QColor ColorWidget::getColor() const
{
    return m_isNitePen ? m_nitePenColor : m_penColor;
}

qint16 ColorWidget::getSize() const
{
    return m_isNitePen ? m_nitePenSize : m_penSize;
}

// Switches the active pair and recolours the swatches without emitting a signal. The ring and the
// thickness marks are not touched here; refreshSelection() sets them at the next show or screen
// change.
void ColorWidget::setNitePen(bool nitePen)
{
    m_isNitePen = nitePen;
    for (int i = 0; i < 8; ++i)
        m_swatches[i]->setColor(nitePen ? annotation::markerColor(kGrid[i]) : annotation::penColor(kGrid[i]));
}

void ColorWidget::resetDefaults()
{
    // 3 and 4 are the step 1 widths of pen and marker, so refreshSelection() finds a matching
    // button. The mode stays as it is and no signal goes out.
    m_penSize = 3;
    m_nitePenSize = 4;
    m_penColor = annotation::penColor(annotation::Black);
    m_nitePenColor = annotation::markerColor(annotation::Black);
}

void ColorWidget::colourClicked(int gridIndex)
{
    // Index 5 gives 255, 133, 23 for the pen but 170, 228, 100 for the marker.
    const QColor c = m_isNitePen ? annotation::markerColor(kGrid[gridIndex]) : annotation::penColor(kGrid[gridIndex]);
    if (m_isNitePen)
        m_nitePenColor = c;
    else
        m_penColor = c;
    for (int i = 0; i < 8; ++i)
        m_swatches[i]->setSelected(i == gridIndex);
    // Sent even when the colour did not change, and only after it is stored, so a listener that
    // calls getColor() gets the new one.
    emit changeColor();
}

void ColorWidget::sizeClicked(int step)
{
    // Step 2 is 6 wide for the pen and 8 for the marker.
    const qint16 width = static_cast<qint16>(m_isNitePen ? annotation::markerWidth(step) : annotation::penWidth(step));
    if (m_isNitePen)
        m_nitePenSize = width;
    else
        m_penSize = width;
    // Margins above and below turn each button into a bar of its thickness: at scale 1 a 16 pixel
    // high button shows bars of 2, 4, 8 and 16 pixels.
    static const double margins[4] = {7, 6, 4, 0};
    for (int i = 1; i <= 4; ++i) {
        const QString colour = (i == step ? sharepalette::sizeSelected() : sharepalette::sizeIdle()).name();
        QString sheet;
        // The single margin argument fills both places marked %3.
        if (i < 4)
            sheet = QStringLiteral("#size_%1{background-color: %2; border: none; margin-top: %3px; margin-bottom: %3px;}")
                        .arg(i)
                        .arg(colour)
                        .arg(QString::number(margins[i - 1] * m_scale, 'g'));
        else
            sheet = QStringLiteral("#size_4{background-color: %1; border: none;}").arg(colour);
        m_sizes[i - 1]->setStyleSheet(sheet);
    }
    emit changeSize();
}

// Finds the buttons that match the stored colour and width and replays their clicks. Listeners
// therefore get changeColor() and changeSize() without the user having clicked. A value that
// matches no button leaves the marks as they were and sends no signal.
void ColorWidget::refreshSelection()
{
    const QColor active = getColor();
    for (int i = 0; i < 8; ++i) {
        const QColor c = m_isNitePen ? annotation::markerColor(kGrid[i]) : annotation::penColor(kGrid[i]);
        if (c == active) {
            colourClicked(i);
            break;
        }
    }
    const int size = getSize();
    for (int step = 1; step <= 4; ++step) {
        // A pen width of 6 matches step 2. The comparison must use the active tool's table, since
        // 12 is pen step 4 but marker step 3.
        if ((m_isNitePen ? annotation::markerWidth(step) : annotation::penWidth(step)) == size) {
            sizeClicked(step);
            break;
        }
    }
}

void ColorWidget::showEvent(QShowEvent *event)
{
    refreshSelection();
    CBaseScaleWgt::showEvent(event);
    fitMaskToFrame();
}

void ColorWidget::resizeEvent(QResizeEvent *event)
{
    CBaseScaleWgt::resizeEvent(event);
    fitMaskToFrame();
}

void ColorWidget::fitMaskToFrame()
{
    // The bottom margin is the gap between the picker and the button it opens
    // from: the window ends with its frame, so the gap shows what lies below
    // instead of a strip of window background.
    if (QLayout *outer = layout())
        outer->activate();
    // The activate() call above applies any pending layout first, so the mask is cut from the
    // frame's current geometry. A 178 by 160 window with the unscaled margin of 16 keeps 178 by
    // 144.
    setMask(QRegion(m_pBgFrame->geometry()));
}

void ColorWidget::onScreenChanged()
{
    qInfo() << "ColorWidget onScreenChanged";
    setScaledStyle(QStringLiteral(":/resources/qss/share/colorwidget.qss"));
    // The same design size as in the constructor's resize(); the two must agree.
    m_scaleHelper.init(178, 160, this);
    m_scaleHelper.rescale(m_scale, this);
    // "Thickness" keeps its 60 design pixels unless its text needs more.
    m_labelSel->ensurePolished();
    // Polishing first gives the label its style sheet font, which the measurement depends on. At
    // scale 1.5 the label is at least 90 pixels wide, or the text width plus 2 if that is more.
    m_labelSel->setFixedWidth(
        std::max(int(60 * m_scale), m_labelSel->fontMetrics().horizontalAdvance(m_labelSel->text()) + 2));
    // The thickness sheets hold margins computed from m_scale, so they have to be rebuilt for the
    // new scale.
    refreshSelection();
}

// The numbers in these handlers are grid positions, not PaletteButton values: blue is 2 here but 1
// in the enum.
void ColorWidget::onClickedBlackColor() { colourClicked(0); }
void ColorWidget::onClickedWhiteColor() { colourClicked(1); }
void ColorWidget::onClickedBlueColor() { colourClicked(2); }
void ColorWidget::onClickedGreenColor() { colourClicked(3); }
void ColorWidget::onClickedYellowColor() { colourClicked(4); }
void ColorWidget::onClickedOrangleColor() { colourClicked(5); }
void ColorWidget::onClickedRedColor() { colourClicked(6); }
void ColorWidget::onClickedPurpleColor() { colourClicked(7); }
void ColorWidget::onButtonSize1Clicked() { sizeClicked(1); }
void ColorWidget::onButtonSize2Clicked() { sizeClicked(2); }
void ColorWidget::onButtonSize3Clicked() { sizeClicked(3); }
void ColorWidget::onButtonSize4Clicked() { sizeClicked(4); }

} // namespace views
} // namespace kx_app

/*
 * Builds a whiteboard's tool bar, pickers and top bar as small Qt widgets that turn user input
 * into signals and hold only the current choice. The tool bar drives everything from one name
 * table: a click handler looks at the button's name, marks the active tool and emits the matching
 * signal. Choosing a sender or receiver set shows the right buttons, then makes the pen active.
 * The pickers store a value first and signal afterwards, so a listener reads the new value back
 * through the getters.
 */
#include "views/whiteboard/window/whiteboardstandins.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kx_app::views {

namespace {
// Each string is at once the button's label, its object name and the key compared in the click
// handler, so a rename must be made in all those places. Array order is the left-to-right order on
// the bar.
const char *const kTools[] = {"pen", "nitePen", "ploygon", "eraser", "revoke", "bg", "clear", "save", "exit"};
const char kBarSheet[] = "QWidget{background-color:#2b2d31;} QPushButton{color:#ffffff;border:none;padding:4px 8px;}"
                         "QPushButton:checked{background-color:#4a6cf7;border-radius:4px;}";
} // namespace

WbToolBarStandIn::WbToolBarStandIn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WbToolBarStandIn"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kBarSheet));
    setMouseTracking(true);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 8, 4);
    h->setSpacing(4);
    for (const char *name : kTools) {
        auto *b = new QPushButton(tr(name), this);
        b->setObjectName(QString::fromLatin1(name));
        // Only tools that stay active are checkable; the rest are one-shot actions and leave
        // m_active alone.
        b->setCheckable(QByteArray(name) == "pen" || QByteArray(name) == "nitePen"
                        || QByteArray(name) == "ploygon" || QByteArray(name) == "eraser");
        h->addWidget(b);
        const QString n = QString::fromLatin1(name);
        connect(b, &QPushButton::clicked, this, [this, n] {
            // Must be read before select() overwrites m_active. With the pen active, a first click
            // on nitePen emits nitePenClicked and a second emits selectNitePenClicked.
            const bool again = m_active == n;
            if (n == QLatin1String("pen")) { select(n); again ? emit selectPenClicked() : emit penClicked(); }
            else if (n == QLatin1String("nitePen")) { select(n); again ? emit selectNitePenClicked() : emit nitePenClicked(); }
            else if (n == QLatin1String("ploygon")) { select(n); again ? emit selectPloygonClicked() : emit ploygonClicked(); }
            else if (n == QLatin1String("eraser")) { select(n); emit eraserClicked(); }
            else if (n == QLatin1String("revoke")) emit revokeClicked();
            else if (n == QLatin1String("bg")) emit bgClicked();
            else if (n == QLatin1String("clear")) emit clearClicked();
            else if (n == QLatin1String("save")) emit sigSaveClicked();
            else if (n == QLatin1String("exit")) emit exitClicked();
        });
    }
    adjustSize();
}

QPushButton *WbToolBarStandIn::toolButton(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void WbToolBarStandIn::select(const QString &name)
{
    m_active = name;
    // Clicking a checked button unchecks it before clicked arrives, so this also checks it again.
    // setChecked() does not emit clicked, so the handler is not re-entered.
    for (const char *tool : kTools)
        if (QPushButton *b = toolButton(QString::fromLatin1(tool)); b && b->isCheckable())
            b->setChecked(name == QLatin1String(tool));
}

// For example, a sender on the native board sees ploygon and clear but not nitePen, eraser or bg;
// pen, revoke, save and exit are untouched.
void WbToolBarStandIn::applyToolSet(bool sender, bool nativeBoard)
{
    m_bSender = sender;
    toolButton(QStringLiteral("ploygon"))->setVisible(nativeBoard);
    toolButton(QStringLiteral("nitePen"))->setVisible(!nativeBoard);
    toolButton(QStringLiteral("eraser"))->setVisible(!nativeBoard);
    toolButton(QStringLiteral("bg"))->setVisible(!nativeBoard && sender);
    toolButton(QStringLiteral("clear"))->setVisible(sender);
    // Hidden buttons take no room in the layout, so the bar is resized only after visibility is
    // settled.
    adjustSize();
    select(QStringLiteral("pen"));
    // Emitted by hand because select() raises no click; listeners get penClicked even if the pen
    // was already active.
    emit penClicked();
}

void WbToolBarStandIn::setSendWhiteBoardType(bool nativeBoard) { applyToolSet(true, nativeBoard); }
void WbToolBarStandIn::setReceiveWhiteBoardType(bool nativeBoard) { applyToolSet(false, nativeBoard); }
int WbToolBarStandIn::getPenBtnX() const { return toolButton(QStringLiteral("pen"))->x(); }
int WbToolBarStandIn::getNitePenBtnX() const { return toolButton(QStringLiteral("nitePen"))->x(); }
int WbToolBarStandIn::getPloygonBtnX() const { return toolButton(QStringLiteral("ploygon"))->x(); }
int WbToolBarStandIn::getBgBtnX() const { return toolButton(QStringLiteral("bg"))->x(); }

void WbToolBarStandIn::mouseMoveEvent(QMouseEvent *event)
{
    emit sigMouseMove();
    QWidget::mouseMoveEvent(event);
}

WbPenPickerStandIn::WbPenPickerStandIn(QWidget *parent) : QWidget(parent)
{
    resize(200, 120);
    resetDefaults();
}

// Leaves the pen or marker mode as it is and emits no signal.
void WbPenPickerStandIn::resetDefaults()
{
    m_penColor = QColor(0, 0, 0);
    m_markerColor = QColor(255, 252, 0);
    m_penSize = 3;
    m_markerSize = 4;
}

void WbPenPickerStandIn::pickColor(const QColor &c)
{
    (m_bNitePen ? m_markerColor : m_penColor) = c;
    emit changeColor();
}

// Writes to the tool getSize() reads: in marker mode, 6 changes the marker size and the pen keeps
// its own.
void WbPenPickerStandIn::pickSize(int size)
{
    (m_bNitePen ? m_markerSize : m_penSize) = size;
    emit changeSize();
}

WbBackgroundPickerStandIn::WbBackgroundPickerStandIn(QWidget *parent) : QWidget(parent)
{
    resize(160, 48);
}

WbShapePickerStandIn::WbShapePickerStandIn(QWidget *parent) : QWidget(parent)
{
    resize(100, 48);
}

void WbShapePickerStandIn::pick(int type)
{
    m_type = type;
    emit signal_selected();
}

WbTopBarStandIn::WbTopBarStandIn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WbTopBarStandIn"));
    // Qt::Tool makes this a separate window even when it has a parent.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kBarSheet));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 8, 4);
    auto *tools = new QPushButton(tr("Tools"), this);
    tools->setObjectName(QStringLiteral("tools"));
    auto *stop = new QPushButton(tr("Stop"), this);
    stop->setObjectName(QStringLiteral("stop"));
    h->addWidget(tools);
    h->addWidget(stop);
    connect(tools, &QPushButton::clicked, this, &WbTopBarStandIn::sigOpenWhiteBoardTool);
    connect(stop, &QPushButton::clicked, this, &WbTopBarStandIn::sigClose);
    resize(240, 40);
}

void WbTopBarStandIn::updateScale(double scale)
{
    // Scales from the fixed base size, so repeated calls do not compound; fractions are cut, so
    // 1.33 asks for 319 by 53.
    resize(int(240 * scale), int(40 * scale));
}

} // namespace kx_app::views

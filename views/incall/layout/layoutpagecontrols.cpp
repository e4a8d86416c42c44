/*
 * Builds and drives three small windows: two that each hold a page button and one that holds the
 * page label. The constructor creates them hidden, sizes them from the Setup and passes the button
 * clicks on as this object's own signals. After that the caller sets the text, places, shows and
 * raises them in separate calls. Placing reads the current window sizes, so a rescale needs a new
 * placement afterwards. The windows are held through QPointer because an owner may delete them
 * first.
 */
#include "views/incall/layout/layoutpagecontrols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kx_app::views {

namespace {
constexpr int kButtonSide = 40;
constexpr int kNumberWidth = 80;
constexpr int kNumberHeight = 30;
constexpr int kButtonInset = 20;
constexpr int kNumberAboveToolbar = 5;
} // namespace

CLayoutPageControls::CLayoutPageControls(const Setup &setup, QObject *parent) : QObject(parent), m_setup(setup)
{
    // makeHolder hands the button back through a reference to a plain pointer, which a QPointer
    // member cannot bind to, so locals take the result first.
    QPushButton *previous = nullptr;
    QPushButton *next = nullptr;
    m_previousHolder = makeHolder(setup.previousName, "m_pBtnPreviousPage", previous);
    m_nextHolder = makeHolder(setup.nextName, "m_pBtnNextPage", next);
    m_previousButton = previous;
    m_nextButton = next;

    m_numberWindow = new QWidget(setup.numberOwner, setup.numberFlags);
    if (!setup.numberName.isEmpty())
        m_numberWindow->setObjectName(setup.numberName);
    m_numberWindow->setAttribute(Qt::WA_TranslucentBackground);
    m_numberLabel = new QLabel(m_numberWindow);
    m_numberLabel->setObjectName(QStringLiteral("m_pLblPageInfoDisplay"));
    m_numberLabel->setAlignment(Qt::AlignCenter);
    m_numberLabel->setStyleSheet(setup.styleSheet);
    if (setup.fillByLayout) {
        auto *l = new QHBoxLayout(m_numberWindow);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_numberLabel);
    }
    m_numberWindow->hide();

    // The product is cut to whole pixels: 40 at scale 1.33 gives 53.
    const int side = int(kButtonSide * setup.scale);
    for (QWidget *w : {m_previousHolder.data(), m_nextHolder.data(), static_cast<QWidget *>(previous),
                       static_cast<QWidget *>(next)})
        w->setFixedSize(side, side);
    m_numberWindow->setFixedSize(int(kNumberWidth * setup.scale), int(kNumberHeight * setup.scale));
    // Without a layout nothing stretches the label, so it copies the window's size, which must be
    // fixed before this point.
    if (!setup.fillByLayout)
        m_numberLabel->setGeometry(0, 0, m_numberWindow->width(), m_numberWindow->height());

    connect(previous, &QPushButton::clicked, this, &CLayoutPageControls::previousClicked);
    connect(next, &QPushButton::clicked, this, &CLayoutPageControls::nextClicked);
}

// The windows stay with their owners (see the class comment).
CLayoutPageControls::~CLayoutPageControls() = default;

// Returns the hidden window and, through `button`, the button inside it. The window owns the
// button, so deleting the holder deletes both.
QWidget *CLayoutPageControls::makeHolder(const QString &name, const char *buttonName, QPushButton *&button) const
{
    auto *holder = new QWidget(m_setup.buttonsOwner, m_setup.buttonsFlags);
    if (!name.isEmpty())
        holder->setObjectName(name);
    holder->setAttribute(Qt::WA_TranslucentBackground);
    button = new QPushButton(holder);
    // The style sheet finds the button by this name, so a change here must be matched there.
    button->setObjectName(QLatin1String(buttonName));
    button->setCursor(Qt::PointingHandCursor);
    if (m_setup.buttonsWithoutFocus)
        button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(m_setup.styleSheet);
    if (m_setup.fillByLayout) {
        auto *l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(button);
    }
    holder->hide();
    return holder;
}

// Changes sizes and styles but no positions; the windows stay where they are until the next
// place().
void CLayoutPageControls::rescale(double scale, const QString &styleSheet)
{
    // Owners torn down before this object take the windows with them.
    if (!m_numberWindow || !m_previousHolder || !m_nextHolder)
        return;
    const int side = int(kButtonSide * scale);
    for (QWidget *w : {m_previousHolder.data(), m_nextHolder.data(), static_cast<QWidget *>(m_previousButton.data()),
                       static_cast<QWidget *>(m_nextButton.data())})
        w->setFixedSize(side, side);
    m_numberWindow->setFixedSize(int(kNumberWidth * scale), int(kNumberHeight * scale));
    if (!m_setup.fillByLayout)
        m_numberLabel->setGeometry(0, 0, m_numberWindow->width(), m_numberWindow->height());
    m_previousButton->setStyleSheet(styleSheet);
    m_nextButton->setStyleSheet(styleSheet);
    m_numberLabel->setStyleSheet(styleSheet);
}

void CLayoutPageControls::setPageText(const kx::engine::KXPageInfo &page)
{
    // Page 3 of 12 gives "3/12". Both arguments are numbers, so the first cannot bring in a new %
    // marker for the second to replace.
    m_numberLabel->setText(QStringLiteral("%1/%2").arg(page.current_page).arg(page.pages_number));
}

void CLayoutPageControls::place(int left, int width, int buttonsY, int toolbarTop)
{
    // The inset and the gap above the toolbar are not scaled. With left 100, width 1000 and 40
    // pixel buttons, the buttons start at 120 and 1080. An 80 x 30 number window starts at 560,
    // and with toolbarTop 700 its top is at 665.
    m_previousHolder->move(left + kButtonInset, buttonsY);
    m_nextHolder->move(left + width - m_nextHolder->width() - kButtonInset, buttonsY);
    m_numberWindow->move(left + (width - m_numberWindow->width()) / 2,
                         toolbarTop - m_numberWindow->height() - kNumberAboveToolbar);
}

void CLayoutPageControls::show(const kx::engine::KXPageInfo &page, bool buttons)
{
    // On page 1 of 3 just "next" shows, on page 3 of 3 just "previous"; a single page or a count
    // of 0 with current page 0 shows neither.
    m_previousHolder->setVisible(buttons && page.current_page > 1);
    m_nextHolder->setVisible(buttons && page.current_page < page.pages_number);
    m_numberWindow->show();
}

void CLayoutPageControls::raise()
{
    // The window raised last ends on top, so the order of the calls is the stacking order.
    if (m_setup.numberRaisedLast) {
        m_previousHolder->raise();
        m_nextHolder->raise();
        m_numberWindow->raise();
    } else {
        m_numberWindow->raise();
        m_previousHolder->raise();
        m_nextHolder->raise();
    }
}

void CLayoutPageControls::hideAll()
{
    hideButtons();
    m_numberWindow->hide();
}

void CLayoutPageControls::hideButtons()
{
    m_previousHolder->hide();
    m_nextHolder->hide();
}

bool CLayoutPageControls::anyVisible() const
{
    return m_numberWindow->isVisible() || m_previousHolder->isVisible() || m_nextHolder->isVisible();
}

bool CLayoutPageControls::numberVisible() const { return m_numberWindow->isVisible(); }

// Both holders are fixed to the same side, so one height serves for the pair.
int CLayoutPageControls::buttonHeight() const { return m_previousHolder->height(); }

void CLayoutPageControls::setButtonsOwner(QWidget *owner, Qt::WindowFlags flags)
{
    // Qt hides a widget when setParent changes its owner, so the caller has to show the buttons
    // again.
    for (QWidget *w : {m_previousHolder.data(), m_nextHolder.data()})
        w->setParent(owner, flags);
}

QWidget *CLayoutPageControls::previousHolder() const { return m_previousHolder; }

QWidget *CLayoutPageControls::nextHolder() const { return m_nextHolder; }

QPushButton *CLayoutPageControls::previousButton() const { return m_previousButton; }

QPushButton *CLayoutPageControls::nextButton() const { return m_nextButton; }

QWidget *CLayoutPageControls::numberWindow() const { return m_numberWindow; }

QLabel *CLayoutPageControls::numberLabel() const { return m_numberLabel; }

void CLayoutPageControls::deleteWindows()
{
    // Deleting a holder takes its button along and clears the QPointers. Apart from rescale(),
    // which checks for this, the methods that use the windows must not be called afterwards.
    delete m_previousHolder.data();
    delete m_nextHolder.data();
    delete m_numberWindow.data();
}

} // namespace kx_app::views

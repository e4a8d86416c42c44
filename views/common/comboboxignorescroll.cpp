/*
 * Runs a combo box on a QListWidget whose rows carry a check mark widget. An index change, from
 * code or from the user, passes through slot_setCurrentRow, which moves the list's current row and
 * lets refreshMarks show the mark there alone. The list is created by initListView or the first
 * addItem, and setScale styles only a list that already exists.
 */
#include "views/common/comboboxignorescroll.h"

#include "helpers/generalutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QWheelEvent>

namespace {
const char kCheckStyle[] = ":/resources/qss/combobox-check-mark.qss";
const char kComboStyle[] = ":/resources/qss/combobox-ignorewheel.qss";
} // namespace

CComboBoxIgnoreScrollItemWidget::CComboBoxIgnoreScrollItemWidget(QWidget *parent)
    : QWidget(parent)
{
    // The row lies over its list item; letting the mouse through keeps clicks reaching the list,
    // which does the selecting.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(0);
    layout->addStretch();
    m_pLblCheck = new QLabel(this);
    m_pLblCheck->setObjectName(QStringLiteral("m_pLblCheck"));
    m_pLblCheck->setFixedSize(16, 16);
    kx_app::helpers::CGeneralUtils::setScaledStyle(m_pLblCheck, QString::fromLatin1(kCheckStyle), 1.0);
    m_pLblCheck->hide();
    layout->addWidget(m_pLblCheck);
}

void CComboBoxIgnoreScrollItemWidget::setMarkSize(int side)
{
    m_pLblCheck->setFixedSize(side, side);
    // The side is already in scaled pixels, so the sheet is applied at 1.0.
    kx_app::helpers::CGeneralUtils::setScaledStyle(m_pLblCheck, QString::fromLatin1(kCheckStyle), 1.0);
}

void CComboBoxIgnoreScrollItemWidget::setChecked(bool on)
{
    checked = on;
    m_pLblCheck->setVisible(on);
}

CComboBoxIgnoreScroll::CComboBoxIgnoreScroll(QWidget *parent)
    : QComboBox(parent)
{
    // StrongFocus leaves out focus by wheel, which QComboBox allows by default; with it a wheel
    // turn would take the focus and then change the value.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CComboBoxIgnoreScroll::slot_setCurrentRow);
}

void CComboBoxIgnoreScroll::initListView()
{
    if (m_pListWidget)
        return;
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("CComboBoxIgnoreScrollList"));
    // The model has to be set before the view: setView gives the combo box's model to the view,
    // and a QListWidget accepts only its own.
    setModel(m_pListWidget->model());
    setView(m_pListWidget);
}

int CComboBoxIgnoreScroll::markSide() const
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    return std::max(1, int(16 * s));
}

void CComboBoxIgnoreScroll::addItem(const QString &text, const QVariant &userData)
{
    if (!m_pListWidget)
        initListView();
    auto *row = new CComboBoxIgnoreScrollItemWidget;
    row->setMarkSize(markSide());
    row->setChecked(false);
    auto *item = new QListWidgetItem(text);
    // UserRole is where currentData looks by default.
    item->setData(Qt::UserRole, userData);
    m_pListWidget->addItem(item);
    // Only an item that is already in the list can be given a widget.
    m_pListWidget->setItemWidget(item, row);
}

void CComboBoxIgnoreScroll::clearItems()
{
    clear();
    if (m_pListWidget)
        m_pListWidget->clear();
}

CComboBoxIgnoreScrollItemWidget *CComboBoxIgnoreScroll::rowWidget(int row) const
{
    if (!m_pListWidget || row < 0 || row >= m_pListWidget->count())
        return nullptr;
    return qobject_cast<CComboBoxIgnoreScrollItemWidget *>(
        m_pListWidget->itemWidget(m_pListWidget->item(row)));
}

void CComboBoxIgnoreScroll::setCurrentRow(int row)
{
    setCurrentIndex(row);
    // setCurrentIndex emits nothing when the index stays the same, so the list and marks are
    // brought in line here too; -1 leaves no row marked.
    if (m_pListWidget)
        m_pListWidget->setCurrentRow(row);
    refreshMarks();
}

void CComboBoxIgnoreScroll::slot_setCurrentRow(int row)
{
    if (m_pListWidget)
        m_pListWidget->setCurrentRow(row);
    refreshMarks();
}

void CComboBoxIgnoreScroll::refreshMarks()
{
    if (!m_pListWidget)
        return;
    const int current = m_pListWidget->currentRow();
    const int side = markSide();
    for (int i = 0; i < m_pListWidget->count(); ++i) {
        CComboBoxIgnoreScrollItemWidget *row = rowWidget(i);
        // Adding the first item makes the combo box select row 0 before addItem has given that row
        // its widget.
        if (!row)
            continue;
        row->setMarkSize(side);
        row->setChecked(i == current);
    }
}

void CComboBoxIgnoreScroll::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QString::fromLatin1(kComboStyle), m_scale);
    // The popup is a window of its own: under a parent that has a style sheet it
    // would not pick up the item rules from the combo box, so it gets them itself.
    if (m_pListWidget)
        m_pListWidget->setStyleSheet(styleSheet());
    refreshMarks();
}

void CComboBoxIgnoreScroll::wheelEvent(QWheelEvent *event)
{
    if (hasFocus()) {
        QComboBox::wheelEvent(event);
        return;
    }
    // Unfocused: the page behind scrolls instead of the value changing.
    event->ignore();
}

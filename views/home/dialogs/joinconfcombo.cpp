/*
 * An editable combo box whose popup is a QListWidget, so that each history row can carry its own
 * delete button. addConfItem creates the list on first need and ties each button to
 * removeConfItem, which drops the row and then prunes the stored history. setScale remembers the
 * scale, so rows added later match those it resizes.
 */
#include "views/home/dialogs/joinconfcombo.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "helpers/generalutils.h"
#include "helpers/userconfigutils.h"
#include "views/home/dialogs/joinconflistitemwidget.h"
#include "views/home/homelogic.h"

using kx_app::helpers::CGeneralUtils;
using kx_app::helpers::CUserConfigUtils;

CJoinConfCombo::CJoinConfCombo(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("m_pCmbBoxConfNumber"));
    setEditable(true);
    // Enter must not turn typed text into a list item; rows come from addConfItem.
    setInsertPolicy(QComboBox::NoInsert);
    // The popup is the history list; a completer would hand Enter to the
    // field a second time.
    setCompleter(nullptr);
}

void CJoinConfCombo::initListView()
{
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));
    // The list widget's own model has to become the combo's model before setView. setView gives
    // the view the combo's current model, and a QListWidget does not accept a foreign one.
    setModel(m_pListWidget->model());
    setView(m_pListWidget);
}

void CJoinConfCombo::addConfItem(const QString &number)
{
    if (!m_pListWidget)
        initListView();
    // m_dScale is 0 until setScale is called, and a row added before then is built at scale 1.
    const double s = m_dScale > 0 ? m_dScale : 1.0;
    auto *row = new CJoinConfListItemWidget(this);
    auto *layout = new QHBoxLayout(row);
    // The stretch takes the free width, which pushes the delete button to the right edge.
    layout->addStretch();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, static_cast<int>(5 * s), 0);
    row->m_pBtnDelete = new QPushButton(row);
    row->m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    row->m_pBtnDelete->setFixedSize(static_cast<int>(16 * s), static_cast<int>(16 * s));
    row->m_pBtnDelete->setStyleSheet(CJoinConfListItemWidget::deleteButtonStyle());
    row->m_pBtnDelete->setCursor(Qt::PointingHandCursor);
    row->m_pBtnDelete->hide();
    layout->addWidget(row->m_pBtnDelete);
    connect(row->m_pBtnDelete, &QPushButton::clicked, row, &CJoinConfListItemWidget::signal_remove);

    // Constructing the item with the list as its parent also appends it, so it has a row by the
    // time the widget is attached.
    auto *item = new QListWidgetItem(number, m_pListWidget);
    m_pListWidget->setItemWidget(item, row);
    // The row removes its own item, whatever row is current in the popup.
    connect(row, &CJoinConfListItemWidget::signal_remove, this,
            [this, item, number] { removeConfItem(item, number); });
}

void CJoinConfCombo::removeConfItem(QListWidgetItem *item, const QString &number)
{
    // row() returns -1 for an item the list does not hold; nothing is then removed and the stored
    // history stays as it is.
    const int row = m_pListWidget->row(item);
    qInfo() << "remove history row" << row;
    if (row < 0)
        return;
    // Taken before the removal, because deleting the current row makes the combo box choose
    // another one and overwrite the edit text.
    const QString keep = currentText();
    hidePopup();
    // takeItem() gives up the list's ownership, so the item has to be deleted here.
    delete m_pListWidget->takeItem(row);
    // Removing a row must not change what the user typed or chose.
    if (lineEdit() && lineEdit()->text() != keep)
        lineEdit()->setText(keep);
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    const QStringList history = config->getConfIds();
    const QStringList pruned = kx_app::views::homelogic::withoutConfId(history, number);
    if (pruned != history)
        config->setConfIds(pruned);
}

void CJoinConfCombo::setPlaceholderText(const QString &text)
{
    if (lineEdit())
        lineEdit()->setPlaceholderText(text);
}

void CJoinConfCombo::setScale(double scale)
{
    // The raw value is kept for addConfItem, while this method works with 1.0 in place of zero or
    // a negative scale.
    m_dScale = scale;
    const double s = scale > 0 ? scale : 1.0;
    setStyleSheet(QString());
    CGeneralUtils::setScaledStyle(this, QStringLiteral(":/resources/qss/home/join-conf-combo.qss"), s);
    if (!m_pListWidget)
        return;
    for (int i = 0; i < m_pListWidget->count(); ++i) {
        auto *row = qobject_cast<CJoinConfListItemWidget *>(m_pListWidget->itemWidget(m_pListWidget->item(i)));
        if (!row || !row->m_pBtnDelete)
            continue;
        // Sizes start from the design values 16 and 5, not from the current ones, so repeated
        // calls do not add up rounding. At scale 1.5 the button is 24 and the margin 7.
        row->m_pBtnDelete->setFixedSize(static_cast<int>(16 * s), static_cast<int>(16 * s));
        row->m_pBtnDelete->setStyleSheet(CJoinConfListItemWidget::deleteButtonStyle());
        row->layout()->setContentsMargins(0, 0, static_cast<int>(5 * s), 0);
    }
}

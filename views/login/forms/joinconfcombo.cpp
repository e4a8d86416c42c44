/*
 * Backs an editable combo box with a QListWidget, so that its rows can be widgets of their own.
 * addConfItem creates the list on first use and connects the row's delete signal to
 * removeConfItem, which finds the item by the number kept under Qt::UserRole. The scale is
 * remembered, so rows added later match the earlier ones.
 */
#include "views/login/forms/joinconfcombo.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "helpers/generalutils.h"
#include "views/login/forms/joinconflistitemwidget.h"

CJoinConfCombo::CJoinConfCombo(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CJoinConfCombo"));
    setEditable(true);
    // Confirming typed text with Return does not add a row; rows come from addConfItem.
    setInsertPolicy(QComboBox::NoInsert);
}

void CJoinConfCombo::initListView()
{
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));
    // QComboBox expects the list's own model to be set before the list becomes its view.
    setModel(m_pListWidget->model());
    setView(m_pListWidget);
}

void CJoinConfCombo::addConfItem(const QString &number)
{
    if (!m_pListWidget)
        initListView();
    auto *item = new QListWidgetItem(m_pListWidget);
    item->setData(Qt::DisplayRole, number);
    item->setData(Qt::UserRole, number);
    // The row widget draws the number; the item's own text stays for the edit.
    item->setForeground(Qt::transparent);
    auto *row = new CJoinConfListItemWidget(number, m_pListWidget);
    row->setScale(m_scale);
    m_pListWidget->setItemWidget(item, row);
    connect(row, &CJoinConfListItemWidget::sigDelete, this, &CJoinConfCombo::removeConfItem);
}

void CJoinConfCombo::removeConfItem(const QString &number)
{
    // Removing the current row makes the combo box change its edit text, so the text is saved here
    // and put back at the end.
    const QString typed = currentText();
    for (int i = 0; i < m_pListWidget->count(); ++i) {
        if (m_pListWidget->item(i)->data(Qt::UserRole).toString() == number) {
            // takeItem hands ownership to the caller, hence the delete. The loop stops at the
            // first match, so a duplicate number stays listed.
            delete m_pListWidget->takeItem(i);
            break;
        }
    }
    setEditText(typed);
}

void CJoinConfCombo::setPlaceholderText(const QString &text)
{
    if (lineEdit())
        lineEdit()->setPlaceholderText(text);
}

void CJoinConfCombo::setScale(double scale)
{
    // Zero or a negative scale falls back to 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    setStyleSheet(QString());
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QStringLiteral(":/resources/qss/login/join-conf-combo.qss"),
                                                   m_scale);
    if (!m_pListWidget)
        return;
    for (int i = 0; i < m_pListWidget->count(); ++i)
        if (auto *row = qobject_cast<CJoinConfListItemWidget *>(m_pListWidget->itemWidget(m_pListWidget->item(i))))
            row->setScale(m_scale);
}

/*
 * Shows three swatches, black, white and an upload picture, of which one is marked at a time. Each
 * click slot moves the mark through selectOnly and then emits its own signal. The chosen
 * background is not stored here as a value: the mark on the buttons is the only state, and
 * listeners learn of a choice from which signal arrives.
 */
#include "views/share/annotation/whiteboardselectbgwidget.h"

#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/colorbutton.h"
#include "views/share/annotation/pickerform.h"

#include <QDebug>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

WhiteBoardSelectBgWidget::WhiteBoardSelectBgWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    QHBoxLayout *row = PickerForm::build(this, QStringLiteral("WhiteBoardSelectBgWidget"), true);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_blackBg = PickerForm::swatch(row, QStringLiteral("m_blackBg"), annotation::swatchBlack());
    m_whiteBg = PickerForm::swatch(row, QStringLiteral("m_whiteBg"), annotation::swatchWhite());
    m_selectImg = PickerForm::swatch(row, QStringLiteral("m_selectImg"), annotation::swatchClear());
    m_selectImg->setUploadImage();
    // White is the starting choice. It is marked directly, so no signal goes out for it.
    m_whiteBg->setSelected(true);
    connect(m_blackBg, &QPushButton::clicked, this, &WhiteBoardSelectBgWidget::slotClickedBlackBtn);
    connect(m_whiteBg, &QPushButton::clicked, this, &WhiteBoardSelectBgWidget::slotClickedWhiteBtn);
    connect(m_selectImg, &QPushButton::clicked, this, &WhiteBoardSelectBgWidget::slotClickedSelectBtn);
}

// Walks all three buttons, so the earlier mark is cleared without having to be remembered.
void WhiteBoardSelectBgWidget::selectOnly(ColorButton *button)
{
    for (ColorButton *b : {m_blackBg, m_whiteBg, m_selectImg})
        b->setSelected(b == button);
}

void WhiteBoardSelectBgWidget::slotClickedBlackBtn()
{
    // The mark moves before the signal, so a slot that looks at the buttons sees the new choice.
    selectOnly(m_blackBg);
    emit sigClickedBlackBtn();
}

void WhiteBoardSelectBgWidget::slotClickedWhiteBtn()
{
    selectOnly(m_whiteBg);
    emit sigClickedWhiteBtn();
}

void WhiteBoardSelectBgWidget::slotClickedSelectBtn()
{
    selectOnly(m_selectImg);
    emit sigClickedSelectBtn();
}

void WhiteBoardSelectBgWidget::onScreenChanged()
{
    qInfo() << "WhiteBoardSelectBgWidget onScreenChanged";
    setScaledStyle(QStringLiteral(":/resources/qss/share/selectbgcolorwidget.qss"));
}

} // namespace views
} // namespace kx_app

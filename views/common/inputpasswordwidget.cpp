/*
 * Asks for a password and hands it to the owner through a signal. Typing drives slot_textChanged,
 * which enables the join button; pressing that button emits the text and then empties the field,
 * which disables the button again. The helper that onScreenChanged rescales with is initialised at
 * the first show.
 */
#include "views/common/inputpasswordwidget.h"

#include "custom_controls/clearline.h"
#include "views/common/promptform.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

namespace kx_app {
namespace views {

CInputPasswordWidget::CInputPasswordWidget(QWidget *parent) : CBaseScaleDlg(parent)
{
    PromptForm form = buildPromptForm(this, QStringLiteral("CInputPasswordWidget"), 40);
    m_pTopView = form.topView;
    m_pEditPassword = form.edit;
    m_pBtnClose = form.cancel;
    m_pBtnSure = form.sure;
    m_pEditPassword->setObjectName(QStringLiteral("m_pInputPasswordEdit"));
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    m_pEditPassword->setInputMask(QString());
    form.title->setText(tr("Meeting password"));
    m_pEditPassword->setPlaceholderText(tr("Input meeting password"));
    m_pBtnClose->setText(tr("Cancel"));
    m_pBtnSure->setText(tr("Join"));

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setModal(true);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CInputPasswordWidget::slotOnCancelButtonClicked);
    connect(m_pBtnSure, &QPushButton::clicked, this, &CInputPasswordWidget::slotOnSureBtnClicked);
    connect(m_pEditPassword, &QLineEdit::textChanged, this, &CInputPasswordWidget::slot_textChanged);
    // Nothing has been typed yet, so the slot is called by hand to start with the button disabled.
    slot_textChanged(QString());
}

CInputPasswordWidget::~CInputPasswordWidget() = default;

QLineEdit *CInputPasswordWidget::passwordEdit() const
{
    return m_pEditPassword;
}

void CInputPasswordWidget::slot_textChanged(QString str)
{
    Q_UNUSED(str);
    m_pBtnSure->setEnabled(!m_pEditPassword->text().isEmpty());
}

void CInputPasswordWidget::slotOnSureBtnClicked()
{
    // The password itself is never logged.
    const QString password = m_pEditPassword->text();
    // The button is disabled for an empty field, but this slot is public and can be called without
    // it.
    if (password.isEmpty())
        return;
    emit sigClickedSureBtn(password);
    m_pEditPassword->clear();
}

void CInputPasswordWidget::slotOnCancelButtonClicked()
{
    m_pEditPassword->clear();
    emit sigClickedCloseBtn();
}

void CInputPasswordWidget::showEvent(QShowEvent *event)
{
    // Done once only: a later show would pass on a size that rescale may already have changed.
    if (!m_bRecorded) {
        m_bRecorded = true;
        m_scaleHelper.init(width(), height(), this);
    }
    CBaseScaleDlg::showEvent(event);
}

void CInputPasswordWidget::onScreenChanged()
{
    qInfo() << "CInputPasswordWidget::onScreenChanged" << m_scale;
    setScaledStyle(QStringLiteral(":/resources/qss/input-password-widget.qss"));
    m_pEditPassword->setScale(m_scale, true);
    m_scaleHelper.rescale(m_scale, this);
    // Read last, since the sheet and the rescale can both change the top view's height.
    m_dragAreaHeight = m_pTopView->height();
}

} // namespace views
} // namespace kx_app

/*
 * Asks for a new display name and passes it on when confirmed. The edit field drives the Sure
 * button: a text change runs slot_textChanged(), which enables the button while the field has
 * text. Confirming sends the name to the meeting, stores it in the user configuration, clears the
 * field and hides the dialog. Hiding rather than closing keeps the object ready for the next use.
 */
#include "views/panels/prompts/changenamewidget.h"

#include "custom_controls/clearline.h"
#include "helpers/userconfigutils.h"
#include "models/meetingmodel.h"
#include "views/common/promptform.h"

#include <QDebug>
#include <QPushButton>
#include <QRegExpValidator>

namespace kx_app::views {

using custom_controls::CClearLine;

QString CChangeNameWidget::namePattern()
{
    return QStringLiteral("^([^\"<>%]){1,32}$");
}

CChangeNameWidget::CChangeNameWidget(models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleDlg(parent), m_pMeeting(meeting)
{
    PromptForm form = buildPromptForm(this, QStringLiteral("CChangeNameWidget"), 0);
    m_topView = form.topView;
    m_edit = form.edit;
    m_cancel = form.cancel;
    m_sure = form.sure;
    m_edit->setObjectName(QStringLiteral("m_pInputNewNameEdit"));
    form.title->setText(tr("Rename"));
    m_edit->setPlaceholderText(tr("Enter a new display name"));
    m_cancel->setText(tr("Cancel"));
    m_sure->setText(tr("Sure"));

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The pattern needs at least one character, yet a validator lets an empty field stand as
    // unfinished input, so the empty case is handled through the Sure button.
    m_edit->setValidator(new QRegExpValidator(QRegExp(namePattern(), Qt::CaseSensitive), m_edit));
    connect(m_cancel, &QPushButton::clicked, this, &CChangeNameWidget::slotOnCancelButtonClicked);
    connect(m_sure, &QPushButton::clicked, this, &CChangeNameWidget::slotOnSureButtonClicked);
    connect(m_edit, &QLineEdit::textChanged, this, &CChangeNameWidget::slot_textChanged);
    // The field has sent no signal yet, so this call sets the button's first state.
    slot_textChanged(QString());
}

CChangeNameWidget::~CChangeNameWidget()
{
    qInfo() << "~CChangeNameWidget";
    qInfo() << "done";
}

void CChangeNameWidget::setDisplayName(const QString &name)
{
    m_edit->setText(name);
    // With the old name selected, typing replaces it.
    m_edit->selectAll();
}

void CChangeNameWidget::slot_textChanged(QString str)
{
    Q_UNUSED(str);
    m_sure->setEnabled(!m_edit->text().isEmpty());
}

void CChangeNameWidget::slotOnSureButtonClicked()
{
    const QString name = m_edit->text();
    // An empty name changes nothing, but the dialog still hides.
    if (!name.isEmpty()) {
        m_pMeeting->setDisplayNameInMeeting(name);
        helpers::CUserConfigUtils::getInstance()->setDisplayNameUtf8(name);
        // Clearing also triggers slot_textChanged(), which disables Sure for the next opening.
        m_edit->clear();
    }
    hide();
}

void CChangeNameWidget::slotOnCancelButtonClicked()
{
    // The typed text stays in the field; confirming a name is what clears it.
    hide();
}

void CChangeNameWidget::showEvent(QShowEvent *event)
{
    if (!m_bRecorded) {
        m_bRecorded = true;
        m_scaleHelper.init(width(), height(), this);
    }
    CBaseScaleDlg::showEvent(event);
    m_edit->clearFocus();
    centerWindowOnScreen();
}

void CChangeNameWidget::onScreenChanged()
{
    setScaledStyle(QStringLiteral(":/resources/qss/change-name-widget.qss"));
    m_edit->setScale(m_scale, true);
    m_scaleHelper.rescale(m_scale, this);
    // Read after the rescale, so that the draggable strip matches the top bar's new height.
    m_dragAreaHeight = m_topView->height();
}

} // namespace kx_app::views

/*
 * Builds a frameless message box on one shared form, used in three ways. The first constructor
 * gives up to three plain buttons whose clicks are passed on as signals. The others put a
 * QDialogButtonBox in the bottom row: the modal box is run by runModal(), which returns the
 * button, and the modeless one emits sigClickOk and closes. The handlers tell these cases apart by
 * m_pButtonBox and m_bModeless. The static show functions create a modal box on the heap, wait for
 * the answer and delete it.
 */
#include "views/common/alertdlg.h"
#include "views/common/modualdlgsmanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

namespace {
const char kAlertStyle[] = ":/resources/qss/alert-dlg.qss";

// Makes a button that stays hidden until setButton1Text() or one of its siblings gives it a text.
// Buttons in a QDialog are auto-default unless told otherwise; switching that off keeps Enter from
// pressing one merely because it has the focus.
QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(104, 32);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->hide();
    return b;
}
} // namespace

// Stacks title bar, heading, text and buttons. Only the text area has no fixed height, so it takes
// what is left: of 202 pixels, 1 + 30 + 20 + 32 + 24 + 1 = 108 are taken and 94 remain, or 70
// after its own margins of 12 above and below. Longer texts wrap but do not enlarge the box.
void AlertDlgForm::setupUi(QDialog *dlg)
{
    dlg->setObjectName(QStringLiteral("AlertDlg"));
    dlg->setFixedSize(410, 202);

    verticalLayout_4 = new QVBoxLayout(dlg);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(1, 1, 1, 1);

    m_titleWidget = new QWidget(dlg);
    m_titleWidget->setObjectName(QStringLiteral("m_titleWidget"));
    m_titleWidget->setFixedHeight(30);
    auto *titleLayout = new QHBoxLayout(m_titleWidget);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    // Takes the free width and so pushes the close button to the right edge.
    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_closeBtn = new QPushButton(m_titleWidget);
    m_closeBtn->setObjectName(QStringLiteral("m_closeBtn"));
    m_closeBtn->setFixedSize(28, 28);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->setAutoDefault(false);
    // Keeps the close button out of the tab order, so the keyboard focus goes to the answer
    // buttons.
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    titleLayout->addWidget(m_closeBtn);
    verticalLayout_4->addWidget(m_titleWidget);

    widget_title = new QWidget(dlg);
    widget_title->setObjectName(QStringLiteral("widget_title"));
    widget_title->setFixedHeight(20);
    auto *headLayout = new QHBoxLayout(widget_title);
    headLayout->setSpacing(0);
    headLayout->setContentsMargins(32, 0, 32, 0);
    m_title = new QLabel(widget_title);
    m_title->setObjectName(QStringLiteral("m_title"));
    headLayout->addWidget(m_title);
    verticalLayout_4->addWidget(widget_title);

    verticalWidget_2 = new QWidget(dlg);
    verticalWidget_2->setObjectName(QStringLiteral("verticalWidget_2"));
    auto *contentLayout = new QHBoxLayout(verticalWidget_2);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(32, 12, 32, 12);
    m_alertContent = new QLabel(verticalWidget_2);
    m_alertContent->setObjectName(QStringLiteral("m_alertContent"));
    m_alertContent->setWordWrap(true);
    m_alertContent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_alertContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    contentLayout->addWidget(m_alertContent);
    verticalLayout_4->addWidget(verticalWidget_2);

    m_bottomWidget = new QWidget(dlg);
    m_bottomWidget->setObjectName(QStringLiteral("m_bottomWidget"));
    m_bottomWidget->setFixedHeight(32);
    bottomLayout = new QHBoxLayout(m_bottomWidget);
    bottomLayout->setSpacing(16);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    // This spacer and the one after the buttons share the free width, which centres whatever is
    // visible between them.
    bottomLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_button3 = makeButton(m_bottomWidget, "m_button3");
    m_button2 = makeButton(m_bottomWidget, "m_button2");
    m_button1 = makeButton(m_bottomWidget, "m_button1");
    // Added in the order 3, 2, 1, so button 1 stands rightmost in a left-to-right layout. Hidden
    // buttons take no room.
    bottomLayout->addWidget(m_button3);
    bottomLayout->addWidget(m_button2);
    bottomLayout->addWidget(m_button1);
    bottomLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4->addWidget(m_bottomWidget);

    // Keeps the buttons off the lower edge; scaled with the rest of the form.
    verticalLayout_4->addItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));

    retranslateUi(dlg);
}

void AlertDlgForm::retranslateUi(QDialog *dlg)
{
    Q_UNUSED(dlg);
    // Uses AlertDlg's translation context, so the word has to be listed under that class in the
    // translations.
    m_title->setText(AlertDlg::tr("Note"));
}

// The three-button form. It creates no button box, which is how the handlers below recognise it.
// It deletes itself when closed, so it must be on the heap and its owner must not use the pointer
// afterwards.
AlertDlg::AlertDlg(QWidget *parent)
    : CBaseScaleDlg(parent)
    , m_pUi(new AlertDlgForm)
{
    m_pUi->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setScaledStyle(QString::fromLatin1(kAlertStyle));
    m_dragAreaHeight = m_pUi->m_titleWidget->height();
    m_pUi->m_button1->hide();
    m_pUi->m_button2->hide();
    m_pUi->m_button3->hide();
    connect(m_pUi->m_closeBtn, &QPushButton::clicked, this, &AlertDlg::slotOnWinClose);
    connect(m_pUi->m_button1, &QPushButton::clicked, this, &AlertDlg::slotOnClickButton1);
    connect(m_pUi->m_button2, &QPushButton::clicked, this, &AlertDlg::slotOnClickButton2);
    connect(m_pUi->m_button3, &QPushButton::clicked, this, &AlertDlg::slotOnClickButton3);
}

// The modal form. It does not set WA_DeleteOnClose: the static functions below delete it once
// runModal() has returned.
AlertDlg::AlertDlg(QWidget *parent, const QString &title, const QString &text,
                   QDialogButtonBox::StandardButtons buttons,
                   QDialogButtonBox::StandardButton defaultButton)
    : CBaseScaleDlg(parent)
    , m_pUi(new AlertDlgForm)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setupStandardButtons(title, text, buttons, defaultButton);
}

// Takes a single button as an exact match. Without this overload a lone enum value could also
// convert to the bool of the modeless constructor.
AlertDlg::AlertDlg(QWidget *parent, const QString &title, const QString &text,
                   QDialogButtonBox::StandardButton button,
                   QDialogButtonBox::StandardButton defaultButton)
    : AlertDlg(parent, title, text, QDialogButtonBox::StandardButtons(button), defaultButton)
{
}

AlertDlg::AlertDlg(QWidget *parent, const QString &title, const QString &text, bool modeless,
                   QDialogButtonBox::StandardButtons buttons,
                   QDialogButtonBox::StandardButton defaultButton)
    : CBaseScaleDlg(parent)
    , m_pUi(new AlertDlgForm)
{
    // The argument only selects this constructor; its value is not read, so passing false gives a
    // modeless box as well.
    Q_UNUSED(modeless);
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::NonModal);
    // The box deletes itself on closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    m_bModeless = true;
    setupStandardButtons(title, text, buttons, defaultButton);
}

AlertDlg::~AlertDlg()
{
    // Frees the form object only; the widgets it points to are children of the dialog and are
    // destroyed with it.
    delete m_pUi;
}

void AlertDlg::setupStandardButtons(const QString &title, const QString &text,
                                    QDialogButtonBox::StandardButtons buttons,
                                    QDialogButtonBox::StandardButton defaultButton)
{
    m_pUi->m_closeBtn->show();
    m_pUi->m_button1->hide();
    m_pUi->m_button2->hide();
    m_pUi->m_button3->hide();

    // Replaces the 410 set by setupUi(): a box with standard buttons is narrower. Two buttons need
    // 104 + 16 + 104 = 224 of the width.
    setFixedSize(290, 202);

    m_pButtonBox = new QDialogButtonBox(buttons, m_pUi->m_bottomWidget);
    if (m_pButtonBox->layout())
        m_pButtonBox->layout()->setSpacing(16);
    // button() returns null when the default is not among the buttons asked for; the box then
    // simply gets no default from here.
    if (defaultButton != QDialogButtonBox::NoButton) {
        if (QPushButton *def = m_pButtonBox->button(defaultButton)) {
            def->setDefault(true);
            def->setFocus();
        }
    }
    const auto all = m_pButtonBox->buttons();
    for (QAbstractButton *b : all) {
        b->setFixedSize(104, 32);
        b->setIcon(QIcon()); // the platform style's stock icons do not fit the flat look
    }

    // Ok is looked for before Yes, and Cancel before No, so with both of a pair present only the
    // first gets the translated text, object name and cursor. Other standard buttons keep their
    // stock text. showAlertWithButtonTexts() searches in the same order and must stay in step.
    QPushButton *confirm = m_pButtonBox->button(QDialogButtonBox::Ok);
    if (confirm) {
        confirm->setText(tr("OK"));
    } else if ((confirm = m_pButtonBox->button(QDialogButtonBox::Yes))) {
        confirm->setText(tr("Yes"));
    }
    if (confirm) {
        confirm->setObjectName(QStringLiteral("OkYesButton"));
        confirm->setCursor(Qt::PointingHandCursor);
    }
    QPushButton *cancel = m_pButtonBox->button(QDialogButtonBox::Cancel);
    if (cancel) {
        cancel->setText(tr("Cancel"));
    } else if ((cancel = m_pButtonBox->button(QDialogButtonBox::No))) {
        cancel->setText(tr("No"));
    }
    if (cancel) {
        cancel->setObjectName(QStringLiteral("CancelNoButton"));
        cancel->setCursor(Qt::PointingHandCursor);
    }

    // Position 0 is the left spacer, so the box lands between it and the three plain buttons,
    // which are hidden in this form.
    m_pUi->bottomLayout->insertWidget(1, m_pButtonBox);

    m_pUi->m_title->setText(title);
    m_pUi->m_alertContent->setText(text);
    setScaledStyle(QString::fromLatin1(kAlertStyle));

    // Only the close button and the button box are connected here. The three plain buttons have no
    // receiver in this form, so showing one would give a button that does nothing.
    connect(m_pUi->m_closeBtn, &QPushButton::clicked, this, &AlertDlg::slotOnWinClose);
    connect(m_pButtonBox, &QDialogButtonBox::clicked, this, &AlertDlg::onButtonClicked);

    // Runs during construction, so merely creating a box of this form replaces the older ones,
    // even before it is shown. The three-button form does not do this.
    rejectActiveAlerts();

    qInfo() << ", parent " << parentWidget() << ", text " << text;
}

void AlertDlg::rejectActiveAlerts()
{
    // A new box replaces an older one instead of piling up behind it.
    CModualDlgsManager::closeAllModualDlgs(true);
}

// Waits in a nested event loop and returns the clicked button, or Cancel when the box was
// dismissed in another way. With Yes and No, clicking No returns No, but Escape returns Cancel
// although there is no such button; callers should therefore test for the confirming answer.
QDialogButtonBox::StandardButton AlertDlg::runModal()
{
    QPointer<AlertDlg> guard(this);
    const int rc = exec();
    // The box was destroyed while it ran, so its members can no longer be read.
    if (!guard)
        return QDialogButtonBox::Cancel;
    if (rc == QDialog::Accepted && m_clickedButton != QDialogButtonBox::NoButton)
        return m_clickedButton;
    return QDialogButtonBox::Cancel;
}

// The boxes live on the heap while they run: a parent deleted during the nested
// event loop takes the box with it, and a box on the stack would then be freed twice.
static QDialogButtonBox::StandardButton runAndDelete(AlertDlg *dlg,
                                                     QDialogButtonBox::StandardButton (AlertDlg::*run)())
{
    QPointer<AlertDlg> guard(dlg);
    const QDialogButtonBox::StandardButton result = (dlg->*run)();
    // The guard is null if the box has already gone, and deleting null does nothing.
    delete guard.data();
    return result;
}

QDialogButtonBox::StandardButton AlertDlg::showAlert(QWidget *parent, const QString &title,
                                                     const QString &text)
{
    auto *dlg = new AlertDlg(parent, title, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    return runAndDelete(dlg, &AlertDlg::runModal);
}

QDialogButtonBox::StandardButton
AlertDlg::showAlertWithButtons(QWidget *parent, const QString &title, const QString &text,
                               QDialogButtonBox::StandardButtons buttons,
                               QDialogButtonBox::StandardButton defaultButton)
{
    auto *dlg = new AlertDlg(parent, title, text, buttons, defaultButton);
    return runAndDelete(dlg, &AlertDlg::runModal);
}

QDialogButtonBox::StandardButton
AlertDlg::showAlertWithButtonTexts(QWidget *parent, const QString &title, const QString &text,
                                   const QString &confirmText, const QString &cancelText,
                                   QDialogButtonBox::StandardButtons buttons,
                                   QDialogButtonBox::StandardButton defaultButton)
{
    auto *dlg = new AlertDlg(parent, title, text, buttons, defaultButton);
    // Texts can be replaced here because the constructor has made the button box but nothing is
    // shown until runModal().
    QDialogButtonBox *box = dlg->m_pButtonBox;
    QPushButton *confirm = box->button(QDialogButtonBox::Ok);
    // Only the label changes, not the answer: with Yes and No, a confirmText on the Yes button
    // still returns Yes. A text whose button was not asked for is dropped.
    if (!confirm)
        confirm = box->button(QDialogButtonBox::Yes);
    if (confirm)
        confirm->setText(confirmText);
    QPushButton *cancel = box->button(QDialogButtonBox::Cancel);
    if (!cancel)
        cancel = box->button(QDialogButtonBox::No);
    if (cancel)
        cancel->setText(cancelText);
    return runAndDelete(dlg, &AlertDlg::runModal);
}

QDialogButtonBox::StandardButton AlertDlg::showAlertWithOkText(QWidget *parent, const QString &title,
                                                               const QString &text,
                                                               bool showCloseButton,
                                                               const QString &confirmText)
{
    auto *dlg = new AlertDlg(parent, title, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    if (QPushButton *ok = dlg->m_pButtonBox->button(QDialogButtonBox::Ok))
        ok->setText(confirmText);
    // Hiding the close button does not make Ok the only way out: Escape still rejects the box, and
    // the result is then Cancel.
    dlg->setCloseButtonVisible(showCloseButton);
    return runAndDelete(dlg, &AlertDlg::runModal);
}

void AlertDlg::setContentText(const QString &text)
{
    m_pUi->m_alertContent->setText(text);
}

// Giving a text is also what makes the button visible, so a three-button box shows just the
// buttons that were named. The same holds for the two functions below.
void AlertDlg::setButton1Text(const QString &text)
{
    m_pUi->m_button1->setText(text);
    m_pUi->m_button1->show();
}

void AlertDlg::setButton2Text(const QString &text)
{
    m_pUi->m_button2->setText(text);
    m_pUi->m_button2->show();
}

void AlertDlg::setButton3Text(const QString &text)
{
    m_pUi->m_button3->setText(text);
    m_pUi->m_button3->show();
}

void AlertDlg::setCloseButtonVisible(bool visible)
{
    m_pUi->m_closeBtn->setVisible(visible);
}

void AlertDlg::slotOnWinClose()
{
    // The modal box answers Cancel. The other forms close for real, so that the
    // owner of a three-button box hears sigCloseWindow like for a modeless one.
    if (m_bModeless || !m_pButtonBox)
        close();
    else
        reject();
}

// This slot and the next two only pass the click on. The box stays open unless the receiver closes
// it.
void AlertDlg::slotOnClickButton1()
{
    emit sigClickButton1();
}

void AlertDlg::slotOnClickButton2()
{
    emit sigClickButton2();
}

void AlertDlg::slotOnClickButton3()
{
    emit sigClickButton3();
}

// Handles a click on a standard button. A modal box is accepted whichever button it was, since
// runModal() tells the buttons apart by m_clickedButton, which must be stored before accept() ends
// the loop. A modeless box emits sigClickOk for Ok or Yes only, then closes for every button, so
// after a confirmation its owner hears sigClickOk first and sigCloseWindow second.
void AlertDlg::onButtonClicked(QAbstractButton *button)
{
    if (!m_pButtonBox)
        return;
    m_clickedButton = m_pButtonBox->standardButton(button);
    if (!m_bModeless) {
        accept();
        return;
    }
    // The receiver of the confirmation may delete the box (or its parent) at once.
    QPointer<AlertDlg> alive(this);
    if (m_clickedButton == QDialogButtonBox::Ok || m_clickedButton == QDialogButtonBox::Yes)
        emit sigClickOk();
    if (alive)
        close();
}

void AlertDlg::closeEvent(QCloseEvent *event)
{
    // The owner of a three-button box may delete it in answer to the signal.
    QPointer<AlertDlg> alive(this);
    emit sigCloseWindow();
    if (!alive)
        return;
    // Reached only while the object still exists; the base class would otherwise work on a
    // destroyed dialog.
    CBaseScaleDlg::closeEvent(event);
}

void AlertDlg::showEvent(QShowEvent *event)
{
    // Hands over the size the box has when shown, not the one setupUi() gave it: a box with
    // standard buttons was set to 290 by 202 after that. This runs again at each show.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
}

void AlertDlg::keyPressEvent(QKeyEvent *event)
{
    // The modal box answers Escape like its close button; the other forms keep
    // the base's rule and stay open.
    if (event->key() == Qt::Key_Escape && m_pButtonBox && !m_bModeless) {
        // Makes runModal() return Cancel. The key is not passed to the base class, so it is
        // handled once.
        reject();
        return;
    }
    CBaseScaleDlg::keyPressEvent(event);
}

// Applies the style sheet and the sizes again for the scale in m_scale, which is read here and not
// set.
void AlertDlg::onScreenChanged()
{
    setScaledStyle(QString::fromLatin1(kAlertStyle));
    m_scaleHelper.rescale(m_scale, this);
    // Read last, so that it follows the height the title bar has after rescaling.
    m_dragAreaHeight = m_pUi->m_titleWidget->height();
}

} // namespace views
} // namespace kx_app

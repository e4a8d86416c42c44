/*
 * Edits how the site name is displayed: mode, font size, position, colours and transparency. There
 * is no apply step: a change in a control runs its slot, which writes the value to the shared user
 * config and then emits a signal for that setting. updateSiteNameValues works the other way and
 * loads the stored values into the controls. Rows and stored values are tied by index or item
 * data, so the lists built in the constructor, the texts in retranslate and the range checks in
 * the slots have to stay in step.
 */
#include "views/settings/pages/sitenamesettingspage.h"

#include "helpers/userconfigutils.h"
#include "views/common/comboboxignorescroll.h"
#include "views/settings/model/sitenamesettings.h"

#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QListView>
#include <QSlider>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CUserConfigUtils;

CSiteNameSettingsPage::CSiteNameSettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabSiteName"));
    m_pColumn = new QWidget(this);
    m_pColumn->setObjectName(QStringLiteral("SiteNameWidget"));
    auto makeLabel = [&](const char *name) {
        auto *l = new QLabel(m_pColumn);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(130, 32);
        return l;
    };
    auto makeCombo = [&](const char *name) {
        auto *c = new CComboBoxIgnoreScroll(m_pColumn);
        c->setObjectName(QLatin1String(name));
        c->setFixedHeight(32);
        c->initListView();
        return c;
    };
    m_pLblMode = makeLabel("lblSiteName");
    m_pCmbSiteMode = makeCombo("m_pCmbSiteMode");
    // Items start without text and get it from retranslate by row number: 0 is Fixed and 1 is
    // Auto.
    m_pCmbSiteMode->addItem(QString(), 0);
    m_pCmbSiteMode->addItem(QString(), 1);
    m_pLblSize = makeLabel("lblSize");
    m_pCmbSiteSize = makeCombo("m_pCmbSiteSize");
    // The size is kept as item data because the row number is not the size. Loading searches for
    // this data and slotSiteNameSize reads it back.
    for (int size : settings::siteNameFontSizes())
        m_pCmbSiteSize->addItem(QString::number(size), size);
    m_pLblPosition = makeLabel("lblPosition");
    m_pCmbSitePosition = makeCombo("m_pCmbSitePosition");
    // The six rows must match the six names in retranslate and the range 0 to 5 accepted by
    // slotSiteNamePosition.
    for (int i = 0; i < 6; ++i)
        m_pCmbSitePosition->addItem(QString(), i);
    m_pLblColor = makeLabel("lblColor");
    // A plain QComboBox, unlike the other three, so updateScale handles it apart and sets just its
    // height.
    m_pCmbSiteColor = new QComboBox(m_pColumn);
    m_pCmbSiteColor->setObjectName(QStringLiteral("m_pCmbSiteColor"));
    m_pCmbSiteColor->setFixedHeight(32);
    m_pCmbSiteColor->setView(new QListView(m_pCmbSiteColor));
    const auto &texts = settings::siteNameTextColors();
    const auto &backs = settings::siteNameBackgroundColors();
    // Row i pairs text colour i with background i, so the second list must be at least as long as
    // the first. These roles colour the rows of the open list; the closed box gets its colours
    // from slotSiteNameColor.
    for (int i = 0; i < texts.size(); ++i) {
        m_pCmbSiteColor->addItem(QIcon(), QStringLiteral("AaBbCc"));
        m_pCmbSiteColor->setItemData(i, texts.at(i), Qt::ForegroundRole);
        m_pCmbSiteColor->setItemData(i, backs.at(i), Qt::BackgroundRole);
    }
    m_pLblTransparence = makeLabel("lblTransparence");
    m_pSliderTransparence = new QSlider(Qt::Horizontal, m_pColumn);
    m_pSliderTransparence->setObjectName(QStringLiteral("m_pSliderTransparence"));
    m_pSliderTransparence->setRange(0, 100);
    m_pSliderTransparence->setPageStep(1);
    m_pSliderTransparence->setCursor(Qt::PointingHandCursor);

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("widget_3"));
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    form->addRow(m_pLblMode, m_pCmbSiteMode);
    form->addRow(m_pLblSize, m_pCmbSiteSize);
    form->addRow(m_pLblPosition, m_pCmbSitePosition);
    form->addRow(m_pLblColor, m_pCmbSiteColor);
    form->addRow(m_pLblTransparence, m_pSliderTransparence);
    auto *column = new QVBoxLayout(m_pColumn);
    column->setContentsMargins(24, 24, 24, 24);
    column->addLayout(form);
    column->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pColumn);
    // Comes after the items exist, since setItemText changes existing rows and adds none.
    retranslate();
    // Values first, connections after: building the page stores nothing.
    updateSiteNameValues();

    connect(m_pCmbSiteMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CSiteNameSettingsPage::slotSiteNameMode);
    connect(m_pCmbSiteSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CSiteNameSettingsPage::slotSiteNameSize);
    connect(m_pCmbSitePosition, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CSiteNameSettingsPage::slotSiteNamePosition);
    connect(m_pCmbSiteColor, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CSiteNameSettingsPage::slotSiteNameColor);
    connect(m_pSliderTransparence, &QSlider::valueChanged, this, &CSiteNameSettingsPage::slotSiteNameTransparent);
}

void CSiteNameSettingsPage::retranslate()
{
    m_pLblMode->setText(tr("Display Mode"));
    m_pLblSize->setText(tr("Font size"));
    m_pLblPosition->setText(tr("Display Position"));
    m_pLblColor->setText(tr("Fore/Background"));
    m_pLblTransparence->setText(tr("Transparence"));
    m_pCmbSiteMode->setItemText(0, tr("Fixed"));
    m_pCmbSiteMode->setItemText(1, tr("Auto"));
    const QStringList positions = {tr("Top Left"),    tr("Top"),    tr("Top Right"),
                                   tr("Bottom Left"), tr("Bottom"), tr("Bottom Right")};
    for (int i = 0; i < positions.size(); ++i)
        m_pCmbSitePosition->setItemText(i, positions.at(i));
}

// Loads the stored settings into the controls. The colour slot is called directly at the end, so
// each call, the constructor's included, writes the colour to the config.
void CSiteNameSettingsPage::updateSiteNameValues()
{
    qInfo();
    const auto s = settings::SiteNameSettings::fromStore(CUserConfigUtils::getInstance());
    m_pCmbSiteMode->setCurrentRow(s.displayMode);
    // findData gives -1 when the stored size is not one of the offered ones; the box then keeps
    // its current row.
    const int sizeRow = m_pCmbSiteSize->findData(s.size);
    if (sizeRow >= 0)
        m_pCmbSiteSize->setCurrentRow(sizeRow);
    m_pCmbSitePosition->setCurrentRow(s.position);
    m_pSliderTransparence->setValue(s.transparent);
    const int colorIndex = settings::siteNameColorIndex(s.color);
    m_pCmbSiteColor->setCurrentIndex(colorIndex);
    // Run directly: the colour is written back in the page's own form and
    // announced even when the index did not change.
    slotSiteNameColor(colorIndex);
}

void CSiteNameSettingsPage::updateScale(double scale)
{
    // Zero, negative or NaN falls back to 1.0. All sizes below start from the constructor's base
    // values: at 1.5 a label becomes 195 by 48.
    m_scale = scale > 0 ? scale : 1.0;
    for (auto *c : {m_pCmbSiteMode, m_pCmbSiteSize, m_pCmbSitePosition}) {
        c->setScale(m_scale);
        c->setFixedHeight(int(32 * m_scale));
    }
    m_pCmbSiteColor->setFixedHeight(int(32 * m_scale));
    for (auto *l : {m_pLblMode, m_pLblSize, m_pLblPosition, m_pLblColor, m_pLblTransparence})
        l->setFixedSize(int(130 * m_scale), int(32 * m_scale));
    if (auto *l = m_pColumn->layout()) {
        const int h = int(24 * m_scale), v = int(24 * m_scale);
        l->setContentsMargins(h, v, h, v);
    }
}

// Like the other slots here, it stores first and signals second, so a receiver that reads the
// config finds the new value.
void CSiteNameSettingsPage::slotSiteNameMode(int nIndex)
{
    // An index outside the list stores no name, which reads back as the default.
    CUserConfigUtils::getInstance()->setSiteNameDisplayMode(nIndex >= 0 && nIndex <= 1 ? nIndex : -1);
    emit signalSiteNameModeChange();
}

void CSiteNameSettingsPage::slotSiteNameSize(int nIndex)
{
    // The config gets the size itself, not the row. An index without an item gives an invalid
    // QVariant, which toInt turns into 0.
    CUserConfigUtils::getInstance()->setSiteNameSize(m_pCmbSiteSize->itemData(nIndex, Qt::UserRole).toInt());
    emit signalSiteNameSizeChange();
}

void CSiteNameSettingsPage::slotSiteNamePosition(int nIndex)
{
    // Rows 0 to 5 are stored as they are; anything else, such as the -1 of a box without a
    // selection, is stored as -1.
    CUserConfigUtils::getInstance()->setSiteNamePosition(nIndex >= 0 && nIndex <= 5 ? nIndex : -1);
    emit signalSiteNamePositionChange();
}

void CSiteNameSettingsPage::slotSiteNameColor(int nIndex)
{
    const QString text = settings::siteNameColorText(nIndex);
    // The text holds two colours parted by a slash and without the hash sign, which the sheet
    // adds: "FFFFFF/000000" would give white on black. value() returns an empty string for a
    // missing part, where at() would need it to exist.
    const QStringList parts = text.split(QLatin1Char('/'));
    m_pCmbSiteColor->setStyleSheet(QStringLiteral("#m_pCmbSiteColor{color:#%1; background:#%2;}")
                                       .arg(parts.value(0), parts.value(1)));
    CUserConfigUtils::getInstance()->setSiteNameColor(text);
    emit signalSiteNameColorChange();
}

// The slider's range keeps the value from 0 to 100. With Qt's default tracking, valueChanged also
// fires during a drag, so the config is written and the signal sent at each step.
void CSiteNameSettingsPage::slotSiteNameTransparent(int nPosition)
{
    CUserConfigUtils::getInstance()->setSiteNameTransparent(nPosition);
    emit signalSiteNameTransparentChange();
}

} // namespace kx_app::views

#pragma once

#include <QLabel>

#include "views/settings/widgets/settingspalette.h"

// The line a settings page shows under a choice the video engine refused; the
// page puts the choice back and fills in the words. Hidden until then.
inline QLabel *makeRefusedNote(QWidget *parent, const char *objectName)
{
    auto *note = new QLabel(parent);
    note->setObjectName(QLatin1String(objectName));
    note->setProperty("hint", true);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(settingspalette::kRefusedText.name()));
    note->hide();
    return note;
}

#pragma once

#include <QByteArray>
#include <QString>

#include "models/modeltypes.h"

namespace kx { namespace engine { class KXPasswordPolicy; } }

namespace kx_app::views::loginflow {

using models::enums::LoginProgress;

// What the sign-in window needs of the deployment to choose its pages.
struct Deployment
{
    int type = 2;                 // CAppConfigUtils::DeploymentType
    bool showDialingNumber = true;
    bool specificToolbar = false; // the customer edition: never a back button
};

// The back button is hidden on the first page of the deployment.
bool isBackButtonHidden(const Deployment &deployment, LoginProgress progress);

// Where the back button leads from `progress`; `handled` is false where it
// does not change the progress (0, 11, and 12 to 17, which end the sign-in).
LoginProgress backTarget(const Deployment &deployment, LoginProgress progress,
                         LoginProgress previous, bool *handled);

// The page shown first by the window's constructor, or -1 for none (the
// model's progress then decides at start-up).
int firstProgress(const Deployment &deployment);

// Port text of the server settings: blank becomes 443 (HTTPS) or 80; the
// port is accepted as a whole decimal number from 1 to 65535.
bool parsePort(const QString &text, bool https, int *port);

// The meeting-number part of a join text (before the first "*") holds
// digits only and is not empty.
bool isMeetingNumberValid(const QString &trimmedText);

// The display-name rule of the anonymous join: at most 32 characters, none
// of `"<>%`.
QString displayNamePattern();

// The first of the comma separated mobile numbers of a two-factor request.
QString firstMobileNumber(const QString &numbers);

// Reads a picture code the engine wrote into `buffer`: Base64 text up to
// the first NUL, which must lie inside the buffer. Empty on any fault.
QByteArray decodePictureCode(const char *buffer, int size);

// What to do when a sign-in or join finds no server address: the private
// cloud's address is the user's to set; the public cloud's belongs to the
// installation.
QString noServerText(bool privateCloud);

// The sentence of the server's password rules.
QString passwordRules(const kx::engine::KXPasswordPolicy &policy);

} // namespace kx_app::views::loginflow

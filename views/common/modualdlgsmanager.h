#pragma once

namespace kx_app {
namespace views {

// Closes the modal dialogs that may be open before the program puts up a
// window that must not sit behind one (a new message box, an error prompt,
// the in-call window, an incoming call). No object, no state.
class CModualDlgsManager
{
public:
    // alertsOnly: only message boxes are rejected; otherwise the profile,
    // picture, join and share-source dialogs go too.
    static void closeAllModualDlgs(bool alertsOnly);
};

} // namespace views
} // namespace kx_app

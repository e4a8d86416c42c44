#pragma once

namespace kx_app::views {

// The embedded web page of the server. This form only offers what the window
// coordinator uses; the pages arrive with the web views.
class CWebBrowserWrapperForm
{
public:
    // Drops the cookies and disk cache of the web profile when the server's
    // platform version changed; nothing to drop while no web view exists.
    static void clearWebDiskCache();
};

} // namespace kx_app::views

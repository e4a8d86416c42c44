#pragma once

// OpenGL after the first window.
//
// Every toolkit window that may hold an OpenGL child (web views, the OpenGL
// video renderer) has the toolkit load the OpenGL library and the display's
// driver when the window is made, and the shared context the web engine needs
// is created in the application object's constructor. Together that is most of
// what stands before the sign-in window's first picture, and that window draws
// no OpenGL at all. So windows made before `openGLReady()` draw by raster only,
// and the shared context is created by `openGLReady()`: called after the first
// picture, and by whatever is about to draw with OpenGL, whichever comes first.
namespace vym::platform {

// Before the application object: the web engine's shared context is set up
// (made, not created, so that the application object leaves it to
// `openGLReady()`), and top-level windows draw by raster until then.
void deferOpenGL();

// Creates the shared context when deferOpenGL() left it to this call, and lets
// windows made from now on hold OpenGL children. Once; later calls do nothing.
// On the GUI thread, with the application object.
void openGLReady();

} // namespace vym::platform

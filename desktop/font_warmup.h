// Fonts are the largest part of start-up, and a good share of that is the
// system reading its font configuration and the list of installed fonts, once
// per run. That needs no window, so it runs on a second core while this one
// starts the application and builds the windows.
#pragma once

namespace tolvo::app {

// First thing in main(), before the application object: the font
// configuration starts loading on a second thread.
void StartFontWarmUp();

// Once the application object exists (CreateWindows does it): the second
// thread goes on to build the application's font list. The first font lookup
// of the windows waits for the font configuration, so that it is never loaded
// twice. Does nothing without StartFontWarmUp().
void ContinueFontWarmUp();

// Waits for the second thread to end (DestroyWindows does it).
void EndFontWarmUp();

}  // namespace tolvo::app

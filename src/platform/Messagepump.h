// "Process pending window messages": long work on the main thread calls ProcessMessages so
// that the windows repaint. The program sets the hook to its toolkit's event processing;
// headless programs and tests leave it empty, and then the call does nothing.
//
// The hook may be called from any thread (a background operation reporting its progress
// calls it too): a hook that touches windows must do its work only on the GUI thread.
#pragma once

using TProcessMessagesHook = void (*)();

void SetProcessMessagesHook(TProcessMessagesHook hook); // null empties it
TProcessMessagesHook GetProcessMessagesHook();
void ProcessMessages();

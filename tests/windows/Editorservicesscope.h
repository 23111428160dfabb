// The editors' window services, as the program installs them, for a test's time.
#pragma once

#include "Editorservices.h"

struct ScopedEditorServices {
    ScopedEditorServices() { InstallEditorServices(); }
    ~ScopedEditorServices() { RemoveEditorServices(); }
    ScopedEditorServices(const ScopedEditorServices&) = delete;
    ScopedEditorServices& operator=(const ScopedEditorServices&) = delete;
};

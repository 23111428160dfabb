// The object editors' answers to the client managers: the allowed-class check list of the user
// editor and the freeing of an editor after its modal run.
#pragma once

void InstallEditorServices();

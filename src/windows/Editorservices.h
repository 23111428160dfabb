// The object editors' answers to the client managers: the allowed-class check list of the user
// editor, the freeing of an editor after its modal run, and the object and node pickers.
#pragma once

void InstallEditorServices();
// Empties the slots InstallEditorServices filled.
void RemoveEditorServices();

// The one place where the program and the tests join the client managers to the client layer's
// start-up: Install registers the factory of every client manager's slot; Uninstall removes them.
#pragma once

namespace ClientFactories {

void Install();
void Uninstall();

} // namespace ClientFactories

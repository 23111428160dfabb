// The one place where the program and the tests join the domain and planning managers to the
// model start-up: Install registers the factory of every manager's slot with ControlMgrs, each
// through the registration function of the manager's own unit; Uninstall removes them again.
#pragma once

namespace ModelFactories {

void Install();
void Uninstall();

} // namespace ModelFactories

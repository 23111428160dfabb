# The Gantt's headless units: they join ostrevo_core (no Qt), tested in tables_tests.
list(APPEND OSTREVO_CORE_UNITS Ganttmgr Boxcolors)

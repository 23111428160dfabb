# Headless units of the point views: what the views compute, without a display.
list(APPEND OSTREVO_CORE_UNITS Pointslayout Reportslayout)

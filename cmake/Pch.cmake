# Precompiled headers: each Qt target parses the Qt Widgets headers (and each GUI test program
# GoogleTest's) once, instead of once per source.
function(vardex_qt_pch target)
  if(TARGET ${target})
    target_precompile_headers(${target} PRIVATE <QtWidgets/QtWidgets> <functional> <map> <memory> <string> <vector>)
  endif()
endfunction()
function(vardex_qt_test_pch target)
  if(TARGET ${target})
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <QtWidgets/QtWidgets> <QTest> <functional> <map>
                              <memory> <string> <vector>)
  endif()
endfunction()

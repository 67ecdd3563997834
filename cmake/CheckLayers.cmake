# Run by the build (cmake -P) before a layer's library is compiled: every project include of its
# files must name a folder the layer may use, and the layers below the widgets name no module of
# Qt but its core. An include against the layers stops the build with the file and line.
# The engines' client headers belong to their engines and the book alone.
#   -DLAYER=name -DALLOWED="values;data" -DCORE_ONLY=ON|OFF -DNO_CLIENTS=ON|OFF
#   -DFILES="a.cpp;b.h" -DSTAMP=file
set(problems "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included "${CMAKE_MATCH_1}")
      set(ok OFF)
      foreach(prefix IN LISTS ALLOWED)
        string(LENGTH "${prefix}/" n)
        string(SUBSTRING "${included}" 0 ${n} head)
        if(head STREQUAL "${prefix}/")
          set(ok ON)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND problems "${file}: ${LAYER} may not include \"${included}\"\n")
      endif()
    elseif(CORE_ONLY AND line MATCHES "<(QtGui|QtWidgets|QtPrintSupport|QtNetwork|QtSql)")
      string(APPEND problems "${file}: ${LAYER} uses QtCore only, not <${CMAKE_MATCH_1}...>\n")
    elseif(NO_CLIENTS AND line MATCHES "<(sqlcipher/|sqlite3|libpq)")
      string(APPEND problems "${file}: ${LAYER} uses no engine's client library, not <${CMAKE_MATCH_1}...>\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Includes against the layers:\n${problems}")
endif()
file(TOUCH "${STAMP}")

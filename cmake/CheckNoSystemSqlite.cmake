# Run after linking brindlewick_app: its dynamic dependencies must not name
# the system's SQLite, and it must not export SQLite's API.
execute_process(COMMAND readelf -d "${LIB}" OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIB}")
endif()
if(deps MATCHES "libsqlite3")
  message(FATAL_ERROR "${LIB} links the system libsqlite3")
endif()
execute_process(COMMAND nm -D --defined-only "${LIB}" OUTPUT_VARIABLE syms)
if(syms MATCHES " T sqlite3_")
  message(FATAL_ERROR "${LIB} exports SQLite symbols")
endif()

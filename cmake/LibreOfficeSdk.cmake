# The office SDK: cppumaker makes the C++ headers of the UNO types the office
# library uses (only those and what they depend on) into the build tree; the
# UNO runtime libraries are linked with an rpath to the office's program folder.
set(LVX_OFFICE_DIR /usr/lib/libreoffice CACHE PATH "Installation folder of LibreOffice")
set(LVX_OFFICE_PROGRAM_DIR ${LVX_OFFICE_DIR}/program)
set(LVX_OFFICE_SDK_DIR ${LVX_OFFICE_DIR}/sdk)

foreach(needed ${LVX_OFFICE_SDK_DIR}/bin/cppumaker ${LVX_OFFICE_SDK_DIR}/include/cppu/macros.hxx
               ${LVX_OFFICE_PROGRAM_DIR}/types.rdb ${LVX_OFFICE_PROGRAM_DIR}/types/offapi.rdb
               ${LVX_OFFICE_PROGRAM_DIR}/soffice.bin)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "LibreOffice or its SDK is missing (${needed}); run scripts/install-deps")
  endif()
endforeach()

set(LVX_UNO_TYPES
  com.sun.star.beans.PropertyValue
  com.sun.star.beans.XPropertySet
  com.sun.star.bridge.UnoUrlResolver
  com.sun.star.connection.NoConnectException
  com.sun.star.container.XIndexAccess
  com.sun.star.container.XNamed
  com.sun.star.document.MacroExecMode
  com.sun.star.document.UpdateDocMode
  com.sun.star.frame.Desktop
  com.sun.star.frame.XComponentLoader
  com.sun.star.frame.XController
  com.sun.star.frame.XModel
  com.sun.star.frame.XStorable
  com.sun.star.io.IOException
  com.sun.star.lang.DisposedException
  com.sun.star.lang.IllegalArgumentException
  com.sun.star.lang.XComponent
  com.sun.star.sheet.CellFlags
  com.sun.star.sheet.FormulaResult
  com.sun.star.sheet.XCellRangeAddressable
  com.sun.star.sheet.XCellRangeData
  com.sun.star.sheet.XCellRangesQuery
  com.sun.star.sheet.XSheetCellCursor
  com.sun.star.sheet.XSheetCellRanges
  com.sun.star.sheet.XSpreadsheet
  com.sun.star.sheet.XSpreadsheetDocument
  com.sun.star.sheet.XSpreadsheetView
  com.sun.star.sheet.XUniqueCellFormatRangesSupplier
  com.sun.star.sheet.XUsedAreaCursor
  com.sun.star.table.CellContentType
  com.sun.star.table.XCell
  com.sun.star.text.XText
  com.sun.star.util.CloseVetoException
  com.sun.star.util.Date
  com.sun.star.util.NumberFormat
  com.sun.star.util.XCloseable
  com.sun.star.sheet.XSpreadsheets
  com.sun.star.util.XNumberFormats
  com.sun.star.util.XNumberFormatsSupplier
  com.sun.star.uno.DeploymentException
  com.sun.star.uno.XComponentContext
)

set(LVX_UNO_INCLUDE_DIR ${CMAKE_BINARY_DIR}/uno-include)
set(LVX_UNO_STAMP ${LVX_UNO_INCLUDE_DIR}/.types-stamp)
set(type_args)
foreach(t ${LVX_UNO_TYPES})
  list(APPEND type_args -T${t})
endforeach()
add_custom_command(
  OUTPUT ${LVX_UNO_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LVX_UNO_INCLUDE_DIR}/com
  COMMAND ${LVX_OFFICE_SDK_DIR}/bin/cppumaker -Gc -O${LVX_UNO_INCLUDE_DIR} ${type_args}
          ${LVX_OFFICE_PROGRAM_DIR}/types.rdb ${LVX_OFFICE_PROGRAM_DIR}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${LVX_UNO_STAMP}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Making the UNO type headers"
  VERBATIM)
add_custom_target(uno_headers DEPENDS ${LVX_UNO_STAMP})

add_library(lvx_uno INTERFACE)
target_include_directories(lvx_uno SYSTEM INTERFACE ${LVX_UNO_INCLUDE_DIR} ${LVX_OFFICE_SDK_DIR}/include)
target_compile_definitions(lvx_uno INTERFACE CPPU_ENV=gcc3 LINUX UNX
                           LVX_OFFICE_PROGRAM_DIR="${LVX_OFFICE_PROGRAM_DIR}")
target_link_libraries(lvx_uno INTERFACE
  ${LVX_OFFICE_SDK_DIR}/lib/libuno_cppuhelpergcc3.so
  ${LVX_OFFICE_SDK_DIR}/lib/libuno_cppu.so
  ${LVX_OFFICE_SDK_DIR}/lib/libuno_sal.so
  "-Wl,-rpath,${LVX_OFFICE_PROGRAM_DIR}")
add_dependencies(lvx_uno uno_headers)

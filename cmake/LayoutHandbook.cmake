# Copies the handbook (DOCS/handbuch/*.md) into DST/HTMLHelp/handbuch and the
# pictures it links into DST/HTMLHelp/screens, so that its relative links
# work in the help window. The handbook is the program's, not the user's:
# newer chapters replace older ones.
include("${CMAKE_CURRENT_LIST_DIR}/HandbookPictures.cmake")
file(GLOB chapters "${DOCS}/handbuch/*.md")
file(MAKE_DIRECTORY "${DST}/HTMLHelp/handbuch" "${DST}/HTMLHelp/screens")
foreach(chapter ${chapters})
  get_filename_component(name "${chapter}" NAME)
  file(COPY_FILE "${chapter}" "${DST}/HTMLHelp/handbuch/${name}" ONLY_IF_DIFFERENT)
endforeach()
lvx_handbook_pictures(pictures "${DOCS}")
foreach(picture ${pictures})
  if(EXISTS "${DOCS}/screens/${picture}")
    file(COPY_FILE "${DOCS}/screens/${picture}" "${DST}/HTMLHelp/screens/${picture}" ONLY_IF_DIFFERENT)
  endif()
endforeach()

# Copies the standard folders and their files from SRC into DST, leaving every
# file that is already there alone: plans and lists a user changed in the
# program folder survive a rebuild.
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f ${files})
  get_filename_component(name "${f}" NAME)
  get_filename_component(dir "${DST}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(NOT name STREQUAL ".keep" AND NOT EXISTS "${DST}/${f}")
    file(COPY "${SRC}/${f}" DESTINATION "${dir}")
  endif()
endforeach()

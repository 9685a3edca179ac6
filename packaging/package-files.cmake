# Run by CPack on the staged files, before the package is made: what a Debian package is
# expected to hold. The binaries are stripped (their debug information kept beside the package
# as .debug files), the manual pages compressed, each edition's launcher given the editions'
# page, and the copyright and changelog added.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
set(debug "${CPACK_VC_DEBUG_DIR}")
file(MAKE_DIRECTORY "${debug}")
file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${root}/lib/videoconverter/*")
foreach(f IN LISTS candidates)
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  file(READ "${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # ELF
    get_filename_component(name "${f}" NAME)
    execute_process(COMMAND objcopy --only-keep-debug "${f}" "${debug}/${name}.debug")
    execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${f}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${f}")
    endif()
  endif()
endforeach()

# Manual pages compressed; each edition's launcher gets the editions' page.
file(GLOB pages "${root}/share/man/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
endforeach()
foreach(launcher IN LISTS CPACK_VC_LAUNCHERS)
  if(NOT launcher STREQUAL "videoconverter")
    file(CREATE_LINK videoconverter.1.gz "${root}/share/man/man1/${launcher}.1.gz" SYMBOLIC)
  endif()
endforeach()

# The copyright (machine-readable) and the changelog of a native package.
set(doc "${root}/share/doc/videoconverter")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_VC_SOURCE_DIR}/packaging/copyright" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_VC_SOURCE_DIR}/packaging/changelog" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND gzip -9nf "${doc}/changelog")

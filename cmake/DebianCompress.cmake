# kestrix_deb_compressed(<var> <path> <size in bytes>): the name a file of
# usr/share/doc has in a Debian package, where dh_compress gzips documents
# above 4 KiB and every changelog and NEWS file, but not images, compressed
# files, web pages or the copyright: <path>.gz where it is compressed, else
# <path>. The cpack route compresses by it (cmake/DebianPackages.cmake) and
# the package test expects its names (tests/install/deb_package.cmake); the
# release test compares with what debhelper does.
function(kestrix_deb_compressed var path size)
  get_filename_component(name "${path}" NAME)
  string(TOLOWER "${name}" lower)
  set(${var} "${path}" PARENT_SCOPE)
  if(NOT path MATCHES "^(usr/)?share/doc/" OR name STREQUAL "copyright"
     OR lower MATCHES "\\.(gz|xz|bz2|z|lz|lzma|tgz|taz|zip|jar|epub|gif|png|jpe?g|svgz?|x?html?|css|js|woff2?)$")
    return()
  endif()
  if(size GREATER 4096 OR name MATCHES "^(changelog|NEWS)")
    set(${var} "${path}.gz" PARENT_SCOPE)
  endif()
endfunction()

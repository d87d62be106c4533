# Writes the site's service worker (sw.js) from its template: the list of the
# site's files with the SHA-256 of each, and a cache name made of the
# project's version and a hash of every file, so that any change of the site
# is a new cache. Run after the site is built:
#   cmake -DSITE=DIR -DVERSION=X.Y -DTEMPLATE=sw.js.in -P siteversion.cmake
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(sums "")
set(TILVEN_SITE_FILES "")
foreach(name ${names})
  if(NOT IS_DIRECTORY ${SITE}/${name})
    file(SHA256 ${SITE}/${name} sum)
    string(APPEND sums "${name} ${sum}\n")
    string(APPEND TILVEN_SITE_FILES ",\n  ['${name}', '${sum}']")
    if(name STREQUAL "index.html")
      set(indexsum ${sum})
    endif()
  endif()
endforeach()
# The site's address itself is its index.html.
set(TILVEN_SITE_FILES "\n  ['./', '${indexsum}']${TILVEN_SITE_FILES},\n")
string(SHA256 all "${sums}")
string(SUBSTRING ${all} 0 16 short)
set(TILVEN_SITE_VERSION "${VERSION}-${short}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

# Renders one page of the guide or the reference from Markdown to a page of HTML that stands alone
# beside its images/ folder, with an id on every heading and a contents list of its sections:
#   cmake -DCMARK_GFM=... -DSOURCE=guide.en.md -DOUTPUT=guide.en.html -DLANGUAGE=en -P render_guide.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMARK_GFM} --extension table --extension autolink --to html ${SOURCE}
  OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not render ${SOURCE}")
endif()

# The other pages, the other language's and the guide's or the reference's, lie beside this one.
string(REGEX REPLACE "href=\"((guide|reference)\\.[A-Za-z-]+)\\.md" "href=\"\\1.html" body
       "${body}")

# The id of a heading whose HTML is inner, made as GitHub makes it for the Markdown page, so that
# a link to page.md#id works there and here: the text in lower case without punctuation, each
# space a hyphen, and "-1", "-2" ... after an id the page has already. taken lists those.
function(heading_id inner taken out)
  string(REGEX REPLACE "<[^>]*>|&[#a-zA-Z0-9]+;" "" text "${inner}")
  string(TOLOWER "${text}" text)
  foreach(mark "（" "）" "、" "：" "，" "。" "“" "”" "？" "！" "；" "…" "·" "—" "→" "×")
    string(REPLACE "${mark}" "" text "${text}")
  endforeach()
  string(REGEX REPLACE "[]!\"#$%&'()*+,./:;<=>?@[\\^`{|}~]" "" text "${text}")
  string(REPLACE " " "-" id "${text}")
  set(number 0)
  while("${id}" IN_LIST taken)
    math(EXPR number "${number} + 1")
    set(id "${text}-${number}")
    string(REPLACE " " "-" id "${id}")
  endwhile()
  set(${out} "${id}" PARENT_SCOPE)
endfunction()

# Every heading gets its id and a link to itself; the sections (h2) and their parts (h3) are
# listed, nested, in the contents, which goes before the first section.
set(rest "${body}")
set(body "")
set(taken "")
set(contents "")
set(part_list_open FALSE)
while(TRUE)
  string(REGEX MATCH "<h([1-6])>([^\n]*)</h[1-6]>" heading "${rest}")
  if(NOT heading)
    break()
  endif()
  set(level ${CMAKE_MATCH_1})
  set(inner "${CMAKE_MATCH_2}")
  string(FIND "${rest}" "${heading}" at)
  string(SUBSTRING "${rest}" 0 ${at} before)
  string(LENGTH "${heading}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)

  heading_id("${inner}" "${taken}" id)
  list(APPEND taken "${id}")
  if(level EQUAL 1)
    set(body "${body}${before}<h1 id=\"${id}\">${inner}</h1>")
    continue()
  endif()
  if(level EQUAL 2 AND contents STREQUAL "")
    set(intro "${body}${before}")
    set(body "")
    set(before "")
  endif()
  set(body "${body}${before}<h${level} id=\"${id}\">${inner} <a class=\"anchor\" href=\"#${id}\">#</a></h${level}>")

  set(item "<a href=\"#${id}\">${inner}</a>")
  if(level EQUAL 2)
    if(part_list_open)
      set(contents "${contents}</ul>\n")
      set(part_list_open FALSE)
    endif()
    if(NOT contents STREQUAL "")
      set(contents "${contents}</li>\n")
    endif()
    set(contents "${contents}<li>${item}")
  elseif(level EQUAL 3)
    if(NOT part_list_open)
      set(contents "${contents}\n<ul>\n")
      set(part_list_open TRUE)
    endif()
    set(contents "${contents}<li>${item}</li>\n")
  endif()
endwhile()
set(body "${body}${rest}")
if(part_list_open)
  set(contents "${contents}</ul>\n")
endif()
if(NOT contents STREQUAL "")
  if(LANGUAGE STREQUAL "en")
    set(contents_title "Contents")
  else()
    set(contents_title "目录")
  endif()
  set(body "${intro}<nav class=\"contents\" aria-label=\"${contents_title}\">
<p class=\"contents-title\">${contents_title}</p>
<ul>
${contents}</li>
</ul>
</nav>
${body}")
endif()

# The title is the page's first heading, read as UTF-8 so that no Chinese character is dropped.
file(STRINGS ${SOURCE} heading LIMIT_COUNT 1 REGEX "^# " ENCODING UTF-8)
string(REGEX REPLACE "^# " "" title "${heading}")
get_filename_component(folder ${CMAKE_SCRIPT_MODE_FILE} DIRECTORY)
file(READ ${folder}/guide.css style)

file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"${LANGUAGE}\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
${style}</style>
</head>
<body>
${body}</body>
</html>
")

# Renders one page of the guide or the reference from Markdown to a page of HTML that stands alone
# beside its images/ folder:
#   cmake -DCMARK_GFM=... -DSOURCE=guide.en.md -DOUTPUT=guide.en.html -DLANGUAGE=en -P render_guide.cmake
execute_process(
  COMMAND ${CMARK_GFM} --extension table --extension autolink --to html ${SOURCE}
  OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not render ${SOURCE}")
endif()

# The other pages, the other language's and the guide's or the reference's, lie beside this one.
string(REGEX REPLACE "href=\"((guide|reference)\\.[A-Za-z-]+)\\.md" "href=\"\\1.html" body
       "${body}")

file(STRINGS ${SOURCE} heading LIMIT_COUNT 1 REGEX "^# ")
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

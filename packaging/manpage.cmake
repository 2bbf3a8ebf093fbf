# Writes the manual page of tolvo-calc from its --help, so the two never disagree.
#   cmake -DPROGRAM=path/to/tolvo-calc -DOUT=tolvo-calc.1.gz -DVERSION=1.0 -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
# roff: a backslash is \e, a minus is \-, a line may not begin with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\\.gz$" "" page "${OUT}")
file(WRITE ${page} ".TH TOLVO\\-CALC 1 \"\" \"Tolvo ${VERSION}\" \"User Commands\"
.SH NAME
tolvo\\-calc \\- monthly pay of public servants, one employee or a CSV file of them
.SH DESCRIPTION
.nf
${help}.fi
")
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${page} failed (${rc})")
endif()

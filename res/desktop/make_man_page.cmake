# Writes the man page velmora.1 from the program's own --help texts: the window's, then each
# mode's, so the page never says other than the program. Run with -DPROGRAM=... -DOUTPUT=...
# -DVERSION=... -P.

function(help_of out)
    # A sanitizer build's leak check would fail the build for what Qt keeps until exit.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
        ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${result}): ${error}")
    endif()
    # The program is named as a user runs it.
    string(REPLACE "${PROGRAM}" "velmora" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# In troff a backslash is written \e, a minus sign \- (a bare one may print as a hyphen), and
# a line that starts with . or ' is text.
function(as_troff out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(window --help)
# The modes, as the window's help lists them: "  velmora --MODE ...".
string(REGEX MATCHALL "\n  velmora --[a-z-]+" listed "${window}")
set(modes "")
foreach(line IN LISTS listed)
    string(REGEX REPLACE ".*velmora (--[a-z-]+)" "\\1" mode "${line}")
    list(APPEND modes "${mode}")
endforeach()
list(REMOVE_DUPLICATES modes)
if(modes STREQUAL "")
    message(FATAL_ERROR "velmora --help lists no mode:\n${window}")
endif()

set(page ".TH VELMORA 1 \"\" \"VELMORA ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nvelmora \\- viewer for the raster files of inkjet RIPs\n")
string(APPEND page ".SH SYNOPSIS\n.B velmora\n[\\fIRIPFILE\\fR]\n")
foreach(mode IN LISTS modes)
    as_troff(option "${mode}")
    string(APPEND page ".br\n.B velmora ${option}\n\\&...\n")
endforeach()
as_troff(text "${window}")
string(APPEND page ".SH DESCRIPTION\n.nf\n${text}.fi\n")
foreach(mode IN LISTS modes)
    help_of(help ${mode} --help)
    as_troff(text "${help}")
    as_troff(option "${mode}")
    string(APPEND page ".SH \"${option}\"\n.nf\n${text}.fi\n")
endforeach()
file(WRITE "${OUTPUT}" "${page}")

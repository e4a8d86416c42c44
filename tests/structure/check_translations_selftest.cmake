# Runs the translation check on the fixture: a namespaced class whose texts
# tr() looks up under "a::b::CWidget", a text under an explicit context, and
# one text in the allow-list. Each case is a translations folder (or allow-list)
# holding one fault the check must report, and one holding none.
set(cases
  "good~allow.txt~0~0 faults"
  "bare-context~allow.txt~1~context \"CWidget\" names no class or context of the code \\(tr\\(\\) looks its texts up under \"a::b::CWidget\"\\)"
  "missing~allow.txt~1~no Chinese translation: context \"a::b::CWidget\" text \"Hello\""
  "english~allow.txt~1~no Chinese translation: context \"a::b::CWidget\" text \"Hello\""
  "good~allow-stale.txt~1~allow-list entry matches no text of the code: a::b::CWidget \\| Gone")
set(failed 0)
foreach(c IN LISTS cases)
  string(REPLACE "~" ";" parts "${c}")
  list(GET parts 0 dir)
  list(GET parts 1 allow)
  list(GET parts 2 want_rc)
  list(GET parts 3 want)
  execute_process(
    COMMAND ${CHECK} --source ${FIXTURE} --folders src --translations ${FIXTURE}/${dir}
            --allow ${FIXTURE}/${allow} --work ${WORK}/${dir} --moc ${MOC} --lupdate ${LUPDATE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL want_rc OR NOT out MATCHES "${want}")
    message(SEND_ERROR "case ${dir} with ${allow}: exit ${rc} (want ${want_rc}), output:\n${out}${err}\nwanted: ${want}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the translation check missed a fault")
endif()

# kestrix-calc: good calls print value, hex, bits and errno; each form of bad
# input gives exit status 2, one line on stderr and nothing on stdout.
# CALC: the program; WORK: a folder for the inputs it is given.
file(MAKE_DIRECTORY ${WORK})
function(run)
  execute_process(COMMAND ${CALC} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_good pattern)
  run(${ARGN})
  if(NOT rc EQUAL 0 OR NOT out MATCHES "${pattern}" OR NOT err STREQUAL "")
    message(FATAL_ERROR "kestrix-calc ${ARGN}: rc=${rc}\nstdout: ${out}\nstderr: ${err}\nwanted: ${pattern}")
  endif()
endfunction()

function(expect_bad what)
  run(${ARGN})
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines n)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT n EQUAL 1 OR NOT err MATCHES "${what}")
    message(FATAL_ERROR "kestrix-calc ${ARGN}: rc=${rc}\nstdout: ${out}\nstderr: ${err}\nwanted: ${what}")
  endif()
endfunction()

expect_good("trunc\\(-2.5\\) = -2.00000000000000000000e\\+00\n  hex:   -0x8p-2\n  bits:  0xc000:8000000000000000\n  errno: unchanged"
            trunc -2.5)
expect_good("bits:  0x7ffe:ffffffffffffffff\n  errno: ERANGE" trunc inf)
expect_good("bits:  0xfffe:ffffffffffffffff\n  errno: ERANGE" round 0x7fff:8000000000000001)
expect_good("lround\\(0x1.8p\\+1\\) = 3\n  errno: unchanged" lround 0x1.8p+1)
expect_good("copysign\\(max, -0\\) = -1.18973149535723176502e\\+4932" copysign max -0)
expect_good("x .*\n-2.0+e\\+00 +-2.0+e\\+00 .*unchanged\n.*\n2.0+e\\+00 +2.0+e\\+00 " trunc --range -2 2 3)
expect_good("\nerfc +erfcl +kestrix_erfcl +1 argument .*\nfmax +fmaxl +kestrix_fmaxl +2 arguments " --list)

# A function answers to its short name, its long-double name and its entry
# point's name, and the output names it by its short name.
foreach(name IN ITEMS erfc erfcl kestrix_erfcl)
  expect_good("^erfc\\(3\\) = 2.20904969985854413710e-05\n.*bits:  0x3fef:b94efb281a11505d\n  errno: unchanged\n$" ${name} 3)
endforeach()
foreach(name IN ITEMS tgamma tgammal kestrix_tgammal)
  expect_good("^tgamma\\(-1\\) = .*bits:  0x7fff:c000000000000000\n  errno: EDOM\n$" ${name} -1)
endforeach()
foreach(name IN ITEMS llround llroundl kestrix_llroundl)
  expect_good("^llround\\(1e30\\) = 9223372036854775807\n  errno: ERANGE\n$" ${name} 1e30)
endforeach()
expect_good("nexttoward\\(1, 2\\) = 1.00000000000000000011e\\+00" kestrix_nexttowardl 1 2)
expect_good("usage: kestrix-calc" --help)

expect_good("^kestrix-calc \\(kestrix-math\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$" --version)

# The named values in any case, infinity among them; a literal whose value
# is not what was typed (beyond LDBL_MAX, or rounded to zero) is refused,
# a subnormal one taken.
foreach(spelling IN ITEMS inf INF Inf infinity Infinity INFINITY)
  expect_good("bits:  0x7fff:8000000000000000\n" copysign ${spelling} ${spelling})
  expect_good("bits:  0xffff:8000000000000000\n" copysign -${spelling} -${spelling})
endforeach()
foreach(spelling IN ITEMS nan NaN NAN)
  expect_good("bits:  0x7fff:c000000000000000\n" copysign ${spelling} ${spelling})
endforeach()
expect_good("bits:  0x0000:0000000000000001\n" copysign 0x1p-16445 1)
expect_good("bits:  0x0000:0000000000000001\n" copysign 3.7e-4951 1)
expect_bad("^kestrix-calc: '1e99999' overflows" erfc 1e99999)
expect_bad("^kestrix-calc: '-0x1p16384' overflows" erfc -0x1p16384)
expect_bad("^kestrix-calc: '1e-99999' underflows to zero" erfc 1e-99999)
expect_bad("^kestrix-calc: '-1e-4952' underflows to zero" erfc -1e-4952)

# --range over the whole finite axis: no point overflows, the ends are A and
# B themselves, and the middle is 0.
expect_good("x .*\n-1.18973149535723176502e\\+4932 +-1.0+e\\+00 +0xbfff:8000000000000000 +unchanged\n0.0+e\\+00 +0.0+e\\+00 .*\n1.18973149535723176502e\\+4932 +1.0+e\\+00 +0x3fff:8000000000000000 +unchanged\n$"
            erf --range -max max 3)
run(erf --range max -max 101)
if(NOT rc EQUAL 0 OR out MATCHES "nan|inf")
  message(FATAL_ERROR "erf --range max -max 101: rc=${rc}\n${out}${err}")
endif()
expect_bad("--range needs finite A and B, got 'inf'" erf --range 0 inf 3)
expect_bad("--range needs finite A and B, got 'nan'" erf --range nan 1 3)

# No arguments: the usage line alone. Errors are one short line each.
expect_bad("^usage: kestrix-calc \\[OPTIONS\\] FUNC ARG \\[ARG\\] \\(and --range, --batch, --list: see --help\\)\n$")
expect_bad("^kestrix-calc: unknown function 'sqrt' \\(kestrix-calc --list names the live ones\\)\n$" sqrt 2)
expect_bad("^kestrix-calc: unknown option '--bogus'" --bogus)

# A result that cannot be written is a failure.
foreach(args IN ITEMS "erfc;3" "--list" "--version" "trunc;--range;0;1;5")
  execute_process(COMMAND ${CALC} ${args} OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^kestrix-calc: write error: No space left on device\n$")
    message(FATAL_ERROR "kestrix-calc ${args} >/dev/full: rc=${rc}\nstderr: ${err}")
  endif()
endforeach()
# Near misses of the three spellings are refused.
foreach(name IN ITEMS kestrix_erfc erfcll kestrix_erfcl_ ERFC erf_c kestrix_ l)
  expect_bad("unknown function '${name}'" "${name}" 3)
endforeach()
expect_bad("trunc takes 1 argument, got 2" trunc 1 2)
expect_bad("fmax takes 2 arguments, got 1" fmax 1)
expect_bad("^kestrix-calc: 'abc' is not a number\n$" trunc abc)
expect_bad("'infin' is not a number" trunc infin)
expect_bad("'1.5x' is not a number" trunc 1.5x)
expect_bad("'0x7fff:zz' is not a raw 80-bit pattern" trunc 0x7fff:zz)
expect_bad("--range takes A B N" trunc --range 1 2)

# --format: each form alone on one line with errno, and value for scripts;
# --digits for the decimal forms. Integers in hex and as their pattern.
expect_good("^erfc\\(3\\) = 2.20904969985854413710e-05  errno: unchanged\n$" --format dec erfc 3)
expect_good("^erfc\\(3\\) = 0xb.94efb281a11505dp-19  errno: unchanged\n$" --format hex erfc 3)
expect_good("^erfc\\(3\\) = 0x3fef:b94efb281a11505d  errno: unchanged\n$" --format=bits erfc 3)
expect_good("^2.20904969985854413710e-05\n$" --format value erfc 3)
expect_good("^2.2090e-05\n$" --format value --digits 5 erfc 3)
expect_good("^2e-05\n$" --digits=1 --format value erfc 3)
expect_good("^erfc\\(3\\) = 2.209049699858544137099794391374896554425e-05\n" --digits 40 erfc 3)
expect_good("^-3\n$" --format value lround -3)
expect_good("^lround\\(-3\\) = -0x3  errno: unchanged\n$" --format hex lround -3)
expect_good("^lround\\(-3\\) = 0xfffffffffffffffd  errno: unchanged\n$" --format bits lround -3)
expect_good("^tgamma\\(-1\\) = nan  errno: EDOM\n$" --format dec tgamma -1)
expect_bad("^kestrix-calc: 'oct' is not a format \\(dec, hex, bits or value\\)\n$" --format oct erfc 3)
expect_bad("'0' is not a digit count \\(1 to 100\\)" --digits 0 erfc 3)
expect_bad("'101' is not a digit count" --digits 101 erfc 3)
expect_bad("'x' is not a digit count" --digits x erfc 3)
expect_bad("--format needs a value" --format)
expect_bad("'--compare' after FUNC: options go before it" erfc 3 --compare)

# gammasgn, the headers' inline function, under its three names.
foreach(name IN ITEMS gammasgn gammasgnl kestrix_gammasgnl)
  expect_good("^gammasgn\\(-0.5\\) = -1.00000000000000000000e\\+00\n" ${name} -0.5)
endforeach()
expect_good("^gammasgn\\(-0\\) = -1.0+e\\+00  errno: unchanged\n$" --format dec gammasgn -0)
expect_good("^gammasgn\\(-2\\) = nan  errno: unchanged\n$" --format dec gammasgn -2)
expect_good("\ngammasgn +gammasgnl +kestrix_gammasgnl +1 argument +never sets errno\n" --list)

# --compare: the three sides in aligned columns, the platform's missing
# gammasgnl said so; the exact values are checked against MPFR by
# calc_compare (tests/tools/calc_compare_test.cpp).
expect_good("^erfc\\(3\\)\n  kestrix_erfcl  2.20904969985854413710e-05  [0-9.]+ ulp  errno: unchanged\n  erfcl          [-0-9.e]+  [0-9.]+ ulp  errno: unchanged\n  exact          2.20904969985854413727e-05  0.075 ulp\n$"
            --compare erfc 3)
expect_good("\n  gammasgnl          \\(not in the C library\\)\n  exact              -1.0+e\\+00  0.000 ulp\n$"
            --compare gammasgn -0.5)
expect_good("\n  exact            1.00000000000000000002e\\+30  \\(no integer result\\)\n$"
            --compare lround 1e30)
expect_good("^-1e\\+00 0.000 - - -1e\\+00\n$" --compare --format value --digits 1 gammasgn -0.5)

# --batch: one answer per line, blank lines passed over; a bad line gives one
# message naming its number and the next lines are answered; status 2.
function(run_batch input)
  file(WRITE ${WORK}/batch.in "${input}")
  execute_process(COMMAND ${CALC} ${ARGN} --batch INPUT_FILE ${WORK}/batch.in
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
run_batch("erfc 3\n\n  lround\t2.5  \nsqrt 2\nfmax 1\ntrunc abc\nhypot 3 4\n")
if(NOT rc EQUAL 2
   OR NOT out STREQUAL "erfc(3) = 2.20904969985854413710e-05  0xb.94efb281a11505dp-19  0x3fef:b94efb281a11505d  errno: unchanged\nlround(2.5) = 3  errno: unchanged\nhypot(3, 4) = 5.00000000000000000000e+00  0xap-1  0x4001:a000000000000000  errno: unchanged\n"
   OR NOT err STREQUAL "kestrix-calc: line 4: unknown function 'sqrt' (kestrix-calc --list names the live ones)\nkestrix-calc: line 5: fmax takes 2 arguments, got 1\nkestrix-calc: line 6: 'abc' is not a number\n")
  message(FATAL_ERROR "--batch with bad lines: rc=${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
run_batch("erfc 3\nlround 1e30\n" --format value)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "2.20904969985854413710e-05\n9223372036854775807\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "--batch --format value: rc=${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
run_batch("erfc 3\n" --compare --format bits)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^erfc\\(3\\) = kestrix_erfcl 0x3fef:b94efb281a11505d [0-9.]+ ulp errno: unchanged \\| erfcl 0x3fef:[0-9a-f]+ [0-9.]+ ulp errno: unchanged \\| exact 0x3fef:b94efb281a11505e 0.075 ulp\n$")
  message(FATAL_ERROR "--batch --compare: rc=${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
run_batch("")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "--batch on empty input: rc=${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
expect_bad("--batch reads FUNC ARG \\[ARG\\] from standard input, not from 'erfc'" --batch erfc 3)

# --help fits 80 columns.
run(--help)
string(REPLACE "\n" ";" help_lines "${out}")
foreach(line IN LISTS help_lines)
  string(LENGTH "${line}" n)
  if(n GREATER 80)
    message(FATAL_ERROR "--help has a line of ${n} columns: ${line}")
  endif()
endforeach()
foreach(option IN ITEMS --compare --digits --format --batch --range --list)
  if(NOT out MATCHES "\n  ${option} ")
    message(FATAL_ERROR "--help does not describe ${option}")
  endif()
endforeach()

# --range keeps its columns in line through 4-digit decimal exponents and
# 5-digit binary ones (erfc's results fall to 1e-4929 = 0x8p-16374), in
# every form: the pattern's colon and the errno field start in one column
# on every line, the heading's "errno" too.
function(expect_aligned)
  run(${ARGN})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kestrix-calc ${ARGN}: rc=${rc}\n${err}")
  endif()
  string(REGEX REPLACE "\n$" "" body "${out}")
  string(REPLACE "\n" ";" lines "${body}")
  set(colon)
  set(last)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^(.* )[^ ]+$" _ "${line}")
    string(LENGTH "${CMAKE_MATCH_1}" at)
    string(FIND "${line}" ":" c REVERSE)
    if(NOT line MATCHES "^x ")
      if(colon AND NOT c EQUAL colon)
        message(FATAL_ERROR "kestrix-calc ${ARGN}: the pattern moves on\n${line}\n${out}")
      endif()
      set(colon ${c})
    endif()
    if(last AND NOT at EQUAL last)
      message(FATAL_ERROR "kestrix-calc ${ARGN}: the errno column moves on\n${line}\n${out}")
    endif()
    set(last ${at})
  endforeach()
endfunction()
foreach(form IN ITEMS dec hex bits)
  expect_aligned(--format ${form} erfc --range 0.5 106.5 9)
  expect_aligned(--format ${form} erfc --range -max max 5)
  expect_aligned(--format ${form} lround --range -1e30 1e30 5)
endforeach()
expect_aligned(--digits 3 tgamma --range -1e-4940 1e-4940 4)
expect_good("^x +erfc +bits +errno\n0.0+e\\+00 +1.0+e\\+00 +0x3fff:8000000000000000  unchanged\n" erfc --range 0 106.5 9)
expect_good("^x +erfc +bits +errno +ulps +erfcl ulps\n0.0+e\\+00 +1.0+e\\+00 +0x3fff:8000000000000000  unchanged  0.000 +0.000\n"
            --compare erfc --range 0 106.5 9)
expect_good("^0.0e\\+00 1.0e\\+00\n5.0e-01 4.8e-01\n1.0e\\+00 1.6e-01\n$" --format value --digits 2 erfc --range 0 1 3)

# A reader that goes away early: status 1 and the reason, not death by
# SIGPIPE (141), on a --range table and on --batch.
foreach(args IN ITEMS "erfc --range 0 1 1000000" "--batch")
  file(WRITE ${WORK}/pipe.sh "
{ yes 'erfc 3' | head -n 200000 | \"$1\" $2; echo \"status $?\" >&2; } | head -c 1 >/dev/null
")
  execute_process(COMMAND sh ${WORK}/pipe.sh ${CALC} "${args}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT err MATCHES "^kestrix-calc: write error: Broken pipe\nstatus 1\n$")
    message(FATAL_ERROR "kestrix-calc ${args} into a closed pipe: ${err}")
  endif()
endforeach()
file(WRITE ${WORK}/batch.in "erfc 3\n")
foreach(args IN ITEMS "erfc;3" "--batch")
  execute_process(COMMAND ${CALC} ${args} INPUT_FILE ${WORK}/batch.in OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^kestrix-calc: write error: No space left on device\n$")
    message(FATAL_ERROR "kestrix-calc ${args} >/dev/full: rc=${rc}\nstderr: ${err}")
  endif()
endforeach()

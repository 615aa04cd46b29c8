# kestrix-calc: good calls print value, hex, bits and errno; each form of bad
# input gives exit status 2, one line on stderr and nothing on stdout.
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
expect_bad("^usage: kestrix-calc FUNC ARG \\[ARG\\] \\| FUNC --range A B N \\| --list \\| --help \\| --version\n$")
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

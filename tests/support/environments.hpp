// The callers' floating-point environments a program can run the library
// in: the x87 control word (precision, rounding, exception masks) and MXCSR
// (flush to zero, denormals are zero, rounding, exception masks), as one
// table that the environment tests and the fuzz targets share. Every entry
// point must give in each of them the bits and errno it gives in the default
// one, but for nextafter's step from a zero, which is LDBL_MIN where MXCSR
// flushes or zeroes denormals.
#ifndef KESTRIX_TESTS_SUPPORT_ENVIRONMENTS_HPP
#define KESTRIX_TESTS_SUPPORT_ENVIRONMENTS_HPP

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace kestrix_harness {

struct environment {
  const char* name;
  std::uint16_t x87;   // the control word
  std::uint32_t mxcsr;  // its control bits; the flags are cleared on entry
};

constexpr std::uint16_t x87_default = 0x037f;
constexpr std::uint32_t mxcsr_default = 0x1f80;
constexpr std::uint32_t mxcsr_ftz = 0x8000, mxcsr_daz = 0x0040;

// x87: precision in bits 8-9 (00 24, 10 53, 11 64), rounding in 10-11 (00
// nearest, 01 down, 10 up, 11 toward zero), masks in 0-5 (invalid,
// denormal, zero divide, overflow, underflow, precision). MXCSR: rounding in
// 13-14 as the x87's, masks in 7-12.
inline const environment* environments(std::size_t* count) {
  static const environment table[] = {
      {"default", 0x037f, 0x1f80},
      {"64 bits, down", 0x077f, 0x1f80},
      {"64 bits, up", 0x0b7f, 0x1f80},
      {"64 bits, toward zero", 0x0f7f, 0x1f80},
      {"53 bits, nearest", 0x027f, 0x1f80},
      {"53 bits, down", 0x067f, 0x1f80},
      {"53 bits, up", 0x0a7f, 0x1f80},
      {"53 bits, toward zero", 0x0e7f, 0x1f80},
      {"24 bits, nearest", 0x007f, 0x1f80},
      {"24 bits, down", 0x047f, 0x1f80},
      {"24 bits, up", 0x087f, 0x1f80},
      {"24 bits, toward zero", 0x0c7f, 0x1f80},
      {"invalid unmasked", 0x037e, 0x1f80},
      {"denormal operand unmasked", 0x037d, 0x1f80},
      {"zero divide unmasked", 0x037b, 0x1f80},
      {"overflow unmasked", 0x0377, 0x1f80},
      {"underflow unmasked", 0x036f, 0x1f80},
      {"inexact unmasked", 0x035f, 0x1f80},
      {"every x87 exception unmasked", 0x0340, 0x1f80},
      {"the infinity bit (ignored)", 0x137f, 0x1f80},
      {"MXCSR flush to zero", 0x037f, 0x1f80 | mxcsr_ftz},
      {"MXCSR denormals are zero", 0x037f, 0x1f80 | mxcsr_daz},
      {"MXCSR flush to zero and denormals are zero (-ffast-math)", 0x037f, 0x1f80 | mxcsr_ftz | mxcsr_daz},
      {"MXCSR up", 0x037f, 0x5f80},
      {"MXCSR toward zero", 0x037f, 0x7f80},
      {"every MXCSR exception unmasked", 0x037f, 0x0000},
      {"53 bits up, every exception unmasked, MXCSR the same", 0x0a40, 0x4000 | mxcsr_ftz | mxcsr_daz},
      {"24 bits toward zero, invalid and overflow unmasked, -ffast-math MXCSR", 0x0c76,
       0x1f80 | mxcsr_ftz | mxcsr_daz},
  };
  *count = sizeof table / sizeof table[0];
  return table;
}

// The harshest of them: reduced precision, directed rounding, every
// exception unmasked, both MXCSR modes.
inline const environment& harshest_environment() {
  std::size_t n;
  return environments(&n)[26];
}

inline bool flushes_denormals(const environment& e) { return (e.mxcsr & (mxcsr_ftz | mxcsr_daz)) != 0; }

struct words {
  std::uint16_t x87, status;
  std::uint32_t mxcsr;
};

inline words read_words() {
  words w;
  __asm__ volatile("fnstcw %0" : "=m"(w.x87));
  __asm__ volatile("fnstsw %0" : "=m"(w.status));
  __asm__ volatile("stmxcsr %0" : "=m"(w.mxcsr));
  return w;
}

// Flags cleared first, so that unmasking leaves nothing pending.
inline void enter(const environment& e) {
  std::uint32_t m = e.mxcsr;
  __asm__ volatile("fnclex" ::: "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(m) : "memory");
  __asm__ volatile("fldcw %0" : : "m"(e.x87) : "memory");
}

inline void leave() {
  std::uint32_t m = mxcsr_default;
  __asm__ volatile("fnclex" ::: "memory");
  __asm__ volatile("fldcw %0" : : "m"(x87_default) : "memory");
  __asm__ volatile("ldmxcsr %0" : : "m"(m) : "memory");
}

// A trap ends the process at once; the handler says which call it was, from
// what the caller noted before it (no formatting on the way: a call costs
// no more for being noted, and the handler needs no allocation).
struct call_note {
  const char* function;
  const char* environment;
  unsigned char x[10], y[10];
  int arity;
};

inline call_note& current_call() {
  static call_note note;
  return note;
}

inline void note_call(const char* function, const environment& e, const long double* x, const long double* y) {
  call_note& n = current_call();
  n.function = function;
  n.environment = e.name;
  std::memcpy(n.x, x, 10);
  if (y) std::memcpy(n.y, y, 10);
  n.arity = y ? 2 : 1;
}

inline void write_text(const char* s) { (void)!write(2, s, std::strlen(s)); }

inline void write_pattern(const unsigned char* b) {
  static const char digits[] = "0123456789abcdef";
  char out[24];
  int k = 0;
  out[k++] = '0';
  out[k++] = 'x';
  for (int i = 9; i >= 0; --i) {
    out[k++] = digits[b[i] >> 4];
    out[k++] = digits[b[i] & 15];
    if (i == 8) out[k++] = ':';
  }
  (void)!write(2, out, static_cast<std::size_t>(k));
}

extern "C" inline void report_trap(int) {
  const call_note& n = current_call();
  write_text("\nSIGFPE: the library trapped in ");
  write_text(n.function ? n.function : "(no call noted)");
  write_text("(");
  write_pattern(n.x);
  if (n.arity == 2) {
    write_text(", ");
    write_pattern(n.y);
  }
  write_text(") under ");
  write_text(n.environment ? n.environment : "?");
  write_text("\n");
  _exit(3);
}

inline void report_traps() {
  struct sigaction a;
  std::memset(&a, 0, sizeof a);
  a.sa_handler = report_trap;
  sigaction(SIGFPE, &a, nullptr);
}

}  // namespace kestrix_harness

#endif

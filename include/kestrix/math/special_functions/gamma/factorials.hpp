// n! for n = 0 ... 170, each entry the long double nearest the exact integer.
// Entries up to 25! are exact (25! is 2^22 times an odd number of 62 bits);
// from 26! on (odd part of 66 bits) they are rounded to nearest. The gamma
// function reads entries 0 ... 168, for the integers 1 ... 169.
// Plain constant data: no construction at run time.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_FACTORIALS_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_FACTORIALS_HPP

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {

// Entry i of the table; the caller guarantees i <= 170.
template <class T>
KESTRIX_MATH_FORCEINLINE T unchecked_factorial(unsigned i) {
  // The check depends on T, so it fires only when the function is instantiated with another type;
  // merely including the header costs nothing. It is needed because the braces below would accept
  // a narrower type without complaint: 170!, about 7.26e306, still fits a double, so the constants
  // would convert and be rounded a second time to 53 bits. A wider type would compile as well, yet
  // from 26! on its entries would be right only to the 64 bits written here. Supporting another
  // precision therefore takes a table of its own, not a looser condition.
  static_assert(std::numeric_limits<T>::digits == 64, "the table holds 64-bit significands");
  // From 26! on, an entry is a hexadecimal significand with one digit before the point and up to
  // fifteen after it, which is at most 64 bits; the first digit is 8 or more, so the top bit is
  // set and no decimal conversion adds a rounding. Shorter ones just drop trailing zeros.
  // Multiplying by a power of two changes only the exponent, which gives a quick check after an
  // edit: 31! and 32! share their digits with p+109 and p+114 (32 = 2^5), 127! and 128! with p+706
  // and p+713. The bound 171 catches an extra entry, but a lost one would leave a zero at the end.
  static constexpr T factorials[171] = {
        1.0L,  // 0!
        1.0L,  // 1!
        2.0L,  // 2!
        6.0L,  // 3!
        24.0L,  // 4!
        120.0L,  // 5!
        720.0L,  // 6!
        5040.0L,  // 7!
        40320.0L,  // 8!
        362880.0L,  // 9!
        3628800.0L,  // 10!
        39916800.0L,  // 11!
        479001600.0L,  // 12!
        6227020800.0L,  // 13!
        87178291200.0L,  // 14!
        1307674368000.0L,  // 15!
        20922789888000.0L,  // 16!
        355687428096000.0L,  // 17!
        6402373705728000.0L,  // 18!
        121645100408832000.0L,  // 19!
        2432902008176640000.0L,  // 20!
        51090942171709440000.0L,  // 21!
        1124000727777607680000.0L,  // 22!
        25852016738884976640000.0L,  // 23!
        620448401733239439360000.0L,  // 24!
        15511210043330985984000000.0L,  // 25!
        0xa.6cc24f51bf75649p+85L,  // 26!
        0x8.cbc3f2ecf98b0cdp+90L,  // 27!
        0xf.6496e91eb4b3567p+94L,  // 28!
        0xd.f328c343d3c2866p+99L,  // 29!
        0xd.13f6370f96865dfp+104L,  // 30!
        0xc.ab56855719d22bp+109L,  // 31!
        0xc.ab56855719d22bp+114L,  // 32!
        0xd.10b13981d2a0bc6p+119L,  // 33!
        0xd.e1bc4d19efcac82p+124L,  // 34!
        0xf.2ee5f4545e45caep+129L,  // 35!
        0x8.8a61596f7507422p+135L,  // 36!
        0x9.e0008f68df50647p+140L,  // 37!
        0xb.ba00aa4c892f775p+145L,  // 38!
        0xe.4ab0cf8d4731d96p+150L,  // 39!
        0x8.eeae81b84c7f27ep+156L,  // 40!
        0xb.71cf96342202eb1p+161L,  // 41!
        0xf.056075246ca3d49p+166L,  // 42!
        0xa.179cceb478fe12dp+172L,  // 43!
        0xd.e0779c38265d59ep+177L,  // 44!
        0x9.c1d419d77af9a33p+183L,  // 45!
        0xe.06a0e525c0c6da9p+188L,  // 46!
        0xa.4cde2847b992088p+194L,  // 47!
        0xf.734d3c6b965b0cdp+199L,  // 48!
        0xb.d44722425f1db5dp+205L,  // 49!
        0x9.3dd792c3da4f36p+211L,  // 50!
        0xe.ba8f91e823ee3e2p+216L,  // 51!
        0xb.f794a68c9d31927p+222L,  // 52!
        0x9.e90719ec722d0d5p+228L,  // 53!
        0x8.5c9dfddf8056033p+234L,  // 54!
        0xe.5f2f8c582493d58p+239L,  // 55!
        0xc.93499acd20015adp+245L,  // 56!
        0xb.332d8ddeb08134ep+251L,  // 57!
        0xa.26614891cff517fp+257L,  // 58!
        0x9.5b61aee66bb5f21p+263L,  // 59!
        0x8.c5ab93f804fa92fp+269L,  // 60!
        0x8.5c67890864bed41p+275L,  // 61!
        0x8.19844cc02198dd7p+281L,  // 62!
        0xf.f23c771a4224f3fp+286L,  // 63!
        0xf.f23c771a4224f3fp+292L,  // 64!
        0x8.1902b47b5596c3ep+299L,  // 65!
        0x8.59caca1f30437ap+305L,  // 66!
        0x8.be004b98a686a3bp+311L,  // 67!
        0x9.49e0505230ef0dfp+317L,  // 68!
        0xa.03a5d6989cc1bbp+323L,  // 69!
        0xa.f3fd62b6eb73e49p+329L,  // 70!
        0xc.26ad1982ed34919p+335L,  // 71!
        0xd.ab82bcb34adb23cp+341L,  // 72!
        0xf.97a11f3c8161f4cp+347L,  // 73!
        0x9.03a9260efacca18p+354L,  // 74!
        0xa.904a38998de7cd4p+360L,  // 75!
        0xc.8b582336588343cp+366L,  // 76!
        0xf.17a60a5d627ded8p+372L,  // 77!
        0x9.32692e50e804bccp+379L,  // 78!
        0xb.5a39d52bde65d9p+385L,  // 79!
        0xe.30c84a76d5ff4f4p+391L,  // 80!
        0x8.fadebf1f336b902p+398L,  // 81!
        0xb.816d64dff9e1d0bp+404L,  // 82!
        0xe.ebd9ded27810daap+410L,  // 83!
        0x9.cac6fa3a1ecb0f7p+417L,  // 84!
        0xd.0150445530e5b09p+423L,  // 85!
        0x8.bce1ede93cda52ap+430L,  // 86!
        0xb.e0c31f690eb8c85p+436L,  // 87!
        0x8.2a8625983a1f09bp+443L,  // 88!
        0xb.5b228c47b0d3298p+449L,  // 89!
        0xf.f8289544d0a8f26p+455L,  // 90!
        0xb.5a6cda1eec581c5p+462L,  // 91!
        0x8.28fe3cc639df545p+469L,  // 92!
        0xb.db9170500c18869p+475L,  // 93!
        0x8.b53ece7ac8e202dp+482L,  // 94!
        0xc.ed093a7e422f7c3p+488L,  // 95!
        0x9.b1c6ebdeb1a39d2p+495L,  // 96!
        0xe.b1717d7d853bfa3p+501L,  // 97!
        0xb.3fdae4141a01eb8p+508L,  // 98!
        0x8.b3634c678c1d7c3p+515L,  // 99!
        0xd.984b2761caee12p+521L,  // 100!
        0xa.ba2b4d132a1fda3p+528L,  // 101!
        0x8.8c5a816b459161ep+535L,  // 102!
        0xd.c1e1a848a3f5f99p+541L,  // 103!
        0xb.2d8758bb0537dacp+548L,  // 104!
        0x9.2b5906c96a47d17p+555L,  // 105!
        0xf.2fcb733d9806f2ep+561L,  // 106!
        0xc.b1f412557d15cf1p+568L,  // 107!
        0xa.b625ef78218a66bp+575L,  // 108!
        0x9.1f1c4dec4c8fdb7p+582L,  // 109!
        0xf.ad78a5ee2397413p+588L,  // 110!
        0xd.986e9fe482dd2a8p+595L,  // 111!
        0xb.e560cbe7f281853p+602L,  // 112!
        0xa.807f7402c41657ap+609L,  // 113!
        0x9.5a71835276a3e6p+616L,  // 114!
        0x8.6741fbfc169740ap+623L,  // 115!
        0xf.3b2798b8e8f2253p+629L,  // 116!
        0xd.ec12319904ed56p+636L,  // 117!
        0xc.d5a0c5b9108acb4p+643L,  // 118!
        0xb.ee9b77d20d6109p+650L,  // 119!
        0xb.2fb1c054ec8af87p+657L,  // 120!
        0xa.931607d0479b5edp+664L,  // 121!
        0xa.1430ff728440166p+671L,  // 122!
        0x9.af6715780b15958p+678L,  // 123!
        0x9.61ebdccc4abce8dp+685L,  // 124!
        0x9.29a0559f80fc7b6p+692L,  // 125!
        0x9.04f9d44902f8897p+699L,  // 126!
        0x8.f2efe0a070f2986p+706L,  // 127!
        0x8.f2efe0a070f2986p+713L,  // 128!
        0x9.04d5c061b1d47d9p+720L,  // 129!
        0x9.28e91763389bcf9p+727L,  // 130!
        0x9.5fde8def8bef766p+734L,  // 131!
        0x9.aadd825f084ef22p+741L,  // 132!
        0xa.0b8a2976bea2079p+748L,  // 133!
        0xa.8414a3684f919ffp+755L,  // 134!
        0xb.174dc45803eb96ap+762L,  // 135!
        0xb.c8c2a09d842a501p+769L,  // 136!
        0xc.9ce04fe8977549bp+776L,  // 137!
        0xd.9921d626c34a737p+783L,  // 138!
        0xe.c44abe8e1812d96p+790L,  // 139!
        0x8.1358e035b52a4eep+798L,  // 140!
        0x8.e54fe6fb29909aep+805L,  // 141!
        0x9.de64a43ea21c6bdp+812L,  // 142!
        0xb.06746f7df91bc08p+819L,  // 143!
        0xc.6742fd6db83f388p+826L,  // 144!
        0xe.0cf9e3164ab79e1p+833L,  // 145!
        0x8.03668382b69cb82p+841L,  // 146!
        0x9.33e7bb081db7fb7p+848L,  // 147!
        0xa.a403f041625cbacp+855L,  // 148!
        0xc.62ec95ac1c7ff16p+862L,  // 149!
        0xe.83ed3f65b165eeep+869L,  // 150!
        0x8.8fd0f064fba31fep+877L,  // 151!
        0xa.2ac81d77ead1b5ep+884L,  // 152!
        0xc.2723333956aeab7p+891L,  // 153!
        0xe.9f1659a0fc4a264p+898L,  // 154!
        0x8.da52884478c0e52p+906L,  // 155!
        0xa.ca149613732b174p+913L,  // 156!
        0xd.3bdd4013db42da9p+920L,  // 157!
        0x8.2af28d8c415342ep+928L,  // 158!
        0xa.25594bd439256d1p+935L,  // 159!
        0xc.aeaf9ec9476ec86p+942L,  // 160!
        0xf.f3b8e5b92bd958p+949L,  // 161!
        0xa.183b015f2dbf89bp+957L,  // 162!
        0xc.dadb23bf3441e95p+964L,  // 163!
        0x8.3c3462e67d7a398p+972L,  // 164!
        0xa.9d9b877d1dbf8e2p+979L,  // 165!
        0xd.c465b3b642946c5p+986L,  // 166!
        0x8.fb1e583be56ed2ap+994L,  // 167!
        0xb.c997d3ce9d21747p+1001L,  // 168!
        0xf.902a75a6cb762bcp+1008L,  // 169!
        0xa.55bc3220c31c791p+1016L,  // 170!
  };
  // Nothing checks the index here, and being unsigned it cannot show a negative one: an argument
  // of 0 less 1 would arrive as 4294967295. gamma_imp relies on its own tests, z >= 1 and z < 170,
  // before it subtracts 1. For z = 5 it passes 4 and gets 24, which is Gamma(5). Entry 0 also
  // serves tiny negative arguments: for z = -1e-30 the recurrence sets the result to -1e30, z + 1
  // rounds to exactly 1, and multiplying by 0! = 1 leaves -1e30, the leading term 1/z of the true
  // value.
  return factorials[i];
}

}  // namespace math
}  // namespace kestrix

#endif

#include "listinput/extended_float.h"

#include <bit>
#include <cstring>

namespace {

using Wide = unsigned __int128;

// Rounds `bits` to nearest, ties to even, dropping its lowest `drop` bits
// (1..127). The result may gain a bit when it rounds up.
Wide DropBitsRounded(Wide bits, int drop) {
  const Wide kept = bits >> drop;
  const Wide rest = bits & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  const bool up = rest > half || (rest == half && (kept & 1) != 0);
  return kept + (up ? 1 : 0);
}

// Each entry is the exact power rounded to nearest; the tests recompute them
// with exact big-integer arithmetic.
constexpr PowerOfTenTable PowersOfTen = {
    {
        {
            {0xA000000000000000u, -60},  // 10^1
            {0xC800000000000000u, -57},  // 10^2
            {0xFA00000000000000u, -54},  // 10^3
            {0x9C40000000000000u, -50},  // 10^4
            {0xC350000000000000u, -47},  // 10^5
            {0xF424000000000000u, -44},  // 10^6
            {0x9896800000000000u, -40},  // 10^7
        },
        {
            {0xBEBC200000000000u, -37},  // 10^8
            {0x8E1BC9BF04000000u, -10},  // 10^16
            {0xD3C21BCECCEDA100u, 16},   // 10^24
            {0x9DC5ADA82B70B59Eu, 43},   // 10^32
            {0xEB194F8E1AE525FDu, 69},   // 10^40
            {0xAF298D050E4395D7u, 96},   // 10^48
            {0x82818F1281ED44A0u, 123},  // 10^56
        },
        {
            {0xC2781F49FFCFA6D5u, 149},   // 10^64
            {0x93BA47C980E98CE0u, 362},   // 10^128
            {0xE070F78D3927556Bu, 574},   // 10^192
            {0xAA7EEBFB9DF9DE8Eu, 787},   // 10^256
            {0x81842F29F2CCE376u, 1000},  // 10^320
            {0xC4C5E310AEF8AA17u, 1212},  // 10^384
            {0x957A4AE1EBF7F3D4u, 1425},  // 10^448
        },
    },
    {
        {
            {0xCCCCCCCCCCCCCCCDu, -67},  // 10^-1
            {0xA3D70A3D70A3D70Au, -70},  // 10^-2
            {0x83126E978D4FDF3Bu, -73},  // 10^-3
            {0xD1B71758E219652Cu, -77},  // 10^-4
            {0xA7C5AC471B478423u, -80},  // 10^-5
            {0x8637BD05AF6C69B6u, -83},  // 10^-6
            {0xD6BF94D5E57A42BCu, -87},  // 10^-7
        },
        {
            {0xABCC77118461CEFDu, -90},   // 10^-8
            {0xE69594BEC44DE15Bu, -117},  // 10^-16
            {0x9ABE14CD44753B53u, -143},  // 10^-24
            {0xCFB11EAD453994BAu, -170},  // 10^-32
            {0x8B61313BBABCE2C6u, -196},  // 10^-40
            {0xBB127C53B17EC159u, -223},  // 10^-48
            {0xFB158592BE068D2Fu, -250},  // 10^-56
        },
        {
            {0xA87FEA27A539E9A5u, -276},   // 10^-64
            {0xDDD0467C64BCE4A1u, -489},   // 10^-128
            {0x91FF83775423CC06u, -701},   // 10^-192
            {0xC0314325637A193Au, -914},   // 10^-256
            {0xFD00B897478238D1u, -1127},  // 10^-320
            {0xA686E3E8B11B0858u, -1339},  // 10^-384
            {0xDB377599B6074245u, -1552},  // 10^-448
        },
    },
};

// The largest finite double, (2^53 - 1) × 2^971, as an Extended.
constexpr Extended DoubleMax = {0xFFFFFFFFFFFFF800u, 960};

}  // namespace

Extended ExtendedFromInteger(std::uint64_t value) {
  if (value == 0) return {};
  const int shift = std::countl_zero(value);
  return {value << shift, -shift};
}

Extended Multiply(Extended a, Extended b) {
  if (a.significand == 0 || b.significand == 0) return {};
  // Both significands have their top bit set, so the product has 127 or 128
  // bits; keep 64 of them.
  const Wide product = Wide{a.significand} * b.significand;
  const int drop = (product >> 127) != 0 ? 64 : 63;
  Wide kept = DropBitsRounded(product, drop);
  int exponent = a.exponent + b.exponent + drop;
  if ((kept >> 64) != 0) {  // rounded up to 2^64
    kept >>= 1;
    ++exponent;
  }
  return {static_cast<std::uint64_t>(kept), exponent};
}

const PowerOfTenTable& PowerOfTenConstants() { return PowersOfTen; }

Extended ScaleByPowerOfTen(Extended value, int power) {
  const auto& table = power < 0 ? PowersOfTen.reciprocal : PowersOfTen.positive;
  unsigned rest = power < 0 ? -power : power;
  for (int place = 0; place < 3 && rest != 0; ++place, rest /= 8) {
    const unsigned digit = rest % 8;
    if (digit != 0) value = Multiply(value, table[place][digit - 1]);
  }
  return value;
}

bool ReachesDoubleMax(Extended value) {
  if (value.significand == 0) return false;
  // Both normalised: compare exponents first, then significands.
  if (value.exponent != DoubleMax.exponent) {
    return value.exponent > DoubleMax.exponent;
  }
  return value.significand >= DoubleMax.significand;
}

double RoundToDouble(Extended value) {
  if (value.significand == 0) return 0.0;
  // value lies in [2^top, 2^(top + 1)).
  const int top = value.exponent + 63;
  // The double's quantum at this magnitude: 2^(top - 52) for a normal
  // result, 2^-1074 below the normal range.
  const int quantum = top >= -1022 ? top - 52 : -1074;
  const int drop = quantum - value.exponent;  // 11 for a normal result
  if (drop > 64) return 0.0;                  // below half the least denormal
  const std::uint64_t units =
      static_cast<std::uint64_t>(DropBitsRounded(value.significand, drop));
  // With the biased exponent one short, adding the 53-bit count lets a
  // carry out of the significand step the exponent; below the normal range
  // the count is the bit pattern itself (2^52 is the least normal value).
  const std::uint64_t bits =
      top >= -1022 ? (static_cast<std::uint64_t>(top + 1022) << 52) + units
                   : units;
  // The bit pattern as a double (std::bit_cast, which not every C++
  // library of C++20 offers yet).
  double number;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}
